/*
 * Calls LuaHelper from Lua chunks and checks what comes back or what happened to the host objects.
 * Tests hand objects to scripts as globals through Put, run chunks with Run, and read results from
 * the returned values or through Global; Fails runs chunks that must raise an error. Destruction
 * and scene loading are deferred, so those tests look once before and once after stepping frames.
 * LuaHelper's fields and the recorded sound calls are static and outlive a test, which is why they
 * are reset by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "support/ScriptFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/runtime/DelegateConvert.h"
#include "script/KX_LuaBehaviour.h"
#include "script/LuaHelper.h"
#include "platform/runtime/ClassBuilder.h"

namespace {

using platform::GameObject;
using platform::Value;
using platform::Vector3;

// The sound service sits in the shell, above this layer, and the helper
// reaches it by name: a stand-in registered under its name records the calls.
struct SoundsStandIn {
  // Static, so calls from an earlier test would still be here; clear it before recording.
  static inline std::vector<std::string> calls;
  // Has to run before a script switches the music, since the helper looks the class up by name in
  // the global registry at that point.
  static void Register() {
    platform::ClassBuilder<SoundsStandIn>("SoundsManager")
        .Static("PlayBackGround", [] { calls.emplace_back("PlayBackGround"); })
        .Static("StopMusic", [] { calls.emplace_back("StopMusic"); })
        .Register(platform::ClassRegistry::Global());
  }
};

// Starts the environment before each test body, so a chunk can run at once, and clears
// isLogoutLogin on both sides because one test sets that static from a script.
class LuaHelperTest : public scripttest::ScriptFixture {
 protected:
  LuaHelperTest() {
    StartEnv();
    LuaHelper::isLogoutLogin = false;
  }
  ~LuaHelperTest() override { LuaHelper::isLogoutLogin = false; }

  template <class T>
  void Put(const char* name, const std::shared_ptr<T>& object) {
    // The cast shares ownership, so the script's global and the test refer to the same object; T
    // has to derive from HostObject.
    API::env()->Set(name, Value(std::static_pointer_cast<platform::HostObject>(object)));
  }
  Value Global(const char* name) { return API::env()->Get(name); }
  // Runs a chunk that is expected to fail; its error message.
  std::string Fails(std::string_view code) {
    // The leading "=" makes Lua use "test" as the chunk name as it stands in messages. EXPECT is
    // used because a fatal ASSERT cannot stand in a function that returns a value.
    platform::LuaResult result = API::env()->state().DoString(code, "=test");
    EXPECT_FALSE(result.ok) << code;
    return result.error;
  }
};

// Compares each component within 1e-4, since composing rotations and parent scales leaves rounding
// errors.
void ExpectAt(Vector3 actual, Vector3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4) << what;
}

TEST_F(LuaHelperTest, TextsAreShortenedToADisplayWidth) {
  // Each ideograph takes three bytes in UTF-8 but counts as two columns, so the text is six wide.
  const std::string ideographs = "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97";  // three CJK ideographs
  struct Case {
    std::string text;
    int len;
    std::string expected;
  };
  // Text that fits is returned whole; otherwise three columns go to the dots and the rest is
  // filled with whole characters. "abcdef" at 4 leaves one column, giving "a...". The ideographs
  // at 5 leave two, enough for one of them, while at 4 the single column left holds none. Below
  // three the dots still come back whole, so the result may be wider than asked.
  const Case cases[] = {
      {"abc", 3, "abc"},
      {"abcdef", 4, "a..."},
      {ideographs, 6, ideographs},
      {ideographs, 5, "\xE4\xB8\xAD..."},
      {ideographs, 4, "..."},
      {"abcdef", 2, "..."},
      {"abcdef", 0, "..."},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    API::env()->Set("text", Value(c.text));
    EXPECT_EQ(Run("return LuaHelper.HandCharacter(text, " + std::to_string(c.len) + ")").first.AsText(), c.expected)
        << c.text << " at " << c.len;
  }
}

TEST_F(LuaHelperTest, AnglesBytesAndEscapes) {
  // The angle runs from the first point to the second, in degrees counted from the positive x
  // axis. Straight down gives -90 and not 270, and two equal points give 0.
  EXPECT_NEAR(Run("return LuaHelper.GetAngle(0, 0, 1, 1)").first.AsDouble(), 45, 1e-4);
  EXPECT_NEAR(Run("return LuaHelper.GetAngle(0, 0, -1, 0)").first.AsDouble(), 180, 1e-4);
  EXPECT_NEAR(Run("return LuaHelper.GetAngle(0, 0, 0, -1)").first.AsDouble(), -90, 1e-4);
  EXPECT_NEAR(Run("return LuaHelper.GetAngle(2, 2, 2, 2)").first.AsDouble(), 0, 1e-4);

  // A plus sign becomes a space, hex digits may be in either case, and the last three escapes join
  // into one UTF-8 character.
  EXPECT_EQ(Run("return LuaHelper.UnEscapeURL('a+b%2Fc%e4%b8%ad')").first.AsText(), "a b/c\xE4\xB8\xAD");
  EXPECT_TRUE(Run("return LuaHelper.GetUTF8String(LuaHelper.GetBytes('x\xE4\xB8\xADy')) == 'x\xE4\xB8\xADy'")
                  .first.AsBool());
  // The doubled backslash leaves Lua the decimal escape \255, a byte that never occurs in UTF-8.
  // The expected literal is split because "b" is a hex digit and would otherwise be read as part
  // of the escape before it.
  EXPECT_EQ(Run("return LuaHelper.GetUTF8String('a\\255b')").first.AsText(), "a\xEF\xBF\xBD" "b")
      << "a malformed byte reads as the replacement character";
}

TEST_F(LuaHelperTest, JsonObjectsBecomeHostTablesAndOtherValuesFail) {
  // Kept in a global so that the following chunks can read it.
  Run(R"(t = LuaHelper.GetHashTable('{"a": 1, "b": {"c": [true, "x", null]}, "n": null}'))");
  EXPECT_EQ(Run("return t.a").first.AsDouble(), 1.0);
  EXPECT_FALSE(Run("return math.type(t.a) == 'integer'").first.AsBool()) << "numbers are doubles";
  // Array elements are reached from index 1 as in a Lua table, and a null member reads as nil.
  EXPECT_TRUE(Run("return t.b.c[1] == true and t.b.c[2] == 'x' and t.n == nil").first.AsBool());

  // Valid JSON that is not an object raises a script error, whereas null and text that does not
  // parse quietly give nil, so callers have to handle both outcomes.
  EXPECT_NE(Fails("LuaHelper.GetHashTable('[1, 2]')").find("not an object"), std::string::npos);
  Fails("LuaHelper.GetHashTable('5')");
  EXPECT_TRUE(Run("return LuaHelper.GetHashTable('null') == nil").first.AsBool());
  EXPECT_TRUE(Run("return LuaHelper.GetHashTable('{broken') == nil").first.AsBool());
}

TEST_F(LuaHelperTest, ComponentsAreFoundByOwnClassNameOrByClassTable) {
  auto root = GameObject::Create("Root");
  auto hidden = root->CreateChild("Hidden");
  auto shown = root->CreateChild("Shown");
  auto deeper = shown->CreateChild("Deeper");
  auto onHidden = hidden->AddComponent<KX_LuaBehaviour>();
  auto onShown = shown->AddComponent<KX_LuaBehaviour>();
  auto onDeeper = deeper->AddComponent<KX_LuaBehaviour>();
  // Hidden comes before Shown among the children, so a search that did not pass over inactive
  // objects would return its component first.
  hidden->SetActive(false);
  Put("root", root);
  Put("shown", shown);
  Put("bare", GameObject::Create("Bare"));

  // Turns the script's result into a component pointer; a nil result compares equal to nullptr.
  auto object = [&](const char* code) { return Run(code).first.AsObject<platform::Component>(); };
  EXPECT_EQ(object("return LuaHelper.GetComponent(shown, 'KX_LuaBehaviour')"), onShown);
  EXPECT_EQ(object("return LuaHelper.GetComponent(bare, 'KX_LuaBehaviour')"), nullptr);
  // An unknown class name gives nil and not an error.
  EXPECT_EQ(object("return LuaHelper.GetComponent(shown, 'NoSuchClass')"), nullptr);
  EXPECT_EQ(object("return LuaHelper.GetComponent(shown, 'Engine.Transform')"), nullptr)
      << "engine classes are not found by name";
  EXPECT_EQ(object("return LuaHelper.GetComponent(shown, 'Transform')"), nullptr);
  EXPECT_EQ(object("return LuaHelper.GetComponent(nil, 'KX_LuaBehaviour')"), nullptr);
  // A class table: a base class finds the derived component, and engine classes are reachable.
  EXPECT_EQ(object("return LuaHelper.GetComponent(shown, LuaBehaviour)"), onShown);
  EXPECT_EQ(object("return LuaHelper.GetComponent(shown, GetClass('Engine.Transform'))").get(), shown->transform());
  EXPECT_EQ(object("return LuaHelper.GetComponent(shown, nil)"), nullptr);
  EXPECT_EQ(object("return LuaHelper.GetComponent(shown, {})"), nullptr) << "a plain table is no type";

  // Only the object's own components count: Deeper, a child of Shown, has one too. A nil object or
  // an unknown class gives nil instead of an empty list.
  EXPECT_EQ(Run("return #LuaHelper.GetComponents(shown, 'KX_LuaBehaviour')").first.AsInt(), 1);
  EXPECT_TRUE(Run("return LuaHelper.GetComponents(nil, 'KX_LuaBehaviour') == nil").first.AsBool());
  EXPECT_TRUE(Run("return LuaHelper.GetComponents(shown, 'NoSuchClass') == nil").first.AsBool());
  // Children: depth first, inactive descendants passed over.
  EXPECT_EQ(object("return LuaHelper.GetComponentInChildren(root, 'KX_LuaBehaviour')"), onShown);
  // The list follows the walk, Shown first and then Deeper, and Hidden's component is left out of
  // the count.
  Run("list = LuaHelper.GetComponentsInChildren(root, KX_LuaBehaviour)");
  EXPECT_EQ(Run("return #list").first.AsInt(), 2);
  EXPECT_EQ(object("return list[2]"), onDeeper);
  EXPECT_EQ(object("return LuaHelper.GetComponentInChildren(bare, 'KX_LuaBehaviour')"), nullptr);
  (void)onHidden;
}

TEST_F(LuaHelperTest, CopiesKeepTheirSourcesLocalOrWorldPlacement) {
  auto source = GameObject::Create("Source");
  source->transform()->SetLocalPosition({1, 2, 3});
  source->transform()->SetLocalEulerAngles({0, 0, 30});
  source->transform()->SetLocalScale({2, 2, 2});
  auto parent = GameObject::Create("Parent");
  // The offset and the scale of 3 keep local and world readings apart: local (1, 2, 3) under this
  // parent is (13, 6, 9) in the world.
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetLocalScale({3, 3, 3});
  Put("source", source);
  Put("parent", parent);

  auto copy = [&](const char* code) { return Run(code).first.AsObject<GameObject>(); };
  // A y of 0.000001 counts as no position at all, so a caller cannot use a zero vector to put the
  // copy at the parent's origin.
  auto nearZero = copy("return LuaHelper.InstantiateLocal(source, parent, {x = 0, y = 0.000001, z = 0})");
  ASSERT_NE(nearZero, nullptr);
  EXPECT_EQ(nearZero->transform()->parent(), parent->transform());
  ExpectAt(nearZero->transform()->localPosition(), {1, 2, 3}, "a near-zero pos means the source's own");
  auto placed = copy("return LuaHelper.InstantiateLocal(source, parent, {x = 0, y = 1, z = 0})");
  ExpectAt(placed->transform()->localPosition(), {0, 1, 0}, "pos in the parent's space");
  ExpectAt(placed->transform()->localScale(), {2, 2, 2}, "the source's local scale");
  ExpectAt(placed->transform()->localEulerAngles(), {0, 0, 30}, "the source's local rotation");
  // With a position table in the second place there is no parent, so the copy becomes a root
  // object and its local and world positions agree.
  auto rootCopy = copy("return LuaHelper.InstantiateLocal(source, {x = 4, y = 0, z = 0})");
  EXPECT_EQ(rootCopy->transform()->parent(), nullptr);
  ExpectAt(rootCopy->transform()->localPosition(), {4, 0, 0}, "pos without a parent");
  ExpectAt(copy("return LuaHelper.InstantiateLocal(source, parent)")->transform()->localPosition(), {1, 2, 3},
           "no pos");
  EXPECT_EQ(copy("return LuaHelper.Instantiate(source)")->name(), "Source(Clone)");

  // The global form keeps the world position, so the local one has to be derived: x becomes (1 -
  // 10) / 3 = -3. Only the local scale is carried over, so under this parent the copy appears at 2
  // * 3 = 6 in the world.
  auto global = copy("return LuaHelper.InstantiateGlobal(source, parent)");
  EXPECT_EQ(global->transform()->parent(), parent->transform());
  ExpectAt(global->transform()->position(), {1, 2, 3}, "where the source sits in the world");
  ExpectAt(global->transform()->localScale(), {2, 2, 2}, "the source's local scale");
  ExpectAt(global->transform()->eulerAngles(), {0, 0, 30}, "the source's world rotation");

  EXPECT_NE(Fails("LuaHelper.InstantiateLocal(nil)").find("missing"), std::string::npos);
}

TEST_F(LuaHelperTest, ReparentingKeepsTheLocalPlacement) {
  auto child = GameObject::Create("Child");
  child->transform()->SetLocalPosition({1, 0, 0});
  auto parent = GameObject::Create("Parent");
  parent->transform()->SetPosition({5, 5, 5});
  Put("child", child);
  Put("parent", parent);
  // The local x of 1 is kept and now counts from the parent's 5, so the child moves from 1 to 6 in
  // the world.
  Run("LuaHelper.SetParent(child, parent)");
  EXPECT_EQ(child->transform()->parent(), parent->transform());
  ExpectAt(child->transform()->localPosition(), {1, 0, 0}, "local position kept");
  ExpectAt(child->transform()->position(), {6, 5, 5}, "world placement follows the parent");
  // A nil parent raises an error; it does not detach the child.
  Fails("LuaHelper.SetParent(child, nil)");
}

TEST_F(LuaHelperTest, ChildrenAreWalkedFoundAndCleared) {
  auto parent = GameObject::Create("Parent");
  auto first = parent->CreateChild("first");
  auto second = parent->CreateChild("second");
  auto third = parent->CreateChild("third");
  third->CreateChild("leaf");
  Put("parent", parent);

  // The callback stores the child and its index before it may fail, so all three calls add two
  // entries each and the list reaches six even though the second call raises.
  Run(R"(
    seen = {}
    LuaHelper.ForeachChild(parent, function(i, child)
      seen[#seen + 1] = child
      seen[#seen + 1] = i
      if i == 1 then error("boom") end
    end))");
  EXPECT_EQ(Run("return #seen").first.AsInt(), 6) << "an error in one call does not stop the walk";
  EXPECT_EQ(Run("return seen[1]").first.AsObject<GameObject>(), first);
  // Entries 3 and 4 belong to the second child. Its index is 1 because the helper counts children
  // from 0, while the Lua list starts at 1.
  EXPECT_EQ(Run("return seen[4]").first.AsInt(), 1);
  EXPECT_TRUE(Run("return math.type(seen[2]) == 'integer' and seen[2] == 0").first.AsBool());
  EXPECT_EQ(Run("return seen[5]").first.AsObject<GameObject>(), third);
  EXPECT_TRUE(log.Contains("boom"));

  // Direct children only, so "leaf" is not counted, and the elements are transforms, unlike the
  // game objects that ForeachChild passes.
  Run("all = LuaHelper.GetAllChild(parent)");
  EXPECT_EQ(Run("return #all").first.AsInt(), 3);
  EXPECT_EQ(Run("return all[2]").first.AsObject<platform::Transform>().get(), second->transform());
  // A slash in the name steps down a level; a path that matches nothing gives nil.
  EXPECT_EQ(Run("return LuaHelper.FindChild(parent, 'third/leaf')").first.AsObject<GameObject>()->name(), "leaf");
  EXPECT_TRUE(Run("return LuaHelper.FindChild(parent, 'nobody') == nil").first.AsBool());
  EXPECT_EQ(Run("return LuaHelper.Find('Parent/second')").first.AsObject<GameObject>(), second);
  second->SetTag("Helper");
  EXPECT_EQ(Run("return LuaHelper.FindWithTag('Helper')").first.AsObject<GameObject>(), second);

  // Cleared so that the count covers just the next call, where a nil parent is reported in the
  // log.
  log.Clear();
  Run("LuaHelper.DestroyChild(nil)");
  EXPECT_EQ(log.Count("parentObj is Null!"), 1);
  Run("LuaHelper.DestroyChild(parent)");
  EXPECT_TRUE(Run("return LuaHelper.checkGameObject(seen[1])").first.AsBool()) << "destroyed at the frame's end";
  frames.step();
  EXPECT_EQ(parent->transform()->childCount(), 0);
  // The script still holds a reference to the destroyed child, so checkGameObject has to test
  // whether the object is alive and not merely whether it is nil.
  EXPECT_FALSE(Run("return LuaHelper.checkGameObject(seen[1])").first.AsBool());
  EXPECT_FALSE(Run("return LuaHelper.checkGameObject(nil)").first.AsBool());
  EXPECT_TRUE(Run("return LuaHelper.checkGameObject(parent)").first.AsBool());
}

TEST_F(LuaHelperTest, DestroyWaitsItsGameTimeAndImmediateDoesNot) {
  auto later = GameObject::Create("Later");
  auto now = GameObject::Create("Now");
  Put("later", later);
  Put("now", now);
  Run("LuaHelper.Destroy(later, 1.0)");
  // Copied after the destruction was scheduled, to show that the pending timer does not pass to
  // the copy.
  Put("spare", platform::Object::Instantiate(*later));
  // Five steps of 0.1 reach 0.5 seconds, short of the delay of 1.0; ten more reach 1.5 and pass
  // it.
  frames.steps(5, 0.1);
  EXPECT_TRUE(later->IsAlive());
  frames.steps(10, 0.1);
  EXPECT_FALSE(later->IsAlive());
  EXPECT_TRUE(Run("return LuaHelper.checkGameObject(spare)").first.AsBool()) << "a copy is not scheduled";

  Run("LuaHelper.DestroyImmediate(now, false)");
  // No frame is stepped in between. The shared pointer stays usable after destruction, which is
  // what lets the test ask it.
  EXPECT_FALSE(now->IsAlive());

  // A template is a loaded asset: kept unless its destruction is allowed.
  auto asset = GameObject::CreateTemplate("Asset");
  // The part is a child inside the template, so destroying it concerns the whole asset: refused
  // without the second argument, and with it the root goes too.
  auto part = asset->CreateChild("Part");
  Put("part", part);
  log.Clear();
  Run("LuaHelper.DestroyImmediate(part)");
  EXPECT_TRUE(part->IsAlive());
  EXPECT_TRUE(log.Contains("Destroying assets is not permitted"));
  Run("LuaHelper.DestroyImmediate(part, true)");
  EXPECT_FALSE(asset->IsAlive()) << "the whole template goes";
  EXPECT_FALSE(part->IsAlive());
}

TEST_F(LuaHelperTest, ScriptTablesAreBoundReachedAndCalled) {
  scripttest::WriteScript(data() / "lua" / "panel.lua", R"(
    local panel = {}
    function panel.Greet(a, b) greeted = a .. b end
    return panel)");
  // The lambda captures the fixture, so this provider is valid only while the test object exists.
  API::assetRootProvider = API::AssetRootProvider([this] { return std::optional<std::string>(dataText()); });
  auto go = GameObject::Create("Panel");
  Put("go", go);

  log.Clear();
  // Even without a behaviour the call returns the object it was given and only logs the failure,
  // so a script cannot tell success from the result.
  EXPECT_EQ(Run("return LuaHelper.callMethod(go, 'Greet', {'a', 'b'})").first.AsObject<GameObject>(), go);
  EXPECT_EQ(log.Count("Panel上不存在KX_LuaBehaviour,调用Greet失败"), 1);
  EXPECT_TRUE(Run("return LuaHelper.getLuaTable(go) == nil").first.AsBool());
  EXPECT_EQ(log.Count("Panel上不存在KX_LuaBehaviour,获取LuaTable失败"), 1);

  // Binding returns the script's own table, the same one getLuaTable hands out afterwards.
  Run("bound = LuaHelper.bindingLua(go, 'panel')");
  ASSERT_NE(go->GetComponent<KX_LuaBehaviour>(), nullptr) << "the behaviour is added first";
  EXPECT_TRUE(Run("return type(bound.Greet) == 'function' and LuaHelper.getLuaTable(go) == bound").first.AsBool());
  // The list is spread into separate arguments, 'x' to a and 'y' to b, and Greet leaves "xy" in a
  // global where the host can read it.
  EXPECT_EQ(Run("return LuaHelper.callMethod(go, 'Greet', {'x', 'y'})").first.AsObject<GameObject>(), go);
  EXPECT_EQ(Global("greeted").AsText(), "xy");
  Run("LuaHelper.callMethod(go, 'Missing', {})");  // nothing to call
}

TEST_F(LuaHelperTest, BridgesTurnScriptFunctionsIntoHostCallbacks) {
  auto button = GameObject::Create("Button");
  Run(R"(
    calls = 0
    action = LuaHelper.Action(function() calls = calls + 1 end)
    uaction = LuaHelper.UAction(function() calls = calls + 10 end)
    clicked = LuaHelper.VoidDelegate(function(go) clickedOn = go; error("after the click") end))");
  // Each bridged value is converted back to a typed host callback and called at once. One adds 1
  // and the other 10, so a sum of 11 means that each ran exactly once.
  platform::ValueConvert<LuaHelper::Action>::From(Global("action"))();
  platform::ValueConvert<LuaHelper::UAction>::From(Global("uaction"))();
  EXPECT_EQ(Global("calls").AsInt(), 11);

  const LuaHelper::VoidDelegate clicked = platform::ValueConvert<LuaHelper::VoidDelegate>::From(Global("clicked"));
  EXPECT_NO_THROW(clicked(button.get())) << "a failing script function is logged, not thrown";
  // The script stores the object before it raises, so the assignment stands although the call
  // failed.
  EXPECT_EQ(Global("clickedOn").AsObject<GameObject>(), button);
  EXPECT_TRUE(log.Contains("after the click"));
}

TEST_F(LuaHelperTest, SharedFieldsMusicScenesAndTraces) {
  Run("LuaHelper.isLogoutLogin = true; LuaHelper.TPlayer_nickName = 'nick'");
  EXPECT_TRUE(LuaHelper::isLogoutLogin);
  EXPECT_EQ(LuaHelper::TPlayer_nickName, "nick");
  // The field is static, so the text would otherwise carry over into later tests.
  LuaHelper::TPlayer_nickName.clear();
  EXPECT_FALSE(Run("return LuaHelper.TPlayer_isDismiss").first.AsBool());
  // The qualified names work without a using call; 21 + 1 = 22.
  EXPECT_EQ(Run("return DererOzod.SelectGameType.Roulett + DererOzod.InterfaceType.second").first.AsInt(), 22);

  SoundsStandIn::Register();
  SoundsStandIn::calls.clear();
  Run("LuaHelper.SetBackGround(true) LuaHelper.SetBackGround(false)");
  EXPECT_EQ(SoundsStandIn::calls, (std::vector<std::string>{"PlayBackGround", "StopMusic"}));

  bool built = false;
  // Loading only queues the scene: the builder runs during the next frame step, while the local it
  // captures is still in scope.
  platform::SceneManager::RegisterScene("HelperScene", [&built] { built = true; });
  Run("LuaHelper.Application_LoadLevel('HelperScene')");
  EXPECT_FALSE(built);
  frames.step();
  EXPECT_TRUE(built);
  EXPECT_EQ(platform::SceneManager::GetActiveSceneName(), "HelperScene");

  log.Clear();
  // Each entry is logged as key, comma and value. Lua does not fix the order of string keys, so
  // the lines are counted one by one and not compared in sequence.
  Run("LuaHelper.tracePrefabs({first = 'a', second = 2})");
  EXPECT_EQ(log.Count("first,a"), 1);
  EXPECT_EQ(log.Count("second,2"), 1);
  Run("LuaHelper.ToPauseGame()");
}

}  // namespace
