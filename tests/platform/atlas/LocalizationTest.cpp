/*
 * Checks how language texts are parsed, chosen, looked up and replaced. SetUp points the shared
 * settings at a scratch file and registers two built-in texts, and the first call of instance()
 * then picks a code from those settings and loads its text. Each later switch of language swaps or
 * clears the texts, updates the saved setting and, when a text was loaded, tells the objects under
 * a UIRoot by the name "OnLocalize". Settings and fallback are global, so TearDown clears both.
 */
#include "platform/atlas/Localization.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/atlas/UIRoot.h"
#include "platform/engine/ComponentClass.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/engine/Resources.h"
#include "platform/storage/Settings.h"
#include "support/FrameDriver.h"
#include "support/ScratchDir.h"

using platform::GameObject;
using platform::Localization;
using platform::Settings;

namespace {

// Notes the table each "OnLocalize" brings.
class Localized : public platform::Behaviour {
  PLATFORM_CLASS("Tests.Localized")

 public:
  // One entry per notice, in order of arrival, so a load that told an object twice would show as a
  // repeated code.
  std::vector<std::string> languages;
  void OnLocalize(Localization* table) { languages.push_back(table->currentLanguage()); }
};

class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ComponentClass<Localized>()
        .Method("OnLocalize", &Localized::OnLocalize)
        .Register(platform::ClassRegistry::Global());
    // Set before a test asks for a table, because the first load reads the saved "Language" from
    // here.
    Settings::SetCurrent(std::make_shared<Settings>(scratch.path() / "settings.json"));
    platform::Resources::RegisterText("zh_CN", "alert = 提示\nwelcome=欢迎\n");
    platform::Resources::RegisterText("en_US", "alert = Notice\nbye Mobile = See you\nbye = Goodbye\n");
  }
  void TearDown() override {
    // A fallback left in place would go on answering lookups in the next test.
    Localization::SetFallback(nullptr);
    Settings::SetCurrent(nullptr);
  }
  Settings& settings() { return Settings::Current(); }

  support::ScratchDir scratch{"atlas-localization"};
  support::FrameDriver driver;
};

TEST(LocalizationParse, KeyValueLines) {
  // Both sides are trimmed and the first equals sign splits, so "formula = a = b" gives "a = b",
  // without its carriage return. A line with no key or no value leaves no entry, a repeated key
  // takes the later text, and a written backslash and n become a real line break.
  const Localization::TextMap map = Localization::Parse(
      "  greeting =  Hello there  \n"
      "// comment = skipped\n"
      "  // indented comment = skipped too\n"
      "no equals sign\n"
      "= no key\n"
      "empty =   \n"
      "formula = a = b\r\n"
      "two lines = first\\nsecond\n"
      "greeting = Hi\n"
      "last = without a line break");
  const Localization::TextMap expected{{"greeting", "Hi"},
                                       {"formula", "a = b"},
                                       {"two lines", "first\nsecond"},
                                       {"last", "without a line break"}};
  EXPECT_EQ(map, expected);
}

TEST_F(LocalizationTest, FirstStartLoadsTheStartingLanguageThenAnEmptyCodeClearsTextsButKeepsTheCode) {
  ASSERT_EQ(Localization::Existing(), nullptr);
  const auto table = Localization::instance();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->gameObject()->name(), "_Localization");
  EXPECT_EQ(Localization::instance(), table);  // one table
  EXPECT_EQ(table->currentLanguage(), "zh_CN");
  EXPECT_EQ(table->Get("alert"), "提示");
  EXPECT_EQ(settings().GetString("Language"), "zh_CN");

  table->set_currentLanguage("");
  EXPECT_EQ(table->currentLanguage(), "zh_CN");
  EXPECT_TRUE(table->texts().empty());
  EXPECT_FALSE(settings().HasKey("Language"));
  EXPECT_EQ(table->Get("alert"), "alert");  // no text and no fallback: the key

  table->set_currentLanguage("zh_CN");  // the same code as now: nothing happens
  EXPECT_TRUE(table->texts().empty());
}

TEST_F(LocalizationTest, SavedLanguageWinsAndAnUnknownCodeClearsWithoutChangingTheCode) {
  // Saved before the first instance() call, so that call loads en_US in place of the default
  // zh_CN.
  settings().SetString("Language", "en_US");
  const auto table = Localization::instance();
  EXPECT_EQ(table->currentLanguage(), "en_US");
  EXPECT_EQ(table->Get("bye"), "See you");  // the " Mobile" text first
  EXPECT_EQ(table->Get("alert"), "Notice");

  // An empty answer from the fallback counts as no answer, which is why "nowhere" comes back as
  // its own key.
  Localization::SetFallback([](const std::string& key) { return key == "scripted" ? "from scripts" : ""; });
  EXPECT_EQ(table->Get("scripted"), "from scripts");
  EXPECT_EQ(table->Get("nowhere"), "nowhere");

  // No asset has this code: the texts and the saved setting go and startingLanguage takes the new
  // code, while currentLanguage keeps the last one that loaded.
  table->set_currentLanguage("fr_FR");
  EXPECT_EQ(table->currentLanguage(), "en_US");
  EXPECT_EQ(table->startingLanguage, "fr_FR");
  EXPECT_TRUE(table->texts().empty());
  EXPECT_FALSE(settings().HasKey("Language"));
}

TEST_F(LocalizationTest, SceneAssetsComeBeforeBuiltInOnes) {
  const auto object = GameObject::Create("SceneTable");
  // Kept inactive until the list is filled, so the table starts with its scene asset in place and
  // takes "场景" over the registered "提示".
  object->SetActive(false);
  const auto table = object->AddComponent<Localization>();
  table->languages.push_back({"zh_CN", "alert = 场景"});
  object->SetActive(true);
  EXPECT_EQ(Localization::Existing(), table);
  EXPECT_EQ(table->Get("alert"), "场景");
}

TEST_F(LocalizationTest, ASceneTableReplacesTheOneCarriedOverAndASecondHiddenOneGoes) {
  const auto hidden = Localization::instance();
  const auto scene = GameObject::Create("SceneTable")->AddComponent<Localization>();
  EXPECT_EQ(Localization::Existing(), scene);

  // The object bears the hidden table's name. This table neither takes over from the scene one nor
  // outlives the next step, while the first hidden table goes because the scene one replaced it.
  const auto copy = GameObject::Create("_Localization")->AddComponent<Localization>();
  EXPECT_EQ(Localization::Existing(), scene);
  driver.step();
  EXPECT_FALSE(hidden->IsAlive());
  EXPECT_FALSE(copy->IsAlive());
  EXPECT_TRUE(scene->IsAlive());
}

TEST_F(LocalizationTest, LoadingALanguageTellsEveryAtlasRootTree) {
  const auto root = GameObject::Create("UI Root");
  root->AddComponent<platform::UIRoot>();
  const auto child = GameObject::Create("Label");
  // Parented before the table exists, because the first load happens inside instance() and reaches
  // the trees as they stand then.
  child->transform()->SetParent(root->transform());
  const auto deep = child->AddComponent<Localized>();
  const auto outside = GameObject::Create("Elsewhere")->AddComponent<Localized>();
  const auto table = Localization::instance();  // loads zh_CN
  table->set_currentLanguage("en_US");
  table->set_currentLanguage("fr_FR");  // no asset: nothing loaded, nobody told
  table->set_currentLanguage("");
  EXPECT_EQ(deep->languages, (std::vector<std::string>{"zh_CN", "en_US"}));
  EXPECT_TRUE(outside->languages.empty());
}

}  // namespace
