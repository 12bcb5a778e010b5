#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "net/ASObject.h"
#include "net/ByteArray.h"
#include "net/XmlDocument.h"
#include "platform/runtime/Value.h"

namespace amftest {

// "0A 0B 01" -> bytes.
inline std::vector<std::uint8_t> Hex(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  std::string digits;
  for (char c : text) {
    if (c != ' ') digits += c;
  }
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

inline std::string ToHex(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  char buffer[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buffer, sizeof buffer, i == 0 ? "%02X" : " %02X", bytes[i]);
    text += buffer;
  }
  return text;
}

inline std::shared_ptr<ByteArray> Stream(std::string_view hex) { return std::make_shared<ByteArray>(Hex(hex)); }

// A value's shape and content as one text: kinds that matter on the wire are
// spelt out (5 int32, 5u uint32, 5.0 double), objects show their type name
// and members in order. Stops at depth 8, so cycles print finitely.
inline std::string Describe(const platform::Value& value, int depth = 0) {
  using T = platform::Value::Type;
  if (depth > 8) return "...";
  std::ostringstream out;
  switch (value.type()) {
    case T::None: return "null";
    case T::Bool: return value.AsBool() ? "true" : "false";
    case T::Int32: return std::to_string(value.AsInt());
    case T::UInt32: return std::to_string(value.AsInt()) + "u";
    case T::Double: out << value.AsDouble() << "d"; return out.str();
    case T::Text: return "\"" + value.AsText() + "\"";
    case T::Date: out << "date(" << value.AsDouble() << ")"; return out.str();
    case T::List: {
      std::string text = "[";
      const auto list = value.AsList();
      for (std::size_t i = 0; i < list->size(); ++i) text += (i ? ", " : "") + Describe((*list)[i], depth + 1);
      return text + "]";
    }
    case T::Dict: {
      std::string text = "dict{";
      bool first = true;
      for (const auto& [key, item] : *value.AsDict()) {
        text += (first ? "" : ", ") + key.text() + ": " + Describe(item, depth + 1);
        first = false;
      }
      return text + "}";
    }
    case T::Object: {
      if (auto object = value.AsObject<ASObject>()) {
        std::string text = object->TypeName().value_or("") + "{";
        for (std::size_t i = 0; i < object->Count(); ++i) {
          text += (i ? ", " : "") + object->KeyAt(i) + ": " + Describe(object->ValueAt(i), depth + 1);
        }
        return text + "}";
      }
      if (auto bytes = value.AsObject<ByteArray>()) return "bytes(" + ToHex(bytes->ToArray()) + ")";
      if (auto xml = value.AsObject<XmlDocument>()) return "xml(" + xml->OuterXml() + ")";
      return "object";
    }
    default: return std::string(platform::Value::TypeName(value.type())) + "(" + value.ToString() + ")";
  }
}

// One value's bytes when written to a fresh stream.
inline std::string Written(const platform::Value& value) {
  ByteArray stream;
  stream.WriteObject(value);
  return ToHex(stream.ToArray());
}

// Hostile AMF3, made by a writer of the tests' own rather than the codec's,
// so the bytes are what an attacker would send whatever the codec does.
namespace hostile {

inline void U29(std::vector<std::uint8_t>& out, std::uint32_t v) {
  v &= 0x1FFFFFFF;
  if (v < 0x80) {
    out.push_back(static_cast<std::uint8_t>(v));
  } else if (v < 0x4000) {
    out.insert(out.end(), {static_cast<std::uint8_t>((v >> 7) | 0x80), static_cast<std::uint8_t>(v & 0x7F)});
  } else if (v < 0x200000) {
    out.insert(out.end(), {static_cast<std::uint8_t>((v >> 14) | 0x80), static_cast<std::uint8_t>(((v >> 7) & 0x7F) | 0x80),
                           static_cast<std::uint8_t>(v & 0x7F)});
  } else {
    out.insert(out.end(), {static_cast<std::uint8_t>(((v >> 22) & 0x7F) | 0x80), static_cast<std::uint8_t>(((v >> 15) & 0x7F) | 0x80),
                           static_cast<std::uint8_t>(((v >> 8) & 0x7F) | 0x80), static_cast<std::uint8_t>(v & 0xFF)});
  }
}

// An array of n anonymous objects, each {p: <the object before it>} (the
// first {p: null}): every read is three levels deep, the finished value n.
inline std::vector<std::uint8_t> ObjectChain(std::uint32_t n) {
  std::vector<std::uint8_t> out{0x09};
  U29(out, n << 1 | 1);
  out.push_back(0x01);
  const std::vector<std::uint8_t> first = Hex("0A 0B 01 03 70 01 01");  // inline traits, the name "p"
  out.insert(out.end(), first.begin(), first.end());
  for (std::uint32_t k = 1; k < n; ++k) {
    out.insert(out.end(), {0x0A, 0x01, 0x00, 0x0A});  // traits 0, the name "p" by reference
    U29(out, k << 1);                                   // object k (the array is object 0)
    out.push_back(0x01);
  }
  return out;
}

// An array of n lists, each [<the list before it>] (the first empty).
inline std::vector<std::uint8_t> ListChain(std::uint32_t n) {
  std::vector<std::uint8_t> out{0x09};
  U29(out, n << 1 | 1);
  out.insert(out.end(), {0x01, 0x09, 0x01, 0x01});
  for (std::uint32_t k = 1; k < n; ++k) {
    out.insert(out.end(), {0x09, 0x03, 0x01, 0x09});
    U29(out, k << 1);
  }
  return out;
}

// An array of `refs` references to one text of `length` characters.
inline std::vector<std::uint8_t> TextBomb(std::uint32_t refs, std::uint32_t length) {
  std::vector<std::uint8_t> out{0x09};
  U29(out, refs << 1 | 1);
  out.insert(out.end(), {0x01, 0x06});
  U29(out, length << 1 | 1);
  out.insert(out.end(), length, 'x');
  for (std::uint32_t k = 1; k < refs; ++k) out.insert(out.end(), {0x06, 0x00});
  return out;
}

// A chat notice's body (an empty text, then the AMF3 value).
inline std::vector<std::uint8_t> NoticeBody(const std::vector<std::uint8_t>& amf) {
  std::vector<std::uint8_t> body{0x00, 0x00};
  body.insert(body.end(), amf.begin(), amf.end());
  return body;
}

}  // namespace hostile

}  // namespace amftest
