/*
 * Checks which classes scripts can see: a fixed table of names is held against the app's bind list
 * and its class registry, and then the bound members are used from Lua. The Lua tests first call
 * StartEnv, then pass snippets to Run and compare what comes back with host values or text. Some
 * go the other way and read in C++ what a script has written, or call a script function through a
 * converted callback. Script and test share the host's statics and its message bus, so the order
 * of saving, changing and restoring matters.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "ScriptTestSupport.h"
#include "core/ComEvent.h"
#include "core/Callback.h"
#include "core/Configs.h"
#include "core/Messenger.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/LuaDelegate.h"
#include "platform/runtime/ValueConvert.h"
#include "app/ClassRegistration.h"
#include "script/LuaBindList.h"

namespace {

using platform::Value;

// The export list in its fixed order: the app's own classes by name, the
// package and platform classes by what they are.
struct Expected {
  // For an own class this is the text compared with the bind list. For the rest it is a
  // description, which can match a list entry only through RegisteredName.
  std::string_view name;
  bool own;
};
// Order is the contract here: the first test walks this table once, front to back. An entry added
// or dropped changes the 124 that test expects, and one more marked as own changes the 86.
const std::vector<Expected> kExportList{
    {"GameTypeScript", true},
    {"GUIOnClickEvent", true},
    {"GUIOnDownOrUpEvent", true},
    {"NetworkReachabilityScript", true},
    {"CANV_RootHelper", true},
    {"HallFloatChatMsg", true},
    {"DownloadGameResources", true},
    {"FixedTweenFunc", true},
    {"TweenFunc", true},
    {"API", true},
    {"DebugTools", true},
    {"LuaBehaviour", true},
    {"YoTimer", true},
    {"the platform's plain web client class", false},
    {"WebClientEx", true},
    {"EventListener", true},
    {"the second tween engine's ease-type enumeration", false},
    {"that engine's tween descriptor", false},
    {"that engine's rectangle type", false},
    {"that engine's static facade", false},
    {"FPComTools", true},
    {"FPDateUtils", true},
    {"FacebookPlugin", true},
    {"WGTools", true},
    {"GameItemInfo", true},
    {"NDataObject", true},
    {"ChatLogin", true},
    {"NChatMsg", true},
    {"NChatNotify", true},
    {"NChatOnlineList", true},
    {"NRoomInfo", true},
    {"NRoomList", true},
    {"NChatInfo", true},
    {"FPanelHelper", true},
    {"StringTools", true},
    {"ExternalInterface", true},
    {"MessengerHelper", true},
    {"Base", true},
    {"Configs", true},
    {"SoundsManager", true},
    {"UserData", true},
    {"DataUtil", true},
    {"NumberUtil", true},
    {"RuntimeImage", true},
    {"RouletteResultManager", true},
    {"RouletteTools", true},
    {"RouletteType", true},
    {"BallType", true},
    {"WheelSpeed", true},
    {"CellType", true},
    {"Track", true},
    {"TrackList", true},
    {"TrackListStore", true},
    {"Wheel", true},
    {"CameraHelperCanv", true},
    {"Clock", true},
    {"ComEvent", true},
    {"CDragOnCard", true},
    {"KX_API", true},
    {"_KX_API", true},
    {"KX_LuaBehaviour", true},
    {"KX_LuaGameStarter", true},
    {"KX_Utils", true},
    {"CardType", true},
    {"PokerUtil", true},
    {"PokerInfo", true},
    {"PokersInfo", true},
    {"Loom", true},
    {"LuaHelper", true},
    {"CircleShaderController", true},
    {"EventPenetrate", true},
    {"kx", true},
    {"KXEventPenetrate", true},
    {"UICutPageView", true},
    {"Util", true},
    {"GlimTouchUtil", true},
    {"GlimTouchHandler", true},
    {"KX_LuaTween", true},
    {"KX_Tween", true},
    {"EventTriggerListener", true},
    {"ScrollHelper", true},
    {"UUIEventListener", true},
    {"the rotation-mode enumeration of the tween engine behind KX_Tween", false},
    {"DererOzod.EaseType", true},
    {"DererOzod.InterfaceType", true},
    {"DererOzod.SelectGameType", true},
    {"DererOzod.IEaseType", true},
    {"LanguageManager", true},
    {"Vorno.Game.HallInfo", true},
    {"Vorno.Game.RoomInfo", true},
    {"a helper class of the HTTP client", false},
    {"the platform's list of texts", false},
    {"the platform's list of integers", false},
    {"the platform's text class", false},
    {"the HTTP client's request class", false},
    {"the HTTP client's method enumeration", false},
    {"the HTTP client's request-state enumeration", false},
    {"the social-network SDK's static facade", false},
    {"its mobile part", false},
    {"its access-token class", false},
    {"the push SDK's binding class", false},
    {"the install-attribution SDK's facade", false},
    {"its callback component", false},
    {"its in-app event name constants", false},
    {"its e-mail hashing enumeration", false},
    {"AFStart", true},
    {"the skeletal-animation runtime's armature component", false},
    {"its mesh buffer", false},
    {"its mesh combiner", false},
    {"its data record", false},
    {"its factory", false},
    {"its slot", false},
    {"its texture-atlas data", false},
    {"its canvas display", false},
    {"the ads SDK's base class", false},
    {"its Android class", false},
    {"its facade", false},
    {"its manager", false},
    {"its Android banner", false},
    {"its Android interstitial", false},
    {"its Android rewarded video", false},
    {"its binding class", false},
    {"its iPhone class", false},
    {"FluteEventListener", true},
};

class BindListTest : public scripttest::ScriptFixture {};

// What a described platform entry is registered under.
std::string_view RegisteredName(std::string_view entry) {
  // These two descriptions stand for classes that are registered under a real name, so they are
  // translated. Other entries come back unchanged; an untranslated description equals no class
  // name, and the order walk steps over it.
  if (entry == "the platform's plain web client class") return "WebClient";
  if (entry == "the rotation-mode enumeration of the tween engine behind KX_Tween") return "DererOzod.RotateMode";
  return entry;
}

TEST_F(BindListTest, TheListNamesRegisteredClassesInTheFixedOrder) {
  ASSERT_EQ(kExportList.size(), 124u);
  int own = 0;
  for (const Expected& expected : kExportList) own += expected.own ? 1 : 0;
  EXPECT_EQ(own, 86);

  // The app's list is the fixed list with the classes not built yet left out.
  const auto list = Lbind::BindCustom::GetBindList();
  // A subsequence check: next moves forward past entries that the bind list lacks and stops at a
  // match. A list of Clock, Wheel would stop at Clock, search for Wheel from there, run to 124 and
  // fail, because Wheel stands before Clock in the table.
  std::size_t next = 0;
  for (std::string_view name : list) {
    while (next < kExportList.size() && RegisteredName(kExportList[next].name) != name) ++next;
    EXPECT_LT(next, kExportList.size()) << name << " is out of order or not on the list";
  }
  EXPECT_TRUE(Lbind::BindCustom::Missing(platform::ClassRegistry::Global()).empty())
      << "the app's registrations hold every listed class";
  std::printf("export list: %zu of %zu entries built\n", list.size(), kExportList.size());
}

TEST_F(BindListTest, EveryListedClassIsVisibleAndOthersOnlyByLookup) {
  StartEnv();
  for (std::string_view name : Lbind::BindCustom::GetBindList()) {
    // The name is pasted into the source as it stands, so a dotted one is read as nested tables,
    // and the outer tables have to exist as well as the class.
    EXPECT_TRUE(Run("return type(" + std::string(name) + ") == 'table'").first.AsBool()) << name;
  }
  EXPECT_TRUE(Run("return type(GameTypeScript.GameType) == 'table'").first.AsBool()) << "nested enumerations come along";
  // Classes outside the list are reached by lookup only.
  EXPECT_TRUE(Run("return zu == nil and GetClass('zu.framework.data.DependencyObject') ~= nil").first.AsBool());
  EXPECT_TRUE(Run("return GetClass('NoSuchClass') == nil").first.AsBool());
}

TEST(BindListRegistry, TheAppsRegistrationsHoldEveryListedClass) {
  // A registry of its own shows what RegisterAllClasses does by itself: before the call every
  // listed name counts as missing, after it none does. The global registry could already hold
  // classes from elsewhere.
  platform::ClassRegistry fresh;
  EXPECT_EQ(Lbind::BindCustom::Missing(fresh).size(), Lbind::BindCustom::GetBindList().size());
  EXPECT_TRUE(app::RegisterAllClasses(fresh));
  EXPECT_TRUE(Lbind::BindCustom::Missing(fresh).empty());
}

TEST_F(BindListTest, ClassesShowTheirMembers) {
  StartEnv();
  const platform::LuaResult enums = Run(R"(
    return GameTypeScript.GameType.none, GameTypeScript.GameType.baccarat, GameTypeScript.GameType.blackjack,
           GameTypeScript.GameType.Slot, GameTypeScript.GameType.Roulett, HallFloatChatMsg.GameScene.game
  )");
  EXPECT_EQ(enums.values(), (platform::ValueList{Value(0), Value(9), Value(10), Value(17), Value(21), Value(1)}));

  for (const auto& [name, value] : ComEvent::All()) {
    EXPECT_EQ(Run("return ComEvent." + std::string(name)).first.AsText(), value) << name;
  }
  EXPECT_FALSE(API::env()->state().DoString("ComEvent.BASE = 'x'").ok) << "constants are read-only";

  // Configs holds static values that the script below overwrites, so three are copied first and
  // put back after the checks. Those checks are EXPECTs, which do not leave the test on failure,
  // so the restoring lines are still reached.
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
  // One without a value has to reach the script as nil. The script read it before writing, so the
  // comparison is with the saved copy and not with the static, which is "tablet" by now.
  EXPECT_EQ(values[0].IsNull(), !devicetype.has_value());
  EXPECT_EQ(values[1].AsText(), "other");
  EXPECT_EQ(values[2].AsText(), "avatar");
  EXPECT_EQ(Configs::mainLua, "other");
  EXPECT_EQ(Configs::devicetype, std::optional<std::string>("tablet"));
  EXPECT_EQ(Configs::GAME_ID, 3);
  Configs::mainLua = mainLua;
  Configs::devicetype = devicetype;
  Configs::GAME_ID = gameId;

  EXPECT_EQ(Run("return NumberUtil.formatAddDou('1234567')").first.AsText(), "1,234,567");
  EXPECT_EQ(Run("return StringTools.Format('{0}-{1}', 3, 'a')").first.AsText(), "3-a");
  EXPECT_EQ(Run("return kx.f('{0}-{1}', 3, 'a') .. kx.c(1, 'b', 2)").first.AsText(), "3-a1b2");
  // One list in place of the arguments, and numbers in their one text form.
  EXPECT_EQ(Run("return kx.f('{0}-{1}', {3, 'a'}) .. kx.c({1, 'b', 2})").first.AsText(), "3-a1b2");
  // 1e15 and 1e-5 take the exponent form while 100000 and 0.0001 do not. The exponent is signed
  // and has at least two digits, a whole float shows no decimal point, and 2^53 keeps its 16
  // digits.
  EXPECT_EQ(Run("return kx.c(100000.0, '|', 1e15, '|', 1e-5, '|', 0.0001, '|', 2^53)").first.AsText(),
            "100000|1E+15|1E-05|0.0001|9.007199254740992E+15");
  // All three inputs are exact ties in binary, and ties go away from zero: 2.5 to 3, 1.125 to
  // 1.13, 12.5 percent to 13. Rounding to the even digit would give 2, 1.12 and 12.
  EXPECT_EQ(Run("return kx.f('{0:F0} {1:F2} {2:P0}', 2.5, 1.125, 0.125)").first.AsText(), "3 1.13 13 %");
  // The chain yields its last operand only if the comparisons before it are true, so one string
  // checks four things: a nil text comes back as nil from three functions, and a space is escaped
  // as a plus.
  EXPECT_EQ(Run("return Util.urlDecode(nil) == nil and StringTools.urlDecode(nil) == nil and "
                "StringTools.EscapeURL(nil) == nil and StringTools.EscapeURL('a b')")
                .first.AsText(),
            "a+b");
  EXPECT_FALSE(API::env()->state().DoString("return Util.md5(nil)").ok) << "a missing text is an error here";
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
  // The first value shows identity, metatable included; fromObject replaces the stored 0 with 5;
  // ToString writes the class name, a colon and the content as JSON.
  EXPECT_EQ(record, (platform::ValueList{Value(true), Value(5), Value("zu.framework.data.DependencyObject:{\"t\":{\"a\":1}}")}));
  EXPECT_EQ(Run("return DataUtil.Hash('k', 1).k").first.AsInt(), 1);
  EXPECT_EQ(Run("return KX_API.GetTargetPlatform").first.AsText(), "android") << "KX_API sees API's members";
  EXPECT_EQ(Run("return Util.GetDataPath()").first.AsText(), dataText());
  // Three parts in one text: android, then b, which is what Uid keeps of a_b, then 1. Random
  // leaves out its upper bound, so the range from 1 to 2 has one possible result.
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
  API::env()->state().SetGlobal("helperObject", platform::Value(helper->GetComponent("MessengerHelper")));
  Run("helperObject:OnDisable()");
  Messenger::Broadcast("Tests.Event");
  EXPECT_EQ(calls, 0) << "the bus was emptied";
  Run("helperObject:OnApplicationQuit()");
  // The object is looked up after one more frame; the test asks that it is gone by then, not at
  // the moment of the call.
  frames.step();
  EXPECT_EQ(platform::GameObject::Find("MessengerHelper"), nullptr);
}

TEST_F(BindListTest, BridgesTurnScriptFunctionsIntoHostCallbacks) {
  StartEnv();
  Run("function silent() end\nfunction root() return '/r/' end");
  // A call fetches the global and converts it anew, so the equality checks below compare
  // separately built callbacks. They are equal by the script function behind them.
  const auto provider = [&](const char* name) {
    return platform::ValueConvert<API::AssetRootProvider>::From(API::env()->Get(name));
  };
  EXPECT_EQ(provider("root")(), "/r/");
  EXPECT_EQ(provider("silent")(), std::nullopt) << "nothing returned reads as none, not the empty text";
  EXPECT_TRUE(provider("root") == provider("root")) << "the same function, the same callback";
  EXPECT_FALSE(provider("root") == provider("silent"));
}

}  // namespace
