#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "support/ScriptFixture.h"
#include "core/Configs.h"
#include "platform/engine/GameObject.h"
#include "script/KX_LuaGameStarter.h"
#include "script/YoTimer.h"

namespace {

using platform::GameObject;

// A host behaviour between script ones: it ends their run, and writes its
// turn into the scripts' trace.
class TraceWriter : public platform::GameBehaviour {
  PLATFORM_CLASS("Test.TraceWriter")

 public:
  void Update() override { API::env()->state().DoString("trace = trace .. 'H'", "=writer"); }
};

platform::Behaviour* disabledByScript = nullptr;
int DisableBehaviour(lua_State*) {
  disabledByScript->SetEnabled(false);
  return 0;
}

class BehaviourTest : public scripttest::ScriptFixture {
 protected:
  BehaviourTest() {
    KX_LuaGameStarter::RegisterTemplates();
    LuaYoTimer::TimerList.clear();
    YoTimer::gid = 0;
  }
  ~BehaviourTest() override { LuaYoTimer::TimerList.clear(); }

  void WriteGame(std::string_view source) { scripttest::WriteScript(data() / "lua" / "game.lua", source); }

  std::shared_ptr<KX_LuaGameStarter> StartGame() {
    auto prefab = platform::Resources::LoadTemplate(KX_LuaGameStarter::kTemplatePath);
    EXPECT_NE(prefab, nullptr);
    auto manager = platform::Object::Instantiate(*prefab);
    manager->SetName("GameManager");
    auto starter = manager->GetComponent<KX_LuaGameStarter>();
    for (int i = 0; i < 30 && !starter->Bound(); ++i) frames.step(0.03);
    EXPECT_TRUE(starter->Bound());
    return starter;
  }

  std::string Trace() { return API::env()->Get("trace").ToString(); }
};

// The entry script's table is bound to the starter: Start, then LangChange;
// Update and FixedUpdate only once opted in; the children are mapped.
TEST_F(BehaviourTest, TheEntryScriptIsBoundAndCalledByName) {
  WriteGame(R"(
    trace = ""
    local game = {}
    function game.Start() trace = trace .. "S" end
    function game.LangChange() trace = trace .. "L" end
    function game.Update() trace = trace .. "U" end
    function game.FixedUpdate() fixed = (fixed or 0) + 1 end
    return game)");
  auto starter = StartGame();
  EXPECT_EQ(Trace(), "SL");
  frames.step(0.03);
  EXPECT_EQ(Trace(), "SL") << "Update is opt-in";
  starter->usingUpdate = true;
  starter->SetUsingFixedUpdate(true);
  frames.steps(3, 0.03);
  EXPECT_EQ(Trace(), "SLUUU");
  EXPECT_GT(API::env()->Get("fixed").AsInt(), 0);
  EXPECT_EQ(starter->table->Get("this").AsObject<KX_LuaGameStarter>(), starter);
}

TEST_F(BehaviourTest, TheChildMapKeysPathsAndFirstPlainNames) {
  scripttest::WriteScript(data() / "lua" / "panel.lua", "return {}");
  API::assetRootProvider = API::AssetRootProvider([this] { return std::optional<std::string>(dataText()); });
  StartEnv();
  auto root = GameObject::Create("Root");
  auto a = root->CreateChild("A");
  auto ab = a->CreateChild("B");
  auto b = root->CreateChild("B");
  auto behaviour = root->AddComponent<KX_LuaBehaviour>();
  behaviour->DoFile("panel");
  ASSERT_TRUE(behaviour->Bound());
  EXPECT_EQ(behaviour->script, "panel.lua");
  EXPECT_EQ(behaviour->table->Get("A").AsObject<GameObject>(), a);
  EXPECT_EQ(behaviour->table->Get("A__B").AsObject<GameObject>(), ab);
  EXPECT_EQ(behaviour->table->Get("B").AsObject<GameObject>(), b) << "the top-level B is visited later";
}

TEST_F(BehaviourTest, FailuresAreLoggedAndMissingFunctionsSkipped) {
  scripttest::WriteScript(data() / "lua" / "bad.lua", R"(
    local t = {}
    function t.Start() error("boom") end
    function t.five() return 5 end
    return t)");
  scripttest::WriteScript(data() / "lua" / "none.lua", "local x = 1");
  API::assetRootProvider = API::AssetRootProvider([this] { return std::optional<std::string>(dataText()); });
  StartEnv();
  auto object = GameObject::Create("X");
  auto behaviour = object->AddComponent<LuaBehaviour>();
  behaviour->DoFile("none");
  EXPECT_FALSE(behaviour->Bound());
  log.Clear();
  behaviour->DoFile("bad");
  ASSERT_TRUE(behaviour->Bound());
  EXPECT_TRUE(log.Contains("boom")) << "Start's failure is logged";
  EXPECT_TRUE(log.Contains("\nLua (at "));
  behaviour->usingUpdate = true;
  log.Clear();
  frames.step();
  EXPECT_TRUE(log.lines().empty()) << "no Update: nothing each frame";
  EXPECT_EQ(behaviour->CallMethod("five", platform::ValueList{}).AsInt(), 5);
}

// SetEnv writes a dotted global or a key of the bound table (nothing while
// unbound); DestroyMe takes the behaviour's object away at the frame's end.
TEST_F(BehaviourTest, SetEnvAndDestroyMe) {
  scripttest::WriteScript(data() / "lua" / "plain.lua", R"(
    local t = {}
    function t.Die() t.this:DestroyMe() end
    function t.OnDestroy() gone = true end
    return t)");
  API::assetRootProvider = API::AssetRootProvider([this] { return std::optional<std::string>(dataText()); });
  StartEnv();
  Run("settings = { inner = {} }");
  auto object = GameObject::Create("Env");
  auto behaviour = object->AddComponent<LuaBehaviour>();
  behaviour->SetEnv("early", platform::Value(1), false);
  behaviour->DoFile("plain");
  ASSERT_TRUE(behaviour->Bound());
  EXPECT_TRUE(behaviour->table->Get("early").IsNull()) << "nothing was bound to receive it";
  behaviour->SetEnv("settings.inner.volume", platform::Value(7), true);
  behaviour->SetEnv("volume", platform::Value("table"), false);
  EXPECT_EQ(API::env()->Get("settings.inner.volume").AsInt(), 7);
  EXPECT_EQ(behaviour->table->Get("volume").AsText(), "table");
  EXPECT_TRUE(API::env()->Get("volume").IsNull()) << "a table key is no global";

  behaviour->CallMethod("Die");
  EXPECT_TRUE(object->IsAlive()) << "destruction waits for the end of the frame";
  frames.step();
  EXPECT_FALSE(object->IsAlive());
  EXPECT_TRUE(API::env()->Get("gone").AsBool()) << "OnDestroy ran";
}

// The script behaviours of one state run their Update together, and each
// keeps the rules of its own call: a failure is logged and the next one
// runs, a replaced Update is heard the next frame, an inherited one is
// found, one disabled by an earlier one's Update is not called, and a host
// behaviour between them keeps its place. FixedUpdate runs only while opted in.
TEST_F(BehaviourTest, ScriptBehavioursRunTogetherAndKeepTheirOwnRules) {
  StartEnv();
  lua_register(API::env()->state().handle(), "disable_f", &DisableBehaviour);
  Run("trace = ''");
  const std::vector<std::pair<const char*, const char*>> scripts = {
      {"a", "local t = {} function t.Update() trace = trace .. 'a'; if first then disable_f() end end return t"},
      {"b", "local t = {} function t.Update() trace = trace .. 'b'; error('b fails') end return t"},
      {"f", "local t = {} function t.Update() trace = trace .. 'f' end return t"},
      {"host", nullptr},
      {"c", "local t = {} function t.Update() trace = trace .. 'c'; t.Update = function() trace = trace .. 'd' end end "
            "return t"},
      {"e", "return setmetatable({}, {__index = {Update = function() trace = trace .. 'e' end}})"},
      {"g", "local t = {} function t.FixedUpdate() fixed = (fixed or 0) + 1 end "
            "function t.Update() trace = trace .. 'g' end return t"},
  };
  std::vector<std::shared_ptr<LuaBehaviour>> behaviours;
  for (const auto& [name, source] : scripts) {
    auto object = GameObject::Create(name);
    if (source == nullptr) {
      object->AddComponent<TraceWriter>();
      continue;
    }
    auto behaviour = object->AddComponent<LuaBehaviour>();
    behaviour->table = Run(source).first.AsObject<platform::LuaTable>();
    ASSERT_NE(behaviour->table, nullptr) << name;
    behaviour->table->Set("this", platform::Value(behaviour));
    behaviour->usingUpdate = true;
    if (std::string_view(name) == "f") disabledByScript = behaviour.get();
    behaviours.push_back(behaviour);
  }
  Run("first = true");
  log.Clear();
  frames.step(0.03);
  EXPECT_EQ(Trace(), "abHceg");
  EXPECT_TRUE(log.Contains("b fails"));
  EXPECT_TRUE(API::env()->Get("fixed").type() == platform::Value::Type::None) << "FixedUpdate is opt-in";

  Run("trace = ''; first = false");
  API::env()->Set("g", platform::Value(behaviours.back()->table));
  Run("g.this.usingFixedUpdate = true");
  EXPECT_TRUE(behaviours.back()->usingFixedUpdate());
  frames.step(0.03);
  EXPECT_EQ(Trace(), "abHdeg") << "c's new Update is heard, f stays off";
  EXPECT_GT(API::env()->Get("fixed").AsInt(), 0);
}

// Timers on the manual clock: 100 ms at 30 ms frames fires on the 4th frame;
// a counted one completes right after its last firing; the newest fires first.
TEST_F(BehaviourTest, TimersFireByFrameTimeAndComplete) {
  API::assetRootProvider = API::AssetRootProvider([this] { return std::optional<std::string>(dataText()); });
  StartEnv();
  Run(R"(
    fired = ""
    first = API.AddTimer(100, function(t) fired = fired .. "a" end)
    second = API.AddTimer(100, 2, function(t) fired = fired .. "b" end, nil, function(t) fired = fired .. "!" end))");
  EXPECT_EQ(API::env()->Get("first.id").AsInt(), 1);
  frames.steps(3, 0.03);
  EXPECT_EQ(API::env()->Get("fired").AsText(), "");
  frames.step(0.03);
  EXPECT_EQ(API::env()->Get("fired").AsText(), "ba");
  frames.steps(4, 0.03);
  EXPECT_EQ(API::env()->Get("fired").AsText(), "bab!a");
  EXPECT_EQ(LuaYoTimer::TimerList.size(), 1u);
  Run("API.KillTimer(first)");
  frames.step(0.03);
  EXPECT_TRUE(LuaYoTimer::TimerList.empty());
}

// ReStart: four frame ends, the old table's OnDestroy not called, the new
// game started; the old state's timers and listeners stay silent.
TEST_F(BehaviourTest, ReStartRunsTheEntryScriptAgainAndSilencesTheOld) {
  WriteGame(R"(
    runs = (runs or 0) + 1
    local game = {}
    function game.Start()
      API.AddTimer(0, function(t) ticks = (ticks or 0) + 1 end)
      API.AddListener("ComEvent::RESTART_TEST", function() heard = true end)
    end
    function game.OnDestroy() destroyed = true end
    return game)");
  auto starter = StartGame();
  auto oldEnv = API::env();
  starter->usingUpdate = true;
  starter->ReStart();
  starter->ReStart();
  EXPECT_TRUE(log.Contains("a restart is under way"));
  for (int i = 0; i < 40 && (API::lua == oldEnv || !starter->Bound()); ++i) frames.step(0.03);
  ASSERT_NE(API::lua, oldEnv);
  ASSERT_TRUE(starter->Bound());
  EXPECT_FALSE(oldEnv->IsAlive());
  EXPECT_TRUE(starter->usingUpdate);
  EXPECT_TRUE(API::env()->Get("destroyed").type() == platform::Value::Type::None);
  log.Clear();
  API::Broadcast("ComEvent::RESTART_TEST");
  frames.step(0.03);
  // Both games' listeners are still registered: the old one's call is inert.
  EXPECT_TRUE(API::env()->Get("heard").AsBool());
  EXPECT_GT(API::env()->Get("ticks").AsInt(), 0) << "the new game's timer runs";
}

}  // namespace

// Messages by name reach a script behaviour's table functions as they reach
// host components; a name the table lacks is no receiver.
TEST_F(BehaviourTest, MessagesByNameReachTheTableFunctionsOfScriptBehaviours) {
  scripttest::WriteScript(data() / "lua" / "answers.lua", R"lua(
    heard = ""
    local t = {}
    function t.OnLocalize(arg) heard = heard .. "L(" .. tostring(arg) .. ")" end
    function t.Beat() heard = heard .. "B" end
    return t)lua");
  API::assetRootProvider = API::AssetRootProvider([this] { return std::optional<std::string>(dataText()); });
  StartEnv();
  auto root = GameObject::Create("Root");
  root->AddComponent<LuaBehaviour>()->DoFile("answers");
  auto child = root->CreateChild("Child");
  auto behaviour = child->AddComponent<KX_LuaBehaviour>();
  behaviour->DoFile("answers");
  log.Clear();

  EXPECT_TRUE(child->SendMessage("OnLocalize", platform::Value("zh_CN")));
  EXPECT_TRUE(root->BroadcastMessage("OnLocalize", platform::Value(2)));
  EXPECT_FALSE(root->BroadcastMessage("Absent", {}, platform::SendMessageOptions::DontRequireReceiver));
  EXPECT_EQ(API::env()->Get("heard").ToString(), "L(zh_CN)L(2)L(2)");
  EXPECT_TRUE(log.lines().empty());

  behaviour->InvokeRepeating("Beat", 0.1f, 0.1f);
  frames.steps(3, 0.1);
  EXPECT_EQ(API::env()->Get("heard").ToString(), "L(zh_CN)L(2)L(2)BBB") << "due at 0.1, 0.2 and 0.3 s";
}
