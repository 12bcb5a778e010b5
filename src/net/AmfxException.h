#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// The errors of the AMF3 codec and its byte stream. Every decode or encode
// failure is one of these (or a std::exception from below), thrown to the
// caller: the codec itself never logs.

// A value the codec cannot read or write.
class AmfxException : public std::runtime_error {
 public:
  AmfxException() : std::runtime_error("AMF error") {}
  explicit AmfxException(const std::string& message) : std::runtime_error(message) {}
};

// A marker the reader knows but has no reader for (the dictionary, 0x11).
class UnexpectedAMF : public AmfxException {
 public:
  UnexpectedAMF() : AmfxException("Unexpected AMF marker") {}
  explicit UnexpectedAMF(const std::string& message) : AmfxException(message) {}
};

// A value beyond one of the reader's bounds on what a decoded value may
// become (nesting, expanded size, named entries): hostile input, refused as
// a whole rather than read as an undecodable value.
class AmfxLimitException : public AmfxException {
 public:
  explicit AmfxLimitException(const std::string& message) : AmfxException(message) {}
};

// Fewer bytes left than a value needs.
class EndOfStreamException : public AmfxException {
 public:
  EndOfStreamException() : AmfxException("Unable to read beyond the end of the stream.") {}
  explicit EndOfStreamException(const std::string& message) : AmfxException(message) {}
};

// Compression, which the chat protocol's byte stream does not offer.
class NotSupportedException : public std::runtime_error {
 public:
  explicit NotSupportedException(const std::string& message) : std::runtime_error(message) {}
};

// The codec's texts by key, with the one value each inserts.
inline std::string AmfText(std::string_view key, std::string_view inserted) {
  std::string text(key);
  if (key == "Externalizable_CastFail") {
    text += ": an instance of ";
    text += inserted;
    text += " cannot read or write itself";
  } else if (key == "Reflection_MemberNotFound") {
    text += ": no member ";
    text += inserted;
  } else if (key == "TypeSerializer_NotFound") {
    text += ": no serializer for ";
    text += inserted;
  } else {
    text += ": ";
    text += inserted;
  }
  return text;
}
