#include <gtest/gtest.h>

#include <string>

#include "games/BJConfigs.h"
#include "games/BJGameConfigs.h"
#include "games/BJGameRoomSet.h"
#include "shell/Base.h"

namespace {

using C = BJGameConfigs;
using V = platform::Vector3;

TEST(BJGameConfigs, GettersAnswerTheirTablesAndZeroOutsideThem) {
  EXPECT_EQ(C::getSitButtonPos(1), (V{438, -54, 0}));
  EXPECT_EQ(C::getSitButtonPos(5), (V{-438, -54, 0}));
  EXPECT_EQ(C::getSitButtonPos(0), V::Zero()) << "place 0 has no sit button";
  EXPECT_EQ(C::getSitButtonPos(6), V::Zero());
  EXPECT_EQ(C::getBetPos(-1), V::Zero());
  EXPECT_EQ(C::getBetPos(0), (V{0, 250, -3}));
  EXPECT_EQ(C::getBetPos(6), V::Zero());
  EXPECT_EQ(C::getSeatPos(3), (V{0, -156, -5}));
  EXPECT_EQ(C::getPokerSetPos(4), (V{-195, 55, 0}));
  EXPECT_EQ(C::getFiveDragonRot(5), (V{300, 0, 0}));
  EXPECT_EQ(C::getBlackjackRot(2), (V{7.6f, 25, 0}));
  EXPECT_EQ(C::getSureBetButtonPos(0), V::Zero()) << "place 0 confirms at zero";
  EXPECT_EQ(C::getSureBetButtonPos(1), (V{358, 162, 0}));
  EXPECT_EQ(C::getChipPos(4), (V{204, -242, 0})) << "not the mirror of chip 0";
  EXPECT_EQ(C::getChipPos(0), (V{-204, -240, 0}));
  EXPECT_EQ(C::getChipPos(5), V::Zero());
  EXPECT_EQ(C::DealPokerFromPos, (V{212, 266, 0}));
  EXPECT_EQ(C::GonePokerFromPos, (V{-230, 310, 0}));
  EXPECT_EQ(C::betWidth, 20);
  EXPECT_EQ(C::betHeight, 20);
}

TEST(BJGameConfigs, AnIpadReadsItsOwnTables) {
  const bool before = Base::IOS_IPAD;
  Base::IOS_IPAD = false;
  EXPECT_EQ(C::getBlackjackPos(1), (V{5.8f, 3.5f, 4}));
  EXPECT_EQ(C::getFiveDragonPos(1), (V{9, 5, 8}));
  EXPECT_EQ(C::getExplosionkPos(4), (V{-1.1f, 0.15f, -2})) << "not the mirror of place 2";
  Base::IOS_IPAD = true;
  EXPECT_EQ(C::getBlackjackPos(1), (V{4.6f, 3, 4}));
  EXPECT_EQ(C::getFiveDragonPos(4), (V{-4, 2, 8}));
  EXPECT_EQ(C::getExplosionkPos(1), (V{1.5f, 0.6f, -2}));
  EXPECT_EQ(C::getBlackjackPos(7), V::Zero());
  Base::IOS_IPAD = before;
}

TEST(BJConfigs, AddressesHangOffTheLegacyBase) {
  const std::string& base = BJConfigs::HttpServerUrl;
  EXPECT_FALSE(base.empty());
  EXPECT_EQ(BJConfigs::HttpServerQQUrl, base + "/tqq/mobile.php?");
  EXPECT_EQ(BJConfigs::HttpServerSinaWeiBoUrl, base + "/weibo/mobile.php?");
  EXPECT_EQ(BJConfigs::HttpServerAvatarUrl1, base + "/main/avatar.php?id=");
  EXPECT_EQ(BJConfigs::HttpServerAvatarUrl, base + "/main/avataragent.php?id=");
  EXPECT_EQ(BJConfigs::HttpServerAvatarUrlUid, base + "/main/avatar.php?uid=");
  EXPECT_EQ(BJConfigs::UserInfo, base + "/main/personal.php");
  EXPECT_EQ(BJConfigs::downloadURL, base + "/mobile/download/android.php");
  EXPECT_FALSE(BJConfigs::CdnServer.empty());
  EXPECT_EQ(BJConfigs::version, "1.1");
  EXPECT_EQ(BJConfigs::devicetype, "android");
  EXPECT_EQ(BJConfigs::FRIEND.Size(), 21u);
  EXPECT_EQ(BJConfigs::FRIEND.Get("headImageUrl").AsText(), "avatar");
  EXPECT_EQ(BJConfigs::FRIEND.Get("chip").AsText(), "golds");
  EXPECT_EQ(BJConfigs::FRIEND.Get("sex").AsText(), "gender");
  EXPECT_EQ(BJConfigs::FRIEND.Entries().back().first.text(), "homeurl");
  EXPECT_TRUE(BJGameRoomSet::roomList.empty());
}

}  // namespace
