/*
 * Compares Md5Hex with published digests, for text and for byte vectors.
 */
#include "platform/native/Digest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(DigestTest, KnownMd5Digests) {
  EXPECT_EQ(platform::Md5Hex(std::string_view("")), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(platform::Md5Hex(std::string_view("abc")), "900150983cd24fb0d6963f7d28e17f72");
  const std::vector<std::uint8_t> bytes = {'a', 'b', 'c'};
  EXPECT_EQ(platform::Md5Hex(bytes), "900150983cd24fb0d6963f7d28e17f72");
  // The explicit length keeps the bytes after the NUL, where a view of the bare literal would end.
  EXPECT_EQ(platform::Md5Hex(std::string_view("a\0b", 3)), platform::Md5Hex(std::vector<std::uint8_t>{'a', 0, 'b'}));
}

}  // namespace
