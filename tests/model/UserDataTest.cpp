#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "core/Configs.h"
#include "core/StringTools.h"
#include "model/UserData.h"
#include "net/NDataPack.h"
#include "platform/host/ScriptedAndroidHost.h"
#include "platform/storage/Settings.h"
#include "shell/ExternalInterface.h"
#include "shell/LangPack.h"

namespace {

using platform::Value;

class UserDataTest : public modeltest::ModelFixture {
 protected:
  ~UserDataTest() override { ::unsetenv("PALVRENCO_ALLOW_PLAIN_LOGIN"); }

  // The reply fixture with one member replaced (or removed, for an empty value).
  static std::string ReplyWith(std::string_view key, std::string_view value) {
    const Value reply = modeltest::Decoded(modeltest::Fixture("login_reply.json"));
    platform::ValueDict edited;
    for (const auto& [name, member] : *reply.AsDict()) {
      if (name != key) edited.Set(name, member);
    }
    if (!value.empty()) edited.Set(key, modeltest::Decoded(value));
    return platform::ToJson(Value(std::move(edited)));
  }
};

TEST_F(UserDataTest, TheLoginReplyFillsTheSession) {
  UserData::analyzeLoginInfo(modeltest::Fixture("login_reply.json"));
  EXPECT_EQ(UserData::name, "Ann Lee");
  EXPECT_EQ(UserData::sessionKey, "b9e2c41d7f08a3e5");
  EXPECT_EQ(UserData::param, "&uid=1024&lang=en_US");
  EXPECT_EQ(UserData::sex, "f");
  EXPECT_EQ(UserData::gold, 125000);
  EXPECT_EQ(UserData::newplayer, 0);
  EXPECT_EQ(UserData::new_user_login, 1);
  EXPECT_EQ(Configs::CdnServer, "https://cdn.casino.test/bj");
  EXPECT_EQ(Configs::HttpServerUrl, "https://app.casino.test");
  ASSERT_TRUE(UserData::TableP_login_HT.IsDict());
  EXPECT_EQ(UserData::TableP_login_HT.AsDict()->Get("times").AsInt(), 2);
  EXPECT_TRUE(log.Has("analyzeLoginInfo"));
  EXPECT_TRUE(log.Has("Login Infos:\nName:Ann Lee\nParam:&uid=1024&lang=en_US\nSex:f\nGold:125000"));
  EXPECT_FALSE(log.Contains("b9e2c41d7f08a3e5")) << "the session key is never logged";
}

TEST_F(UserDataTest, TheLoginLinesAreWrittenWithDebugLoggingOff) {
  Debuger::isOpenDebug = false;
  UserData::analyzeLoginInfo(modeltest::Fixture("login_reply.json"));
  EXPECT_TRUE(log.Has("analyzeLoginInfo"));
  EXPECT_TRUE(log.Contains("Login Infos:"));
}

TEST_F(UserDataTest, AnEmptyReplyChangesNothing) {
  UserData::name = "kept";
  UserData::analyzeLoginInfo("");
  EXPECT_EQ(UserData::name, "kept");
  EXPECT_TRUE(log.texts().empty());
}

TEST_F(UserDataTest, AReplyWithoutServerBasesKeepsThem) {
  Configs::CdnServer = "https://cdn.before.test";
  Configs::HttpServerUrl = "https://app.before.test";
  UserData::analyzeLoginInfo(ReplyWith("cdnserver", ""));
  EXPECT_EQ(Configs::CdnServer, "https://cdn.before.test");
  EXPECT_EQ(Configs::HttpServerUrl, "https://app.casino.test");
  UserData::analyzeLoginInfo(ReplyWith("appserver", "null"));
  EXPECT_EQ(Configs::HttpServerUrl, "https://app.casino.test");
  EXPECT_EQ(Configs::CdnServer, "https://cdn.casino.test/bj");
  UserData::analyzeLoginInfo(ReplyWith("sex", ""));
  EXPECT_EQ(UserData::sex, "") << "other texts read as empty when absent";
}

// A reply that fails anywhere leaves every field and both bases as they were.
TEST_F(UserDataTest, AReplyThatFailsPartWayChangesNothing) {
  const std::vector<std::pair<std::string, std::string>> bad{
      {"golds", "12.5"},          {"golds", "1234567890123456"}, {"golds", ""},
      {"newplayer", "\"x\""},     {"newplayer", "3000000000"},   {"new_user_login", "\"seven\""},
      {"turn_plate", "[1, 2]"},   {"turn_plate", "5"},
  };
  for (const auto& [key, value] : bad) {
    ResetSession();
    UserData::name = "before";
    UserData::sessionKey = "old-key";
    UserData::gold = 7;
    Configs::CdnServer = "https://cdn.before.test";
    Configs::HttpServerUrl = "https://app.before.test";
    log.Clear();
    EXPECT_THROW(UserData::analyzeLoginInfo(ReplyWith(key, value)), std::exception) << key << "=" << value;
    EXPECT_EQ(UserData::name, "before") << key << "=" << value;
    EXPECT_EQ(UserData::sessionKey, "old-key");
    EXPECT_EQ(UserData::gold, 7);
    EXPECT_EQ(Configs::CdnServer, "https://cdn.before.test");
    EXPECT_EQ(Configs::HttpServerUrl, "https://app.before.test");
    EXPECT_FALSE(log.Contains("Login Infos:"));
  }
  EXPECT_THROW(UserData::analyzeLoginInfo("[1]"), std::exception);
  EXPECT_THROW(UserData::analyzeLoginInfo("{oops"), std::exception);
}

TEST_F(UserDataTest, NumbersOfTheReplyReadAsTheServerSendsThem) {
  struct Case {
    std::string key;
    std::string value;
    std::int64_t gold;
    std::int32_t newUserLogin;
  };
  for (const Case& c : {Case{"golds", "\"125000\"", 125000, 1}, Case{"golds", "125000", 125000, 1},
                        Case{"golds", "9000000000", 9000000000, 1}, Case{"new_user_login", "1.5", 125000, 2},
                        Case{"new_user_login", "2.5", 125000, 2}, Case{"new_user_login", "\"7\"", 125000, 7},
                        Case{"new_user_login", "true", 125000, 1}, Case{"new_user_login", "", 125000, 0}}) {
    UserData::analyzeLoginInfo(ReplyWith(c.key, c.value));
    EXPECT_EQ(UserData::gold, c.gold) << c.key << "=" << c.value;
    EXPECT_EQ(UserData::new_user_login, c.newUserLogin) << c.key << "=" << c.value;
  }
}

TEST_F(UserDataTest, ClearingTheLoginKeepsTheSessionKey) {
  UserData::analyzeLoginInfo(modeltest::Fixture("login_reply.json"));
  UserData::analyzeItems(modeltest::Decoded(modeltest::Fixture("items.json")));
  UserData::configs = modeltest::Decoded(R"({"a": 1})");
  UserData::offline = true;
  UserData::clearLoginInfo();
  EXPECT_FALSE(UserData::name.has_value());
  EXPECT_FALSE(UserData::sex.has_value());
  EXPECT_TRUE(UserData::configs.IsNull());
  EXPECT_EQ(UserData::gold, 0);
  EXPECT_FALSE(UserData::offline);
  EXPECT_TRUE(UserData::itemsArrayList.empty());
  EXPECT_EQ(UserData::sessionKey, "b9e2c41d7f08a3e5");
  EXPECT_EQ(UserData::new_user_login, 1);
}

TEST_F(UserDataTest, UserInfoGivesTheUserName) {
  UserData::analyzeUserInfo(modeltest::Fixture("user_info.json"));
  EXPECT_EQ(UserData::username, "ann_lee");
  EXPECT_THROW(UserData::analyzeUserInfo("[]"), std::exception);
}

TEST_F(UserDataTest, ShopItemsAccumulateAndTakeTheirPriceType) {
  const Value items = modeltest::Decoded(modeltest::Fixture("items.json"));
  UserData::analyzeItems(items);
  UserData::analyzeItems(items);
  ASSERT_EQ(UserData::itemsArrayList.size(), 4u) << "the element that is no object is skipped";
  const GameItemInfo& chips = *UserData::itemsArrayList[0];
  EXPECT_EQ(chips.name, "Chip pack");
  EXPECT_EQ(chips.pid, 101);
  EXPECT_EQ(chips.chipPrice, 500);
  EXPECT_EQ(chips.bonuschips, 50);
  EXPECT_EQ(chips.type, GameItemInfo::PRICE_TYPE::PT_CHIP);
  const GameItemInfo& gems = *UserData::itemsArrayList[1];
  EXPECT_EQ(gems.stonePrice, 20);
  EXPECT_EQ(gems.bonuscharms, 5);
  EXPECT_EQ(gems.type, GameItemInfo::PRICE_TYPE::PT_STONE);

  UserData::analyzeItems(Value());
  UserData::analyzeItems(Value(platform::ValueList()));
  EXPECT_EQ(UserData::itemsArrayList.size(), 4u);
  EXPECT_THROW(UserData::analyzeItems(modeltest::Decoded(R"([{"name":"a","pid":"x"}, {"name":"b"}])")),
               std::exception);
  EXPECT_EQ(UserData::itemsArrayList.size(), 4u);
}

TEST_F(UserDataTest, TheLoginKindIsASavedSetting) {
  EXPECT_EQ(UserData::loginType(), UserData::LoginType::NONE);
  UserData::set_loginType(UserData::LoginType::GUEST);
  EXPECT_EQ(platform::Settings::Current().GetInt("logintype", -1), 2);
  EXPECT_EQ(UserData::loginType(), UserData::LoginType::GUEST);
  EXPECT_TRUE(log.Has("loginType---GUEST"));
  EXPECT_EQ(UserData::LoginTypeName(static_cast<UserData::LoginType>(9)), "9");
}

TEST_F(UserDataTest, PushRegistrationUsesThePlayerAndTheLoginKind) {
  player()->set_uid(1024);
  UserData::set_loginType(UserData::LoginType::FACEBOOK);
  Configs::version = "2.5.0";
  UserData::new_user_login = 1;
  UserData::handleServerXML("ignored");
  EXPECT_EQ(push->alias(), "1024");
  EXPECT_EQ(push->aliasSequence(), 1);
  EXPECT_EQ(push->tags(), (std::vector<std::string>{"", "2_5_0", "FACEBOOK"}))
      << "the text table's language is empty while no table is built";
}

TEST_F(UserDataTest, TheMakerAccountUrlIsSignedAndNeedsHttps) {
  Configs::VornoUrl = "https://login.maker.test";
  UserData::VornoRestKey = "00112233445566778899aabbccddeeff";
  const std::string url = UserData::getDererozodUrl("ann@mail.test", "p&ss word");
  platform::ValueDict vars;
  vars.Set("email", Value("ann@mail.test"));
  vars.Set("password", Value("p&ss word"));
  EXPECT_EQ(url, "https://login.maker.test/api/user/login?" + StringTools::EncryptVars(vars, UserData::VornoRestKey));
  EXPECT_NE(url.find("&ssid="), std::string::npos);
  EXPECT_FALSE(log.Contains("login.maker.test")) << "the URL carries the password and is never logged";

  Configs::VornoUrl = "http://login.maker.test";
  EXPECT_THROW(UserData::getDererozodUrl("ann@mail.test", "secret"), std::exception);
  ::setenv("PALVRENCO_ALLOW_PLAIN_LOGIN", "1", 1);
  EXPECT_EQ(UserData::getDererozodUrl("a", "b").rfind("http://login.maker.test/api/user/login?", 0), 0u);
  EXPECT_FALSE(log.Contains("secret"));
}

TEST_F(UserDataTest, TheHelpPageEscapesTheUserAndOpensInTheHostsWebView) {
  LangPack::set_defaultLang("en_US");
  UserData::LockAccountCommentUrl("12&x=1", "Ann Lee");
  ASSERT_EQ(host->methodCalls().size(), 1u);
  const auto& call = host->methodCalls()[0];
  EXPECT_EQ(call.method, "startFeedbackWebView");
  ASSERT_EQ(call.args.size(), 1u);
  const std::string& url = call.args[0];
  const std::string prefix = "http://127.0.0.1:18080/mobile/help?lang=en_US&gid=6&uid=12%26x%3d1&uname=Ann+Lee"
                             "&pf=facebook&id=54&";
  ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
  const int number = std::stoi(url.substr(prefix.size()));
  EXPECT_GE(number, 100);
  EXPECT_LE(number, 9998);
  EXPECT_TRUE(log.Has("LockAccountUrl____" + url));
}

TEST_F(UserDataTest, ANativeReplyReachesTheScriptFunction) {
  host->ReplyTo(45, "reply text");
  std::vector<std::string> heard;
  const auto fn = Value(std::shared_ptr<platform::Callable>(std::make_shared<modeltest::Recorder>(heard)));
  UserData::LuaCallExtern(45, "payload", fn);
  UserData::LuaCallExtern(46, "dropped", Value());
  frames.step();
  EXPECT_EQ(heard, std::vector<std::string>{"reply text"});
  ASSERT_EQ(host->activityCalls().size(), 2u);
  EXPECT_EQ(host->activityCalls()[0].command, 45);
  EXPECT_EQ(host->activityCalls()[0].data, "payload");

  host->ReplyTo(47, "x");
  UserData::LuaCallExtern(47, "", Value("not a function"));
  frames.step();
  EXPECT_TRUE(log.Contains("the reply handler is not a function"));
}

TEST_F(UserDataTest, TextHelpers) {
  EXPECT_EQ(UserData::GetStringLength(Value("ab")), 2);
  EXPECT_EQ(UserData::GetStringLength(Value("\xE4\xB8\x80\xE9\xBE\xBB")), 4) << "U+4E00 and U+9FBB";
  EXPECT_EQ(UserData::GetStringLength(Value("a\xE9\xBE\xBC")), 2) << "U+9FBC counts 1";
  EXPECT_EQ(UserData::GetStringLength(Value("\xF0\x9F\x98\x80")), 2) << "two UTF-16 units";
  EXPECT_THROW(UserData::GetStringLength(Value()), std::exception);

  EXPECT_TRUE(UserData::IsNumber(Value("0123")));
  for (const char* text : {"", "12.5", "-5", "1-2", "1 "}) EXPECT_FALSE(UserData::IsNumber(Value(text))) << text;
  EXPECT_THROW(UserData::IsNumber(Value()), std::exception);

  EXPECT_TRUE(UserData::FlatJson_Encode(Value()).IsNull());
  const Value table = modeltest::Decoded(R"({"a":[1,"b"],"c":{"d":null}})");
  EXPECT_EQ(modeltest::Decoded(UserData::FlatJson_Encode(table).AsText()), table);
  EXPECT_TRUE(UserData::FlatJson_Encode(Value(platform::ValueList{Value(player())})).IsNull());

  EXPECT_TRUE(UserData::GetTexture2D(Value()).IsNull());
  EXPECT_THROW(UserData::GetTexture2D(Value(player())), std::exception);
  EXPECT_EQ(UserData::access_token(false), "");
}

TEST_F(UserDataTest, AChatPackCarriesTheCommandAndResultZero) {
  const Value pack = UserData::SetNDataPack(7, Value());
  const auto frame = pack.AsObject<NDataPack>();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->type(), 7);
  EXPECT_EQ(frame->result(), 0);
  EXPECT_EQ(UserData::SetNDataPack(0xFFFF, Value()).AsObject<NDataPack>()->type(), -1);
}

}  // namespace
