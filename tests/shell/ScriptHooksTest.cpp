// The script layer's behaviours and game starter against the shell's own
// classes: the language chain, the game type and the music player.

#include <gtest/gtest.h>

#include <string>

#include "core/Configs.h"
#include "core/Debuger.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "script/KX_LuaBehaviour.h"
#include "script/KX_LuaGameStarter.h"
#include "support/ScriptFixture.h"

namespace {

using platform::GameObject;

class ScriptHooksTest : public scripttest::ScriptFixture {
 protected:
  ScriptHooksTest() { KX_LuaGameStarter::RegisterTemplates(); }

  void WriteGame(std::string_view source) { scripttest::WriteScript(data() / "lua" / "game.lua", source); }
};

// Language switches reach a behaviour only while it is registered: with the
// default off it hears "LangChange" once after "Start", then only after the
// script asks for it, and no more once it is gone.
TEST_F(ScriptHooksTest, LanguageSwitchesAreForwardedOnlyWhileRegistered) {
  scripttest::WriteScript(data() / "lua" / "lang.lua", R"(
    heard = ""
    local t = {}
    function t.Start() heard = heard .. "S" end
    function t.LangChange() heard = heard .. "L" end
    function t.Listen() t.this:AddLangHandler() t.this:AddLangHandler() end
    return t)");
  API::assetRootProvider = API::AssetRootProvider([this] { return std::optional<std::string>(dataText()); });
  StartEnv();
  const bool defaultUseLang = Configs::DefaultUseLang;
  const auto heard = [] { return API::env()->Get("heard").AsText(); };

  Configs::DefaultUseLang = false;
  auto object = GameObject::Create("Panel");
  auto behaviour = object->AddComponent<KX_LuaBehaviour>();
  behaviour->DoFile("lang");
  EXPECT_EQ(heard(), "SL") << "once after Start, registered or not";
  EXPECT_FALSE(behaviour->isAddLanHandler);
  Run(R"(LanguageManager.SetLanguage("zh_CN"))");
  EXPECT_EQ(heard(), "SL") << "not registered: the switch is not forwarded";

  behaviour->CallMethod("Listen");
  EXPECT_TRUE(behaviour->isAddLanHandler);
  Run(R"(LanguageManager.SetLanguage("en_US"))");
  EXPECT_EQ(heard(), "SLL") << "registered once, however often asked";

  platform::Object::Destroy(object);
  frames.step();
  Run(R"(LanguageManager.SetLanguage("zh_CN"))");
  EXPECT_EQ(heard(), "SLL") << "a destroyed behaviour leaves the chain";

  Configs::DefaultUseLang = true;
  auto registered = GameObject::Create("Registered")->AddComponent<KX_LuaBehaviour>();
  EXPECT_TRUE(registered->isAddLanHandler) << "with the default on, creation registers it";
  Configs::DefaultUseLang = defaultUseLang;
  platform::Object::Destroy(registered->gameObject());
  frames.step();
}

// A game-entry component opens the current table game through the helper
// object's behaviour, by game type; an unlisted type opens nothing.
TEST_F(ScriptHooksTest, GameEntryCallsTheOpenFunctionOfTheGameType) {
  scripttest::WriteScript(data() / "lua" / "luahelp.lua", R"lua(
    opened = ""
    local t = {}
    local function opener(name) return function(room) opened = opened .. name .. "(" .. room .. ")" end end
    t.OpenTexasGame = opener("Texas")
    t.OpenRouletGame = opener("Roulet")
    t.OpenBlackJackGame = opener("BlackJack")
    t.OpenSlotGame = opener("Slot")
    return t)lua");
  API::assetRootProvider = API::AssetRootProvider([this] { return std::optional<std::string>(dataText()); });
  StartEnv();
  auto helper = GameObject::Create("LUAHELP");
  helper->AddComponent<KX_LuaBehaviour>()->DoFile("luahelp");
  Debuger::isOpenDebug = true;
  const struct {
    int type;
    std::string opened;
    std::string line;
  } cases[] = {
      {9, "Texas(-1)", "进入百家了房间"},
      {21, "Roulet(-1)", "进了轮盘的房间"},
      {10, "BlackJack(-1)", "进了21点的房间"},
      {17, "Slot(-1)", "进了Slot的房间"},
      {0, "", ""},
  };
  for (const auto& c : cases) {
    Run("opened = '' GameTypeScript._gameType = " + std::to_string(c.type));
    log.Clear();
    auto entry = GameObject::Create("Entry");
    entry->AddComponent<KXGUIEnterGame>();
    frames.step();
    EXPECT_EQ(API::env()->Get("opened").AsText(), c.opened) << "game type " << c.type;
    if (!c.line.empty()) {
      EXPECT_TRUE(log.Has(c.line)) << "game type " << c.type;
    }
    platform::Object::Destroy(entry);
  }
  Run("GameTypeScript._gameType = 0");
  Debuger::isOpenDebug = false;
}

// The starter's start-up replaces a music player already on its object, and
// OnInitScene names the scene it finds.
TEST_F(ScriptHooksTest, StartUpReplacesTheMusicPlayerAndOnInitSceneNamesTheScene) {
  WriteGame("return {}");
  auto holder = GameObject::Create("Holder");
  const std::shared_ptr<platform::Component> old = holder->AddComponent("MusicManager");
  ASSERT_NE(old, nullptr);
  auto starter = holder->AddComponent<KX_LuaGameStarter>();
  frames.step();
  EXPECT_FALSE(old->IsAlive()) << "the player that was there is destroyed";
  const std::shared_ptr<platform::Component> fresh = holder->GetComponent("MusicManager");
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, old);

  platform::SceneManager::RegisterScene("Hall", [] {});
  platform::SceneManager::LoadScene("Hall");
  frames.step();
  log.Clear();
  starter->OnInitScene();
  EXPECT_TRUE(log.Has("OnInitScene-->>Hall"));
}

}  // namespace
