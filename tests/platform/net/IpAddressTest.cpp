#include "platform/net/IpAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(IpAddressTest, LiteralsOfBothFamiliesParseToTheirCanonicalForm) {
  EXPECT_EQ(ParseIpAddress("127.0.0.1"), (IpAddress{"127.0.0.1", false}));
  EXPECT_EQ(ParseIpAddress("::1"), (IpAddress{"::1", true}));
  EXPECT_EQ(ParseIpAddress("[::1]"), (IpAddress{"::1", true}));
  EXPECT_EQ(ParseIpAddress("0:0:0:0:0:0:0:1"), (IpAddress{"::1", true}));
  for (const char* text : {"", "localhost", "256.1.1.1", "1.2.3", "::1::", "[::1", "1.2.3.4 "}) {
    EXPECT_FALSE(ParseIpAddress(text)) << text;
  }
}

TEST(IpAddressTest, NamesResolveToTheirFirstAddressAndJunkIsRefusedUnasked) {
  const auto localhost = LookUpFirstAddress("localhost");
  ASSERT_TRUE(localhost);
  EXPECT_TRUE(localhost->text == "127.0.0.1" || localhost->text == "::1") << localhost->text;
  EXPECT_EQ(LookUpFirstAddress("::1"), (IpAddress{"::1", true}));
  EXPECT_EQ(LookUpFirstAddress("127.0.0.1"), (IpAddress{"127.0.0.1", false}));
  // None of these is a host name, so none reaches a resolver.
  for (const std::string& text : {std::string(), std::string("bad host"), std::string("a..b"), std::string(".a"),
                                 std::string("x\ny"), std::string(64, 'a') + ".example", std::string(254, 'a')}) {
    EXPECT_FALSE(LookUpFirstAddress(text)) << text;
  }
}

}  // namespace
}  // namespace platform
