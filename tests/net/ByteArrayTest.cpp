#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "AmfTestSupport.h"
#include "net/AmfxException.h"
#include "net/ByteArray.h"

namespace {

using amftest::Hex;
using amftest::Stream;
using amftest::ToHex;

constexpr std::int32_t kBig = static_cast<std::int32_t>(Endian::BigEndian);

TEST(ByteArrayTest, FixedWidthNumbersInBothByteOrders) {
  ByteArray little;
  little.WriteShort(0x1234);
  little.WriteInt(1);
  little.WriteUnsignedInt(0xFFFFFFFEu);
  little.WriteDouble(1.0);
  little.WriteFloat(1.0f);
  EXPECT_EQ(ToHex(little.ToArray()), "34 12 01 00 00 00 FE FF FF FF 00 00 00 00 00 00 F0 3F 00 00 80 3F");

  ByteArray big;
  big.setEndian(kBig);
  big.WriteShort(0x1234);
  big.WriteInt(1);
  big.WriteUnsignedInt(0xFFFFFFFEu);
  big.WriteDouble(1.0);
  big.WriteFloat(1.0f);
  EXPECT_EQ(ToHex(big.ToArray()), "12 34 00 00 00 01 FF FF FF FE 3F F0 00 00 00 00 00 00 3F 80 00 00");

  for (ByteArray* stream : {&little, &big}) {
    stream->SetPosition(0);
    EXPECT_EQ(stream->ReadShort(), 0x1234);
    EXPECT_EQ(stream->ReadInt(), 1);
    EXPECT_EQ(stream->ReadUnsignedInt(), 0xFFFFFFFEu);
    EXPECT_EQ(stream->ReadDouble(), 1.0);
    EXPECT_EQ(stream->ReadFloat(), 1.0f);
  }
  auto shorts = Stream("FF FF FE FF");
  EXPECT_EQ(shorts->ReadShort(), -1);
  EXPECT_EQ(shorts->ReadUnsignedShort(), 0xFFFE);

  // Signed 64-bit follows the order; unsigned 64-bit is always least significant first.
  auto wide = Stream("01 00 00 00 00 00 00 00  00 00 00 00 00 00 00 02");
  wide->setEndian(kBig);
  EXPECT_EQ(wide->ReadUInt64(), 1u);
  EXPECT_EQ(wide->ReadInt64(), 2);
}

TEST(ByteArrayTest, TextsWithTheirByteCount) {
  ByteArray out;
  out.WriteUTF("h\xC3\xA9");
  EXPECT_EQ(ToHex(out.ToArray()), "03 00 68 C3 A9");
  out.SetPosition(0);
  EXPECT_EQ(out.ReadUTF(), "h\xC3\xA9");
  EXPECT_EQ(Stream("00 00")->ReadUTF(), "");
  EXPECT_EQ(Stream("61 62")->ReadUTFBytes(2), "ab");
  EXPECT_EQ(Stream("")->ReadUTFBytes(0), "");
  EXPECT_THROW(Stream("01 00 FF")->ReadUTF(), AmfxException) << "strict UTF-8";
  EXPECT_THROW(Stream("05 00 61")->ReadUTF(), EndOfStreamException);
  // A text too long for its 16-bit count is refused, not cut.
  ByteArray big;
  EXPECT_THROW(big.WriteUTF(std::string(65536, 'a')), AmfxException);
  EXPECT_NO_THROW(big.WriteUTF(std::string(65535, 'a')));
  // Bytes that are not UTF-8 go out as U+FFFD.
  ByteArray bad;
  bad.WriteUTF("a\xFF");
  EXPECT_EQ(ToHex(bad.ToArray()), "04 00 61 EF BF BD");
  EXPECT_EQ(Stream("61 FF 62")->ToString(), "a\xEF\xBF\xBD" "b");
}

TEST(ByteArrayTest, PositionLengthAndShortReads) {
  ByteArray stream;
  for (int i = 0; i < 10; ++i) stream.WriteByte(static_cast<std::uint8_t>(i));
  EXPECT_EQ(stream.Length(), 10u);
  EXPECT_EQ(stream.BytesAvailable(), 0u);
  stream.SetPosition(0);
  EXPECT_EQ(stream.BytesAvailable(), 10u);
  stream.SetPosition(8);
  EXPECT_THROW(stream.ReadInt(), EndOfStreamException);
  EXPECT_EQ(stream.Position(), 10u) << "the position is past what could be read";
  // Writing past the end fills the gap with zeros.
  stream.SetPosition(12);
  stream.WriteByte(0xAB);
  EXPECT_EQ(ToHex(stream.ToArray()), "00 01 02 03 04 05 06 07 08 09 00 00 AB");
  stream.SetPosition(1);
  stream.WriteShort(0x7777);
  EXPECT_EQ(ToHex(stream.ToArray()), "00 77 77 03 04 05 06 07 08 09 00 00 AB") << "writes overwrite in place";
  EXPECT_EQ(Stream("02")->ReadBoolean(), true);
  EXPECT_THROW(Stream("")->ReadBoolean(), EndOfStreamException);
}

TEST(ByteArrayTest, ReadBytesIntoBytesAndIntoAnotherStream) {
  auto source = Stream("01 02 03 04");
  std::vector<std::uint8_t> bytes(4, 0);
  EXPECT_EQ(source->ReadBytes(bytes, 1, 2), 2u);
  EXPECT_EQ(ToHex(bytes), "00 01 02 00");
  EXPECT_THROW(source->ReadBytes(bytes, 3, 2), std::out_of_range);

  auto target = Stream("AA AA AA AA AA AA AA");
  target->SetPosition(5);
  source->ReadBytes(*target, 1);  // the rest: 03 04
  EXPECT_EQ(ToHex(target->ToArray()), "AA 03 04 AA AA AA AA");
  EXPECT_EQ(target->Position(), 5u);
  EXPECT_EQ(source->BytesAvailable(), 0u);

  auto self = Stream("01 02 03");
  self->ReadBytes(*self, 3);
  EXPECT_EQ(ToHex(self->ToArray()), "01 02 03 01 02 03");
  EXPECT_THROW(Stream("01")->ReadBytes(*target, 0, 2), EndOfStreamException);

  ByteArray out;
  const std::vector<std::uint8_t> data = Hex("10 20 30 40");
  out.WriteBytes(data, 1, 2);
  out.WriteBytes(data, 0, 0);
  out.WriteBytes(data, 0, -3);
  EXPECT_EQ(ToHex(out.ToArray()), "20 30");
  EXPECT_THROW(out.WriteBytes(data, 3, 2), std::out_of_range);
}

TEST(ByteArrayTest, NoCompressionAndNoAmf0) {
  auto stream = Stream("01 02");
  for (const char* name : {"zlib", "deflate"}) {
    EXPECT_THROW(stream->Compress(name), NotSupportedException);
    EXPECT_THROW(stream->Uncompress(name), NotSupportedException);
  }
  EXPECT_THROW(stream->Deflate(), NotSupportedException);
  EXPECT_THROW(stream->Inflate(), NotSupportedException);
  try {
    stream->Compress("lzma");
    ADD_FAILURE();
  } catch (const std::invalid_argument& error) {
    EXPECT_EQ(std::string(error.what()), "Invalid parameter (Parameter 'algorithm')");
  }
  EXPECT_EQ(ToHex(stream->ToArray()), "01 02");

  ByteArray amf0;
  amf0.setObjectEncoding(static_cast<std::int32_t>(ObjectEncoding::AMF0));
  amf0.WriteObject(platform::Value());
  EXPECT_EQ(ToHex(amf0.ToArray()), "05");
  EXPECT_THROW(amf0.WriteObject(platform::Value(1)), AmfxException);
  amf0.SetPosition(0);
  EXPECT_THROW(amf0.ReadObject(), AmfxException);
}

}  // namespace
