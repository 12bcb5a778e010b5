/*
 * Checks which classes the registry knows and what scripts can see of them. The plain tests fill a
 * fresh `ClassRegistry` through `app::RegisterAllClasses` and compare it with the export list. The
 * fixture tests call `StartEnv` first, then run short scripts and compare the returned values with
 * the host side. `Configs` and `Messenger` are static state shared with other code in the process,
 * so a test that changes settings has to put them back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/LogCapture.h"
#include "support/ScriptFixture.h"
#include "core/ComEvent.h"
#include "core/Callback.h"
#include "core/Configs.h"
#include "core/Messenger.h"
#include "platform/engine/GameObject.h"
#include "platform/runtime/DelegateConvert.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/ValueConvert.h"
#include "app/ClassRegistration.h"
#include "script/LuaBindList.h"

namespace {

using platform::Value;

class BindListTest : public scripttest::ScriptFixture {};

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text;
}

// The start-up check: every name reached through the registry resolves once
// the app's layers have registered (the export list's built entries, the
// names lower layers look up in the layers above, every declared base).
TEST(ClassRegistration, EveryNameReachedThroughTheRegistryResolves) {
  platform::ClassRegistry fresh;
  // With nothing registered, every listed name must count as missing. This shows that the empty
  // result after registration is a real finding.
  EXPECT_EQ(Lbind::BindCustom::Missing(fresh).size(), Lbind::BindCustom::GetBindList().size());
  support::LogCapture log(platform::LogLevel::Error);
  EXPECT_TRUE(app::RegisterAllClasses(fresh)) << Joined(log.texts());
  EXPECT_TRUE(Lbind::BindCustom::Missing(fresh).empty());
  EXPECT_EQ(Joined(fresh.Unresolved()), "");
}

TEST(ClassRegistration, AMissingNameFailsTheStartUpCheckAndSaysWhichAndWho) {
  platform::ClassRegistry fresh;
  // Both expectations are entered before the layers register. The second asks for a writable
  // property, so a method of the same name does not satisfy it.
  fresh.Expect({"LangPack", "defaultLanguage", platform::RegistryName::Kind::StaticProperty}, "model");
  fresh.Expect({"Global", "goToGame", platform::RegistryName::Kind::WritableStaticProperty}, "model");
  // `Configs` only supplies a C++ type here; what matters is a class whose declared base is never
  // registered.
  platform::ClassBuilder<Configs>("Orphan").Base("NoSuchBase").Register(fresh);
  support::LogCapture log(platform::LogLevel::Error);
  EXPECT_FALSE(app::RegisterAllClasses(fresh));
  // The whole list is compared, so the order counts and no further name may be unresolved.
  EXPECT_EQ(fresh.Unresolved(), (std::vector<std::string>{"LangPack.defaultLanguage, which model looks up",
                                                          "Global.goToGame, which model looks up",
                                                          "NoSuchBase, the declared base of Orphan"}))
      << "a method is not a writable property";
  EXPECT_TRUE(log.Has("palvrenco: no layer registers NoSuchBase, the declared base of Orphan"));
}

// The list holds every entry of the system's list, built or not, and a class
// comes after its base wherever both are listed.
TEST(ExportList, HoldsEveryPlaceAndPutsBasesFirst) {
  const auto entries = Lbind::BindCustom::Entries();
  // The two fixed counts, 124 entries in all and 86 of the app's own, leave 38 platform entries.
  // Adding or removing an entry means changing the matching counts.
  ASSERT_EQ(entries.size(), 124u);
  using Origin = Lbind::BindEntry::Origin;
  std::map<std::string_view, std::size_t> position;
  std::size_t own = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Lbind::BindEntry& entry = entries[i];
    if (entry.origin == Origin::Own) {
      ++own;
      EXPECT_FALSE(entry.name.empty()) << "entry " << i + 1 << ": the app's own classes are named";
    } else {
      EXPECT_FALSE(entry.kind.empty()) << "entry " << i + 1 << ": a platform entry says what it is";
      // For platform entries a name and being built go together. An own entry can have a name
      // without being built, which the visibility test below relies on.
      EXPECT_EQ(entry.built, !entry.name.empty()) << entry.kind << ": a built platform entry has its name";
    }
    if (!entry.name.empty()) {
      // `emplace` refuses a key it already holds, so a repeated name fails here; the same map
      // gives the positions for the order checks.
      EXPECT_TRUE(position.emplace(entry.name, i).second) << entry.name << " twice";
    }
  }
  EXPECT_EQ(own, 86u);

  platform::ClassRegistry registry;
  ASSERT_TRUE(app::RegisterAllClasses(registry));
  for (std::string_view name : Lbind::BindCustom::GetBindList()) {
    const platform::ClassInfo* info = registry.Find(name);
    ASSERT_NE(info, nullptr) << name;
    for (const platform::ClassInfo* base : registry.Chain(*info)) {
      const auto listed = position.find(base->fullName);
      // The class itself is skipped, since its position cannot be less than its own, and so is a
      // base that is not listed.
      if (base != info && listed != position.end()) {
        EXPECT_LT(listed->second, position.at(name)) << base->fullName << " is listed after " << name;
      }
    }
  }
  // The pairs the system names, as they stand today.
  for (auto [base, derived] : {std::pair{"API", "KX_API"}, std::pair{"LuaBehaviour", "KX_LuaBehaviour"},
                               std::pair{"KX_LuaBehaviour", "KX_LuaGameStarter"}, std::pair{"NDataObject", "NChatInfo"},
                               std::pair{"WebClient", "WebClientEx"}}) {
    // `at` throws for a name that is not listed, so these pairs must be present as well as in
    // order.
    EXPECT_LT(position.at(base), position.at(derived)) << base << " before " << derived;
  }
  std::printf("export list: %zu of %zu entries built\n", Lbind::BindCustom::GetBindList().size(), entries.size());
}

TEST_F(BindListTest, EveryListedClassIsVisibleAndOthersOnlyByLookup) {
  StartEnv();
  for (std::string_view name : Lbind::BindCustom::GetBindList()) {
    // The name is pasted into the script as an expression, so the check goes through the same
    // global lookup a script would use.
    EXPECT_TRUE(Run("return type(" + std::string(name) + ") == 'table'").first.AsBool()) << name;
  }
  EXPECT_TRUE(Run("return type(GameTypeScript.GameType) == 'table'").first.AsBool()) << "nested enumerations come along";
  // A marked place installs nothing, even where its class is registered for the host's own use.
  for (const Lbind::BindEntry& entry : Lbind::BindCustom::Entries()) {
    if (!entry.built && !entry.name.empty()) {
      EXPECT_TRUE(Run("return " + std::string(entry.name) + " == nil").first.AsBool()) << entry.name;
    }
  }
  // Classes outside the list are reached by lookup only.
  EXPECT_TRUE(Run("return zu == nil and GetClass('zu.framework.data.DependencyObject') ~= nil").first.AsBool());
  EXPECT_TRUE(Run("return GetClass('NoSuchClass') == nil").first.AsBool());
}

TEST_F(BindListTest, ClassesShowTheirMembers) {
  StartEnv();
  const platform::LuaResult enums = Run(R"(
    return GameTypeScript.GameType.none, GameTypeScript.GameType.baccarat, GameTypeScript.GameType.blackjack,
           GameTypeScript.GameType.Slot, GameTypeScript.GameType.Roulett, HallFloatChatMsg.GameScene.game
  )");
  // Enumeration members reach scripts as plain numbers, in the order of the return statement:
  // `none` is 0, `baccarat` 9, and `HallFloatChatMsg.GameScene.game` 1.
  EXPECT_EQ(enums.values(), (platform::ValueList{Value(0), Value(9), Value(10), Value(17), Value(21), Value(1)}));

  for (const auto& [name, value] : ComEvent::All()) {
    EXPECT_EQ(Run("return ComEvent." + std::string(name)).first.AsText(), value) << name;
  }
  // `DoString` is called directly because the failure of the script is the expected result.
  EXPECT_FALSE(API::env()->state().DoString("ComEvent.BASE = 'x'").ok) << "constants are read-only";

  // The script below writes through to these statics, so their values are kept for restoring.
  const std::string mainLua = Configs::mainLua;
  const std::optional<std::string> devicetype = Configs::devicetype;
  const int gameId = Configs::GAME_ID;
  const platform::LuaResult configs = Run(R"(
    local before = Configs.devicetype
    Configs.mainLua = "other"
    Configs.devicetype = "tablet"
    Configs.GAME_ID = 3
    local friend = Configs.FRIEND
    return before, Configs.mainLua, friend.headImageUrl, Configs.luaScripts
  )");
  const platform::ValueList values = configs.values();
  // The script read `before` ahead of its own assignments, so it is nil exactly when the host's
  // optional was empty.
  EXPECT_EQ(values[0].IsNull(), !devicetype.has_value());
  EXPECT_EQ(values[1].AsText(), "other");
  EXPECT_EQ(values[2].AsText(), "avatar");
  EXPECT_EQ(Configs::mainLua, "other");
  EXPECT_EQ(Configs::devicetype, std::optional<std::string>("tablet"));
  EXPECT_EQ(Configs::GAME_ID, 3);
  // The checks above use `EXPECT`, which carries on after a failure, so the restoring still
  // happens. An `ASSERT` there could leave the changed settings to later tests.
  Configs::mainLua = mainLua;
  Configs::devicetype = devicetype;
  Configs::GAME_ID = gameId;

  EXPECT_EQ(Run("return NumberUtil.formatAddDou('1234567')").first.AsText(), "1,234,567");
  EXPECT_EQ(Run("return StringTools.Format('{0}-{1}', 3, 'a')").first.AsText(), "3-a");
  EXPECT_EQ(Run("return kx.f('{0}-{1}', 3, 'a') .. kx.c(1, 'b', 2)").first.AsText(), "3-a1b2");
  // One list in place of the arguments, and numbers in their one text form.
  EXPECT_EQ(Run("return kx.f('{0}-{1}', {3, 'a'}) .. kx.c({1, 'b', 2})").first.AsText(), "3-a1b2");
  // Covers both sides of the switch to exponent form: 100000 and 0.0001 stay plain, while 1e15 and
  // 1e-5 get a signed exponent of at least two digits. 2^53 keeps all 16 of its digits.
  EXPECT_EQ(Run("return kx.c(100000.0, '|', 1e15, '|', 1e-5, '|', 0.0001, '|', 2^53)").first.AsText(),
            "100000|1E+15|1E-05|0.0001|9.007199254740992E+15");
  // Halves round away from zero: 2.5 gives 3, 1.125 gives 1.13, and 0.125 is 12.5 percent and
  // gives 13. Rounding to even would give 2, 1.12 and 12.
  EXPECT_EQ(Run("return kx.f('{0:F0} {1:F2} {2:P0}', 2.5, 1.125, 0.125)").first.AsText(), "3 1.13 13 %");
  // The `and` chain yields the escaped text only if every nil check before it holds; otherwise the
  // result is false and the comparison fails.
  EXPECT_EQ(Run("return Util.urlDecode(nil) == nil and StringTools.urlDecode(nil) == nil and "
                "StringTools.EscapeURL(nil) == nil and StringTools.EscapeURL('a b')")
                .first.AsText(),
            "a+b");
  EXPECT_FALSE(API::env()->state().DoString("return Util.md5(nil)").ok) << "a missing text is an error here";
  // The value 'x' is a text but the key 1 is a number, so the error is about the key.
  EXPECT_EQ(Run("local ok, err = pcall(Util.getDictionaryS, {[1] = 'x'}) return err").first.AsText().find("not a text") !=
                std::string::npos,
            true);
  EXPECT_EQ(Run("local d = Util.getDictionaryS({a = 'x', b = 'y'}) return d.a .. d.b").first.AsText(), "xy");
  // A record keeps a script table as itself; reading its structure takes a copy.
  const platform::ValueList record = Run(R"(
    local Record = GetClass('zu.framework.data.DependencyObject')
    local r, other = Record.New(), Record.New()
    local t = setmetatable({a = 1}, {})
    r:SET('t', t)
    other:SET('a', 0)
    other:fromObject({a = 5, b = 6})
    return rawequal(r:GET('t', nil), t), other:GET('a', 0), r:ToString())").values();
  // `other` held 0 under 'a' until `fromObject` replaced it with 5. `rawequal` shows that `r`
  // returned the very same table, not an equal one.
  EXPECT_EQ(record, (platform::ValueList{Value(true), Value(5), Value("zu.framework.data.DependencyObject:{\"t\":{\"a\":1}}")}));
  EXPECT_EQ(Run("return DataUtil.Hash('k', 1).k").first.AsInt(), 1);
  EXPECT_EQ(Run("return KX_API.GetTargetPlatform").first.AsText(), "android") << "KX_API sees API's members";
  EXPECT_EQ(Run("return Util.GetDataPath()").first.AsText(), dataText());
  // The parts are "android", "b" from 'a_b', and "1". `Random(1, 2)` has to give 1 each time, so
  // its upper bound is excluded.
  EXPECT_EQ(Run("return Util.targetPlatform .. Util.Uid('a_b') .. Util.Random(1, 2)").first.AsText(), "androidb1");
  EXPECT_EQ(Run("return type(WebClient)").first.AsText(), "table");
  EXPECT_TRUE(Run("return StringTools.sign == nil").first.AsBool()) << "the native signer stays host-only";
}

TEST_F(BindListTest, ScriptsRunTheBusHelpersReactionsThemselves) {
  StartEnv();
  int calls = 0;
  Messenger::AddListener("Tests.Event", Callback<>([&calls] { ++calls; }));
  auto helper = platform::GameObject::Find("MessengerHelper");
  ASSERT_NE(helper, nullptr);
  // The component is handed over as a global so that the script can call its methods by name.
  API::env()->state().SetGlobal("helperObject", platform::Value(helper->GetComponent("MessengerHelper")));
  Run("helperObject:OnDisable()");
  Messenger::Broadcast("Tests.Event");
  EXPECT_EQ(calls, 0) << "the bus was emptied";
  Run("helperObject:OnApplicationQuit()");
  // The object is looked up only after a frame has run, which gives its removal time to take
  // effect.
  frames.step();
  EXPECT_EQ(platform::GameObject::Find("MessengerHelper"), nullptr);
}

TEST_F(BindListTest, BridgesTurnScriptFunctionsIntoHostCallbacks) {
  StartEnv();
  Run("function silent() end\nfunction root() return '/r/' end");
  // Each call fetches the function and converts it again, so the equality checks below compare
  // callbacks made separately.
  const auto provider = [&](const char* name) {
    return platform::ValueConvert<API::AssetRootProvider>::From(API::env()->Get(name));
  };
  EXPECT_EQ(provider("root")(), "/r/");
  EXPECT_EQ(provider("silent")(), std::nullopt) << "nothing returned reads as none, not the empty text";
  EXPECT_TRUE(provider("root") == provider("root")) << "the same function, the same callback";
  EXPECT_FALSE(provider("root") == provider("silent"));
}

}  // namespace
