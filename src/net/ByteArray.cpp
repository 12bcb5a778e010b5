#include "net/ByteArray.h"

#include <stdexcept>
#include <utf8cpp/utf8.h>
#include <utility>

#include "net/AmfxException.h"

ByteArray::ByteArray() = default;

ByteArray::ByteArray(std::vector<std::uint8_t> buffer) : stream_(std::move(buffer)) {}

void ByteArray::setEndian(std::int32_t endian) {
  endian_ = endian;
  reader_.setEndian(endian);
  writer_.setEndian(endian);
}

std::string ByteArray::ToString() const {
  const std::vector<std::uint8_t>& bytes = stream_.Buffer();
  std::string text(bytes.begin(), bytes.end());
  return utf8::is_valid(text.begin(), text.end()) ? text : utf8::replace_invalid(text);
}

std::uint64_t ByteArray::ReadUInt64() {
  const std::uint8_t* bytes = stream_.Take(8);
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

std::size_t ByteArray::ReadBytes(std::span<std::uint8_t> bytes, std::uint32_t offset, std::uint32_t length) {
  if (offset > bytes.size() || length > bytes.size() - offset) throw std::out_of_range("offset and length lie outside the bytes");
  return stream_.Read(bytes.data() + offset, length);
}

void ByteArray::ReadBytes(ByteArray& target, std::uint32_t offset, std::uint32_t length) {
  const std::size_t count = length == 0 ? stream_.Available() : length;
  const std::uint8_t* bytes = stream_.Take(count);
  const std::vector<std::uint8_t> copy(bytes, bytes + count);  // target may be this very stream
  MemoryStream& into = target.stream_;
  const std::size_t keep = into.Position();
  into.SetPosition(offset);
  into.Write(copy.data(), copy.size());
  into.SetPosition(keep);
}

platform::Value ByteArray::ReadObject() {
  if (objectEncoding_ != static_cast<std::int32_t>(ObjectEncoding::AMF3)) {
    const std::uint8_t marker = reader_.ReadByte();
    throw AmfxException("no reader for marker " + std::to_string(marker) + " in object encoding " + std::to_string(objectEncoding_));
  }
  return reader_.ReadAMF3Data();
}

void ByteArray::WriteBytes(std::span<const std::uint8_t> bytes, std::uint32_t offset, std::int32_t length) {
  if (length <= 0) return;
  const auto count = static_cast<std::size_t>(length);
  if (offset > bytes.size() || count > bytes.size() - offset) throw std::out_of_range("offset and length lie outside the bytes");
  writer_.WriteBytes(bytes.subspan(offset, count));
}

void ByteArray::WriteObject(const platform::Value& value) {
  if (objectEncoding_ == static_cast<std::int32_t>(ObjectEncoding::AMF3)) {
    writer_.WriteAMF3Data(value);
    return;
  }
  if (objectEncoding_ == static_cast<std::int32_t>(ObjectEncoding::AMF0) && value.IsNull()) {
    writer_.WriteByte(0x05);  // the AMF0 null marker
    return;
  }
  const std::string typeName =
      value.IsObject() && value.AsObject() ? std::string(value.AsObject()->ClassName()) : std::string(platform::Value::TypeName(value.type()));
  throw AmfxException(AmfText("TypeSerializer_NotFound", typeName));
}

namespace {

void Unavailable(std::string_view algorithm) {
  if (algorithm == "zlib" || algorithm == "deflate") {
    throw NotSupportedException("compression (" + std::string(algorithm) + ") is not supported by the byte stream");
  }
  throw std::invalid_argument("Invalid parameter (Parameter 'algorithm')");
}

}  // namespace

void ByteArray::Compress(std::string_view algorithm) { Unavailable(algorithm); }

void ByteArray::Uncompress(std::string_view algorithm) { Unavailable(algorithm); }
