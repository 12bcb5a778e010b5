/*
 * Checks text lookup by language code, the contents of the three language tables, and the separate
 * language setting that goes to the atlas text table. LangPack keeps its current code and table in
 * static state that carries over from test to test, so the first test relies on running before any
 * other, and the later ones set a language before looking anything up.
 */
#include "shell/LangPack.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/atlas/Localization.h"
#include "platform/engine/Resources.h"
#include "shell/LangRows.h"
#include "ShellTestSupport.h"
#include "support/FrameDriver.h"

namespace {

// Runs first in this program: nothing has set the language yet. The tables
// answer in the language the starting code names.
TEST(LangPackStart, LookupsStartOnTheTableTheStartingCodeNames) {
  EXPECT_EQ(LangPack::defaultLang(), "en_US");
  EXPECT_EQ(LangPack::getLang("alert", ""), "Notice");
  EXPECT_FALSE(LangPack::isChinese());
}

struct DialogText {
  const char* code;
  const char* heading;  // "alert": the warning dialog's heading
  const char* locked;   // "Accounterror": the locked-account message
};

// Runs the same lookups once for each language table.
class LangPackDialogs : public ::testing::TestWithParam<DialogText> {};

TEST_P(LangPackDialogs, HostDialogTextsInEachTable) {
  LangPack::set_defaultLang(GetParam().code);
  EXPECT_EQ(LangPack::getLang("alert", ""), GetParam().heading);
  EXPECT_EQ(LangPack::getLang("Accounterror", ""), GetParam().locked);
  EXPECT_EQ(LangPack::getLang("Alert", "given"), "given");  // keys are case-sensitive
}

// The last argument names each case after its language code, which works because the codes hold
// just letters and underscores.
INSTANTIATE_TEST_SUITE_P(
    Tables, LangPackDialogs,
    ::testing::Values(DialogText{"zh_CN", "提示", "您的账号已被禁封，请与管理员联系！"},
                      DialogText{"en_US", "Notice",
                                 "Your account has been banned seal , please contact the administrator!"},
                      DialogText{"zh_TW", "提示", "您的賬號已被禁封，請與管理員聯繫!"}),
    [](const auto& param) { return std::string(param.param.code); });

// The counts guard against keys lost or added in one table alone: English has 315 against 316, and
// upload_photo_sucess is the difference.
TEST(LangPack, TablesHoldEveryKeyOnceAndEnglishLacksOnlyOne) {
  EXPECT_EQ(LangPack::packs().size(), 3u);
  EXPECT_EQ(DererOzod::Lang::LangCNPackage::lang_CN().size(), 316u);
  EXPECT_EQ(DererOzod::Lang::LangTwPackage::lang_TW().size(), 316u);
  const auto& english = DererOzod::Lang::LangENPackage::lang_EN();
  EXPECT_EQ(english.size(), 315u);
  EXPECT_FALSE(english.contains("upload_photo_sucess"));
  for (const auto& [code, pack] : LangPack::packs()) EXPECT_EQ(pack.locale, "") << code;
  // Texts keep their surrounding spaces and line breaks.
  EXPECT_EQ(english.at("chat_system2"), "<color=#9EDE00>System: </color> ");
  EXPECT_EQ(DererOzod::Lang::LangCNPackage::lang_CN().at("enter_room_info"), "进入条件：{0}\n上庄条件：{1}");
}

// The fallback is for keys the table does not have. A key that is present with an empty text
// answers with that empty text.
TEST(LangPack, PresentEmptyTextsAnswerAndCodesWithoutTablesKeepTheCurrentOne) {
  LangPack::set_defaultLang("en_US");
  EXPECT_EQ(LangPack::getLang("upload_photo_sucess", "fallback"), "fallback");  // not in English
  LangPack::set_defaultLang("zh_CN");
  EXPECT_EQ(LangPack::getLang("upload_photo_sucess", "fallback"), "");  // present, empty
  EXPECT_TRUE(LangPack::isChinese());

  // An unknown code is stored, but the table chosen before stays in use. isChinese goes by the
  // code and not by the table, so it turns false while the texts are still Chinese.
  for (const char* code : {"en_UK", "", "zh_HK"}) {
    LangPack::set_defaultLang(code);
    EXPECT_EQ(LangPack::defaultLang(), code);
    EXPECT_EQ(LangPack::getLang("alert", ""), "提示") << code;  // still Simplified Chinese
    EXPECT_FALSE(LangPack::isChinese()) << code;
  }
  LangPack::set_defaultLang(LangPack::Lang_zh_HK);  // holds "zh_TW"
  EXPECT_TRUE(LangPack::isChinese());
  EXPECT_EQ(LangPack::getLang("chat_system", ""), "系統:");
}

TEST(LangPack, GameSettingLangReachesTheAtlasTextTable) {
  shelltest::Sandbox sandbox;
  support::FrameDriver driver;
  platform::Resources::RegisterText("zh_TW", "alert = 提示\n");
  EXPECT_EQ(LangPack::GameSettingLang(), "");  // the first request makes the table; no zh_CN asset
  LangPack::set_GameSettingLang("zh_TW");
  EXPECT_EQ(LangPack::GameSettingLang(), "zh_TW");
  // Existing() depends on the table made by the first GameSettingLang request above.
  EXPECT_EQ(platform::Localization::Existing()->Get("alert"), "提示");
}

}  // namespace
