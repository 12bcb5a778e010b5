#include "platform/archive/Base64.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Base64Test, EncodesTheStandardVectorsAndRoundTripsEveryByte) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "+/8="},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(Base64::Encode(plain), encoded);
    EXPECT_EQ(Base64::Decode(encoded), plain);
  }
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  for (std::size_t cut = 0; cut < 4; ++cut) {
    const std::string bytes = all.substr(cut);
    EXPECT_EQ(Base64::Decode(Base64::Encode(bytes)), bytes);
  }
}

TEST(Base64Test, StrictDecodingRefusesMalformedText) {
  for (const char* bad : {
           "Z",          // length
           "Zg=",        // length
           "Zm9vY",      // length
           "Zg",         // unpadded
           "Z===",       // too much padding
           "====",       // only padding
           "Zg==Zm9v",   // padding before the end
           "Zm=v",       // padding inside a group
           "Zm9*",       // bad character
           "Zm9v\nZg==", // a line break
           "Zm9 ",       // a space
           "Zm-_",       // the URL-safe alphabet
           "Zm\xc3\xa9", // a non-ASCII character
           "QR==",       // stray bits after the last byte ("QQ==" is the only spelling of "A")
           "Zm9=",       // the same with one byte of padding (canonical: "Zm8=")
           "Zm9vYf==",   // in a longer text
       }) {
    SCOPED_TRACE(bad);
    std::string error;
    EXPECT_FALSE(Base64::Decode(bad, &error).has_value());
    EXPECT_EQ(error.rfind("malformed Base64: ", 0), 0u) << error;
  }
  EXPECT_EQ(Base64::Decode("QQ=="), "A");
  EXPECT_EQ(Base64::Decode("Zm8="), "fo");
}

}  // namespace
}  // namespace platform
