/*
 * Checks the static fields of Configs: the server addresses built in or taken from the
 * environment, the URLs put together from them, and the methods that reset or switch them. The
 * fields belong to the whole process, so the ConfigsTest fixture saves and restores those a test
 * overwrites; otherwise the checks of built-in values would depend on test order. The access token
 * lives in the current platform::Settings, which a second fixture points at a temporary folder.
 * Start-up reading of the environment can't be repeated in a running process, so one test starts
 * this binary again and compares the text its child prints.
 */
#include "core/Configs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "core/Debuger.h"
#include "platform/storage/Settings.h"
#include "support/Subprocess.h"

namespace {

namespace fs = std::filesystem;

// Saves the fields a test changes and puts them back afterwards.
class ConfigsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // TearDown reads this list back by position, 0 to 10, so a field added, removed or moved here
    // needs the same change there. A mismatch still compiles, since the elements are all strings,
    // and would put one field's value into another.
    saved_ = {Configs::HttpServerUrl,   Configs::HttpServerQQUrl,       Configs::HttpServerSinaWeiBoUrl,
              Configs::HttpServerAvatarUrl1, Configs::HttpServerAvatarUrl, Configs::HttpServerAvatarUrlUid,
              Configs::UserInfo,        Configs::CdnServer,             Configs::CheckverUrl,
              Configs::AppName,         Configs::AppPrefix};
    savedDownload_ = Configs::downloadURL;
    savedDebug_ = Debuger::isOpenDebug;
  }
  void TearDown() override {
    Configs::HttpServerUrl = saved_[0];
    Configs::HttpServerQQUrl = saved_[1];
    Configs::HttpServerSinaWeiBoUrl = saved_[2];
    Configs::HttpServerAvatarUrl1 = saved_[3];
    Configs::HttpServerAvatarUrl = saved_[4];
    Configs::HttpServerAvatarUrlUid = saved_[5];
    Configs::UserInfo = saved_[6];
    Configs::CdnServer = saved_[7];
    Configs::CheckverUrl = saved_[8];
    Configs::AppName = saved_[9];
    Configs::AppPrefix = saved_[10];
    Configs::downloadURL = savedDownload_;
    Debuger::isOpenDebug = savedDebug_;
  }

 private:
  std::vector<std::string> saved_;
  std::optional<std::string> savedDownload_;
  bool savedDebug_ = false;
};

// Treats a variable that is set but empty like one that is unset: both give the fallback. The
// pointer is tested before it is read, because getenv returns null for an unknown name.
std::string EnvironmentOr(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

TEST_F(ConfigsTest, BuiltInValuesAndDerivedUrls) {
  // The expected base goes through the same environment variable that a deployment uses, so the
  // test also holds in a shell where that variable is set. The derived URLs are then spelled out
  // as this base plus a fixed path.
  const std::string http = EnvironmentOr("PALVRENCO_HTTP_SERVER", Configs::kDefaultHttpServer);
  EXPECT_EQ(Configs::BuiltInHttpServerUrl(), http);
  EXPECT_EQ(Configs::HttpServerUrl, http);
  EXPECT_EQ(Configs::HttpServerQQUrl, http + "/tencent/mobile/mobile.php?");
  EXPECT_EQ(Configs::HttpServerSinaWeiBoUrl, http + "/weibo/mobile.php?");
  EXPECT_EQ(Configs::HttpServerAvatarUrl1, http + "/main/avatar.php?id=");
  EXPECT_EQ(Configs::HttpServerAvatarUrl, http + "/main/avataragent.php?id=");
  EXPECT_EQ(Configs::HttpServerAvatarUrlUid, http + "/main/avatar.php?uid=");
  EXPECT_EQ(Configs::UserInfo, http + "/main/personal.php");

  const std::string checkver =
      EnvironmentOr("PALVRENCO_CHECKVER_SERVER", Configs::kDefaultCheckverServer) + "/download/checkver.php";
  // These fields share one address, so all are compared with the same string. The list holds
  // pointers, which lets a failure refer to the field itself without copying it.
  for (const std::string* url : {&Configs::CheckverUrl, &Configs::IAPListUrl, &Configs::LoginGuestUrl,
                                 &Configs::LoginFacebookUrl, &Configs::LoginRegUrl}) {
    EXPECT_EQ(*url, checkver);
  }
  EXPECT_EQ(Configs::VornoUrl, EnvironmentOr("PALVRENCO_WEBGAME_SERVER", Configs::kDefaultWebGameServer));
  EXPECT_EQ(Configs::CdnServer, EnvironmentOr("PALVRENCO_CDN_SERVER", Configs::kDefaultCdnServer) + "/bj");

  EXPECT_TRUE(Configs::DebugMode);
  EXPECT_TRUE(Configs::DefaultUseLang);
  EXPECT_EQ(Configs::mainLua, "game");
  EXPECT_EQ(Configs::TimerInterval, 1);
  EXPECT_EQ(Configs::GameFrameRate, 90);
  EXPECT_FALSE(Configs::luaScripts.has_value());
  EXPECT_EQ(Configs::AppName, "palvrenco");
  EXPECT_EQ(Configs::AppPrefix, "palvrenco_");
  EXPECT_EQ(Configs::ResDirectory, "game/");
  EXPECT_EQ(Configs::SocketPort, 0);
  EXPECT_EQ(Configs::GAME_ID, 9);
}

// Every field is first given a value that differs from the built-in one, so a call that did
// nothing would fail. The main server's URLs must come back, while the CDN, download and
// version-check addresses must keep what they held before the call.
TEST_F(ConfigsTest, ChangeLocalOrLineRestoresTheBuiltInServerAndItsDerivedUrlsOnly) {
  Configs::HttpServerUrl = "http://login-reply.example";
  Configs::HttpServerQQUrl = "stale";
  Configs::UserInfo = "stale";
  Configs::CdnServer = "http://cdn-reply.example/bj";
  Configs::downloadURL = "http://boot.example/mobile/download/android.php";
  // This has to be a copy: a reference would compare the field with itself and hide a change made
  // by the call.
  const std::string checkver = Configs::CheckverUrl;

  Configs::ChangeLocalOrLine(1);

  const std::string& base = Configs::BuiltInHttpServerUrl();
  EXPECT_EQ(Configs::HttpServerUrl, base);
  EXPECT_EQ(Configs::HttpServerQQUrl, base + "/tencent/mobile/mobile.php?");
  EXPECT_EQ(Configs::HttpServerSinaWeiBoUrl, base + "/weibo/mobile.php?");
  EXPECT_EQ(Configs::HttpServerAvatarUrl1, base + "/main/avatar.php?id=");
  EXPECT_EQ(Configs::HttpServerAvatarUrl, base + "/main/avataragent.php?id=");
  EXPECT_EQ(Configs::HttpServerAvatarUrlUid, base + "/main/avatar.php?uid=");
  EXPECT_EQ(Configs::UserInfo, base + "/main/personal.php");
  EXPECT_EQ(Configs::CdnServer, "http://cdn-reply.example/bj");
  EXPECT_EQ(Configs::downloadURL, "http://boot.example/mobile/download/android.php");
  EXPECT_EQ(Configs::CheckverUrl, checkver);
}

// The derived strings are built from their base once and then stand alone. Code that assigns
// HttpServerUrl directly must therefore update the dependent URLs too, and a new AppName leaves
// AppPrefix as it was.
TEST_F(ConfigsTest, DerivedFieldsDoNotFollowTheirBase) {
  const std::string userInfo = Configs::UserInfo;
  const std::string avatar = Configs::HttpServerAvatarUrl;
  Configs::HttpServerUrl = "http://elsewhere.example";
  EXPECT_EQ(Configs::UserInfo, userInfo);
  EXPECT_EQ(Configs::HttpServerAvatarUrl, avatar);

  Configs::AppName = "renamed";
  EXPECT_EQ(Configs::AppPrefix, "palvrenco_");
}

// The flags are opposite in both calls, which rules out other readings: joining them with "or"
// would leave logging on after the second call, and joining them with "and" would leave it off
// after the first.
TEST_F(ConfigsTest, ContralLogShowSwitchesDebugLoggingByItsFirstFlag) {
  Configs::ContralLogShow(true, false);
  EXPECT_TRUE(Debuger::isOpenDebug);
  Configs::ContralLogShow(false, true);
  EXPECT_FALSE(Debuger::isOpenDebug);
}

// Pairs a record's property name with the key used for it in the data. Most pairs are identical;
// headImageUrl, name, sex and chip map to avatar, nickname, gender and golds.
TEST_F(ConfigsTest, FriendKeyMapHasItsTwentyOneEntriesInOrder) {
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"logindate", "logindate"}, {"seatNum", "seatNum"},     {"headImageUrl", "avatar"},
      {"username", "username"},   {"name", "nickname"},       {"uid", "uid"},
      {"pid", "pid"},             {"sex", "gender"},          {"chip", "golds"},
      {"friendsbonus", "friendsbonus"}, {"chipRank", "chipRank"}, {"exps", "exps"},
      {"rank", "rank"},           {"level", "level"},         {"levelRank", "levelRank"},
      {"vip", "vip"},             {"usercp", "usercp"},       {"roomid", "roomid"},
      {"tableid", "tableid"},     {"friendsbonus_send", "friendsbonus_send"}, {"homeurl", "homeurl"}};
  std::vector<std::pair<std::string, std::string>> actual;
  // Comparing whole vectors makes the iteration order part of the check, so a missing, extra or
  // moved entry fails.
  for (const auto& [property, key] : Configs::FRIEND) actual.emplace_back(property, key.AsText());
  EXPECT_EQ(actual, expected);
}

// Gives each test its own settings store. The process id in the folder name keeps test processes
// that run at the same time from sharing a settings.json.
class AccessTokenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("configs-test-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    platform::Settings::SetCurrent(std::make_shared<platform::Settings>(folder_ / "settings.json"));
  }
  void TearDown() override {
    // The store is detached before its folder is deleted, so the current settings don't go on
    // pointing at a removed path.
    platform::Settings::SetCurrent(nullptr);
    fs::remove_all(folder_);
  }
  fs::path folder_;
};

TEST_F(AccessTokenTest, ReadsEmptyBeforeAnyWriteAndSurvivesARestart) {
  EXPECT_EQ(Configs::vornoAccess_token(), "");
  Configs::set_vornoAccess_token("tok-1");
  // Pins the key the token is stored under. Renaming it would lose the tokens that existing
  // installations have saved.
  EXPECT_EQ(platform::Settings::Current().GetString("vornoaccesstoken"), "tok-1");
  Configs::set_vornoAccess_token("tok-2");
  EXPECT_EQ(Configs::vornoAccess_token(), "tok-2");
  // The new Settings object below knows just what is in the file, so the token must be written out
  // first. The check is an ASSERT because the rest means nothing if saving failed.
  ASSERT_TRUE(platform::Settings::Current().Save());

  platform::Settings::SetCurrent(std::make_shared<platform::Settings>(folder_ / "settings.json"));
  EXPECT_EQ(Configs::vornoAccess_token(), "tok-2");
  platform::Settings::Current().DeleteAll();  // the first-run unpack's wipe
  EXPECT_EQ(Configs::vornoAccess_token(), "");
}

// The deployment's bases come from the environment once, at start: run this
// binary again with them set and read back what the child saw.
TEST(ConfigsDeployment, EnvironmentReplacesTheBuiltInBases) {
  // /proc/self/exe is Linux's link to the running program. The filter picks the one printing test,
  // and PALVRENCO_CONFIGS_CHILD keeps that test from skipping itself. Each server gets its own
  // host and port, so a base used for the wrong URL shows up.
  support::Subprocess child({"/proc/self/exe", "--gtest_filter=ConfigsDeployment.ChildPrintsItsBases"},
                            {"PALVRENCO_CONFIGS_CHILD=1", "PALVRENCO_HTTP_SERVER=http://main.test:1",
                             "PALVRENCO_CHECKVER_SERVER=http://checkver.test:2",
                             "PALVRENCO_WEBGAME_SERVER=http://games.test:3", "PALVRENCO_CDN_SERVER=http://cdn.test:4"});
  ASSERT_EQ(child.Wait(), 0) << child.err();
  const std::string& out = child.out();
  for (const char* line :
       {"HttpServerUrl=http://main.test:1\n", "HttpServerQQUrl=http://main.test:1/tencent/mobile/mobile.php?\n",
        "UserInfo=http://main.test:1/main/personal.php\n",
        "CheckverUrl=http://checkver.test:2/download/checkver.php\n",
        "LoginRegUrl=http://checkver.test:2/download/checkver.php\n", "VornoUrl=http://games.test:3\n",
        "CdnServer=http://cdn.test:4/bj\n", "AfterChange=http://main.test:1\n"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << " in:\n" << out;
  }
}

// Acts as the child's half of the test above. In an ordinary run the marker variable is absent and
// it skips.
TEST(ConfigsDeployment, ChildPrintsItsBases) {
  if (!std::getenv("PALVRENCO_CONFIGS_CHILD")) GTEST_SKIP() << "run by EnvironmentReplacesTheBuiltInBases";
  std::cout << "HttpServerUrl=" << Configs::HttpServerUrl << "\n"
            << "HttpServerQQUrl=" << Configs::HttpServerQQUrl << "\n"
            << "UserInfo=" << Configs::UserInfo << "\n"
            << "CheckverUrl=" << Configs::CheckverUrl << "\n"
            << "LoginRegUrl=" << Configs::LoginRegUrl << "\n"
            << "VornoUrl=" << Configs::VornoUrl << "\n"
            << "CdnServer=" << Configs::CdnServer << "\n";
  Configs::HttpServerUrl = "http://replaced.example";
  Configs::ChangeLocalOrLine(0);
  std::cout << "AfterChange=" << Configs::HttpServerUrl << "\n" << std::flush;
}

}  // namespace
