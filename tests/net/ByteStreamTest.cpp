#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "AmfTestSupport.h"
#include "net/ByteStream.h"

namespace {

using amftest::Hex;
using amftest::ToHex;

TEST(ByteStreamTest, AppendsAtTheEndAndReadsFromThePosition) {
  ByteStream stream;
  const std::vector<std::uint8_t> chunk = Hex("01 02 03 04 05");
  stream.write(chunk, 1, 3);
  stream.write(chunk, 3, 100);
  EXPECT_EQ(stream.available(), 5u);
  EXPECT_EQ(ToHex(stream.read(2, false)->ToArray()), "02 03");
  EXPECT_EQ(stream.available(), 5u) << "a peek";
  EXPECT_EQ(ToHex(stream.read(2, true)->ToArray()), "02 03");
  EXPECT_EQ(stream.available(), 3u);
  EXPECT_EQ(ToHex(stream.read(10, true)->ToArray()), "04 04 05");
  EXPECT_EQ(stream.read(1, true)->Length(), 0u);
  stream.write(chunk, 4, 1);
  EXPECT_EQ(ToHex(stream.read(1, true)->ToArray()), "05");
  stream.clean();
  EXPECT_EQ(stream.bytes->Length(), 0u);
}

TEST(ByteStreamTest, ConsumedBytesDoNotPileUpForever) {
  ByteStream stream;
  const std::vector<std::uint8_t> chunk(1000, 0x5A);
  // Chunks that never end where the reads end: something is always left unread.
  for (int i = 0; i < 1000; ++i) {
    stream.write(chunk);
    stream.skip(999);
  }
  EXPECT_EQ(stream.available(), 1000u);
  EXPECT_LT(stream.bytes->Length(), 200u * 1024) << "the consumed front was dropped";
  std::vector<std::uint8_t> head(3);
  EXPECT_TRUE(stream.peek(head));
  EXPECT_EQ(ToHex(head), "5A 5A 5A");
}

}  // namespace
