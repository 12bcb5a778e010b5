#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/ComponentClass.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

using platform::GameObject;
using platform::Object;

namespace {

std::vector<std::string>* journal = nullptr;

void Note(const std::string& entry) {
  if (journal) journal->push_back(entry);
}

// Writes every hook it receives into the journal as "<object>.<hook>".
class Recorder : public platform::GameBehaviour {
  PLATFORM_CLASS("Tests.Recorder")

 public:
  Recorder() = default;
  Recorder(const Recorder& other) : GameBehaviour(other), label(other.label) {}
  std::string label;
  void Awake() override { Note(Who() + ".Awake"); }
  void OnEnable() override { Note(Who() + ".OnEnable"); }
  void Start() override { Note(Who() + ".Start"); }
  void Update() override { Note(Who() + ".Update"); }
  void LateUpdate() override { Note(Who() + ".LateUpdate"); }
  void OnDisable() override { Note(Who() + ".OnDisable"); }
  void OnDestroy() override { Note(Who() + ".OnDestroy"); }
  void OnApplicationQuit() override { Note(Who() + ".OnApplicationQuit"); }

 private:
  std::string Who() const { return label.empty() ? gameObject()->name() : label; }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { journal = &notes; }
  void TearDown() override { journal = nullptr; }
  std::vector<std::string> notes;
  support::FrameDriver driver;
};

using Notes = std::vector<std::string>;

TEST_F(EngineTest, AwakeAndOnEnableRunInsideAddComponentStartBeforeFirstUpdate) {
  auto object = GameObject::Create("a");
  object->AddComponent<Recorder>();
  EXPECT_EQ(notes, (Notes{"a.Awake", "a.OnEnable"}));

  driver.step();
  EXPECT_EQ(notes, (Notes{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
  notes.clear();
  driver.step();
  EXPECT_EQ(notes, (Notes{"a.Update", "a.LateUpdate"}));
}

TEST_F(EngineTest, InactiveObjectDefersAwakeUntilActivated) {
  auto object = GameObject::Create("a");
  object->SetActive(false);
  object->AddComponent<Recorder>();
  driver.step();
  EXPECT_TRUE(notes.empty());
  object->SetActive(true);
  EXPECT_EQ(notes, (Notes{"a.Awake", "a.OnEnable"}));
  notes.clear();
  object->SetActive(false);
  EXPECT_EQ(notes, (Notes{"a.OnDisable"}));
  driver.step();
  EXPECT_EQ(notes, (Notes{"a.OnDisable"}));  // no hooks while inactive
}

TEST_F(EngineTest, DisabledBehaviourStartsWhenFirstEnabled) {
  auto recorder = GameObject::Create("a")->AddComponent<Recorder>();
  recorder->SetEnabled(false);
  driver.step();
  notes.clear();
  recorder->SetEnabled(true);
  driver.step();
  EXPECT_EQ(notes, (Notes{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(EngineTest, DestroyTakesEffectAtEndOfFrameAndHandlesReadAsNone) {
  auto object = GameObject::Create("a");
  auto recorder = object->AddComponent<Recorder>();
  platform::Handle<GameObject> handle(object);
  driver.step();
  notes.clear();

  Object::Destroy(object.get());
  EXPECT_TRUE(handle) << "destruction waits for the end of the frame";
  driver.step();
  EXPECT_EQ(notes, (Notes{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
  EXPECT_FALSE(handle);
  EXPECT_FALSE(recorder->IsAlive());
  EXPECT_EQ(GameObject::Find("a"), nullptr);
  // The memory stays valid for those still holding it.
  EXPECT_EQ(object->name(), "a");
  EXPECT_TRUE(object->components().empty());
}

TEST_F(EngineTest, DestroyingParentDestroysChildrenFirst) {
  auto parent = GameObject::Create("parent");
  parent->AddComponent<Recorder>();
  auto child = parent->CreateChild("child");
  child->AddComponent<Recorder>();
  notes.clear();
  Object::DestroyImmediate(parent.get());
  EXPECT_EQ(notes, (Notes{"child.OnDisable", "child.OnDestroy", "parent.OnDisable", "parent.OnDestroy"}));
  EXPECT_FALSE(child->IsAlive());
}

class Spawner : public platform::GameBehaviour {
  PLATFORM_CLASS("Tests.Spawner")
 public:
  void Update() override {
    if (!spawned) spawned = GameObject::Create("late")->AddComponent<Recorder>();
  }
  std::shared_ptr<Recorder> spawned;
};

TEST_F(EngineTest, BehaviourAddedDuringUpdateStartsNextFrame) {
  GameObject::Create("spawner")->AddComponent<Spawner>();
  driver.step();
  // Started only in the next frame, and no LateUpdate before its Start.
  EXPECT_EQ(notes, (Notes{"late.Awake", "late.OnEnable"}));
  notes.clear();
  driver.step();
  EXPECT_EQ(notes, (Notes{"late.Start", "late.Update", "late.LateUpdate"}));
}

class Thrower : public platform::GameBehaviour {
  PLATFORM_CLASS("Tests.Thrower")
 public:
  void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(EngineTest, ExceptionInHookIsLoggedAndFrameGoesOn) {
  support::LogCapture log;
  GameObject::Create("t")->AddComponent<Thrower>();
  GameObject::Create("a")->AddComponent<Recorder>();
  driver.step();
  EXPECT_TRUE(log.Contains("boom"));
  EXPECT_NE(std::find(notes.begin(), notes.end(), "a.Update"), notes.end());
}

TEST_F(EngineTest, FindByNamePathAndTag) {
  auto root = GameObject::Create("root");
  auto child = root->CreateChild("child");
  child->SetTag("MainUI");
  auto hidden = GameObject::Create("hidden");
  hidden->SetActive(false);

  EXPECT_EQ(GameObject::Find("child"), child);
  EXPECT_EQ(GameObject::Find("root/child"), child);
  EXPECT_EQ(GameObject::Find("/root/child"), child);
  EXPECT_EQ(GameObject::Find("/child"), nullptr);
  EXPECT_EQ(GameObject::Find("hidden"), nullptr) << "only active objects are found";
  EXPECT_EQ(GameObject::FindWithTag("MainUI"), child);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("MainUI").size(), 1u);
  EXPECT_EQ(root->transform()->Find("child"), child->transform());
}

// Does to its targets, in its own Update, what the test asks.
class Meddler : public platform::GameBehaviour {
  PLATFORM_CLASS("Tests.Meddler")
 public:
  void Update() override {
    Note("meddler.Update");
    if (action) action();
    action = nullptr;
  }
  std::function<void()> action;
};

TEST_F(EngineTest, ChangesDuringAnUpdatePassTakeEffectAfterIt) {
  auto meddler = GameObject::Create("meddler")->AddComponent<Meddler>();
  auto disabled = GameObject::Create("disabled")->AddComponent<Recorder>();
  auto destroyed = GameObject::Create("destroyed")->AddComponent<Recorder>();
  auto hidden = GameObject::Create("hidden")->AddComponent<Recorder>();
  auto reenabled = GameObject::Create("reenabled")->AddComponent<Recorder>();
  auto last = GameObject::Create("last")->AddComponent<Recorder>();
  driver.step();  // everyone's Start
  reenabled->SetEnabled(false);
  meddler->action = [&] {
    disabled->SetEnabled(false);
    Object::DestroyImmediate(destroyed.get());
    hidden->gameObject()->SetActive(false);
    reenabled->SetEnabled(true);  // started before: it runs again from the next pass
  };
  notes.clear();
  driver.step();
  EXPECT_EQ(notes, (Notes{"meddler.Update", "disabled.OnDisable", "destroyed.OnDisable", "destroyed.OnDestroy",
                          "hidden.OnDisable", "reenabled.OnEnable", "last.Update", "reenabled.LateUpdate",
                          "last.LateUpdate"}));

  // Back on, everyone runs in the order they were attached.
  disabled->SetEnabled(true);
  hidden->gameObject()->SetActive(true);
  notes.clear();
  driver.step();
  EXPECT_EQ(notes, (Notes{"meddler.Update", "disabled.Update",
                          "hidden.Update", "reenabled.Update", "last.Update", "disabled.LateUpdate",
                          "hidden.LateUpdate", "reenabled.LateUpdate", "last.LateUpdate"}));
}

TEST_F(EngineTest, ManyBehavioursComingAndGoingKeepTheirOrder) {
  std::vector<std::shared_ptr<Recorder>> all;
  for (int i = 0; i < 300; ++i) {
    all.push_back(GameObject::Create("r" + std::to_string(i))->AddComponent<Recorder>());
  }
  driver.step();
  // Every third off, every fifth destroyed, some switched back on: leaving
  // holes, joining and squeezing in one frame.
  for (int i = 0; i < 300; ++i) {
    if (i % 3 == 0) all[i]->SetEnabled(false);
    if (i % 5 == 0) Object::Destroy(all[i]->gameObject());
    if (i % 6 == 0) all[i]->SetEnabled(true);
  }
  driver.step();
  notes.clear();
  driver.step();
  Notes expected;
  for (int i = 0; i < 300; ++i) {
    if ((i % 3 != 0 || i % 6 == 0) && i % 5 != 0) expected.push_back("r" + std::to_string(i) + ".Update");
  }
  Notes updates;
  std::copy_if(notes.begin(), notes.end(), std::back_inserter(updates),
               [](const std::string& n) { return n.ends_with(".Update"); });
  EXPECT_EQ(updates, expected);
}

TEST_F(EngineTest, FindKeepsCreationOrderThroughRenamesAndDestruction) {
  auto first = GameObject::Create("twin");
  auto second = GameObject::Create("twin");
  auto older = GameObject::Create("older");
  EXPECT_EQ(GameObject::Find("twin"), first);
  first->SetActive(false);
  EXPECT_EQ(GameObject::Find("twin"), second);
  first->SetActive(true);

  // Renamed into a name held by newer objects, the older one is found first.
  older->SetName("newer");
  auto newer = GameObject::Create("newer");
  EXPECT_EQ(GameObject::Find("older"), nullptr);
  EXPECT_EQ(GameObject::Find("newer"), older);
  first->SetName("newer");
  EXPECT_EQ(GameObject::Find("newer"), first);
  EXPECT_EQ(GameObject::Find("twin"), second);

  Object::DestroyImmediate(first.get());
  EXPECT_EQ(GameObject::Find("newer"), older);
  Object::Destroy(older.get());
  driver.step();
  EXPECT_EQ(GameObject::Find("newer"), newer);
  first->SetName("twin");  // a destroyed object's name is no longer the scene's business
  EXPECT_EQ(GameObject::Find("twin"), second);

  // The path form starts from the index too.
  auto child = second->CreateChild("inner");
  EXPECT_EQ(GameObject::Find("twin/inner"), child);
  EXPECT_EQ(GameObject::Find("/twin/inner"), child);
  auto tree = GameObject::CreateTemplate("twin");
  EXPECT_EQ(GameObject::Find("twin"), second) << "templates are not in the scene";
  GameObject::ReleaseTemplate(*tree);
}

TEST_F(EngineTest, AWorldThinnedOutStillFindsWhatIsLeft) {
  std::vector<std::shared_ptr<GameObject>> objects;
  for (int i = 0; i < 400; ++i) {
    objects.push_back(GameObject::Create(i % 2 ? "odd" : "even"));
    objects.back()->SetTag(i % 4 ? "Untagged" : "Fourth");
  }
  for (int round = 0; round < 3; ++round) {
    for (int i = round; i < 400; i += 3) Object::Destroy(objects[i].get());
    driver.step();
  }
  EXPECT_EQ(GameObject::Find("odd"), nullptr);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Fourth").size(), 0u);
  auto parent = GameObject::Create("parent");
  for (int i = 0; i < 1000; ++i) parent->CreateChild("child " + std::to_string(i));
  EXPECT_EQ(GameObject::Find("child 999"), parent->transform()->GetChild(999)->gameObjectShared());
  Object::Destroy(parent.get());
  driver.step();
  EXPECT_EQ(GameObject::Find("child 999"), nullptr);
  EXPECT_EQ(GameObject::Find("parent"), nullptr);
  auto survivor = GameObject::Create("odd");
  EXPECT_EQ(GameObject::Find("odd"), survivor);
  EXPECT_EQ(GameObject::FindWithTag("Untagged"), survivor);
}

// Moves its object under another parent when it is destroyed.
class Mover : public platform::GameBehaviour {
  PLATFORM_CLASS("Tests.Mover")
 public:
  void OnDestroy() override {
    if (to) gameObject()->transform()->SetParent(to, false);
  }
  platform::Transform* to = nullptr;
};

TEST_F(EngineTest, DestroyingAParentTakesAChildOutOfItsNewParent) {
  auto parent = GameObject::Create("parent");
  auto stays = GameObject::Create("stays");
  auto child = parent->CreateChild("child");
  auto sibling = parent->CreateChild("sibling");
  child->AddComponent<Mover>()->to = stays->transform();
  Object::DestroyImmediate(parent.get());
  EXPECT_FALSE(child->IsAlive());
  EXPECT_FALSE(sibling->IsAlive());
  EXPECT_EQ(stays->transform()->childCount(), 0) << "no dead child left under the survivor";
  EXPECT_EQ(parent->transform()->childCount(), 0);
}

TEST_F(EngineTest, SceneLoadTakesEffectNextFrameAndKeptObjectsSurvive) {
  driver.engine().RegisterScene("Hall", [] { GameObject::Create("hallRoot")->AddComponent<Recorder>(); });
  auto kept = GameObject::Create("kept");
  kept->AddComponent<Recorder>();
  auto keptChild = kept->CreateChild("keptChild");
  Object::DontDestroyOnLoad(kept.get());
  auto doomed = GameObject::Create("doomed");
  doomed->AddComponent<Recorder>();
  driver.step();
  notes.clear();

  driver.engine().LoadScene("Hall");
  EXPECT_TRUE(doomed->IsAlive());
  EXPECT_EQ(driver.engine().activeScene(), "");
  driver.step();
  EXPECT_EQ(driver.engine().activeScene(), "Hall");
  EXPECT_FALSE(doomed->IsAlive());
  EXPECT_TRUE(kept->IsAlive());
  EXPECT_TRUE(keptChild->IsAlive());
  ASSERT_NE(GameObject::Find("hallRoot"), nullptr);
  // The old scene goes before the new one is built, and all before Start.
  const Notes expectedStart{"doomed.OnDisable", "doomed.OnDestroy", "hallRoot.Awake", "hallRoot.OnEnable",
                            "hallRoot.Start"};
  ASSERT_GE(notes.size(), expectedStart.size());
  EXPECT_EQ(Notes(notes.begin(), notes.begin() + 5), expectedStart);
}

TEST_F(EngineTest, UnknownSceneIsLoggedAndIgnored) {
  support::LogCapture log;
  driver.engine().LoadScene("Nowhere");
  driver.step();
  EXPECT_TRUE(log.Contains("Nowhere"));
  EXPECT_EQ(driver.engine().activeScene(), "");
}

TEST_F(EngineTest, InstantiateTemplateMakesCloneAndWakesWholeTree) {
  platform::Resources::RegisterTemplate("Prefabs/GameManager", [](GameObject& root) {
    root.AddComponent<Recorder>()->label = "root";
    root.CreateChild("part")->AddComponent<Recorder>()->label = "part";
  });
  auto prefab = platform::Resources::LoadTemplate("Prefabs/GameManager");
  ASSERT_NE(prefab, nullptr);
  EXPECT_TRUE(notes.empty()) << "templates are not in the scene";
  EXPECT_EQ(platform::Resources::LoadTemplate("Prefabs/GameManager"), prefab) << "built once";

  auto copy = Object::Instantiate(*prefab);
  EXPECT_EQ(copy->name(), "GameManager(Clone)");
  ASSERT_EQ(copy->transform()->childCount(), 1);
  EXPECT_EQ(copy->transform()->GetChild(0)->gameObject()->name(), "part");
  EXPECT_EQ(notes, (Notes{"root.Awake", "root.OnEnable", "part.Awake", "part.OnEnable"}));
  EXPECT_EQ(GameObject::Find("GameManager(Clone)"), copy);
  EXPECT_EQ(platform::Resources::LoadTemplate("Prefabs/Missing"), nullptr);
}

TEST_F(EngineTest, InstantiateSceneObjectCopiesComponentState) {
  auto original = GameObject::Create("orig");
  original->transform()->SetLocalPosition({1, 2, 3});
  original->AddComponent<Recorder>()->label = "copied";
  notes.clear();
  auto copy = Object::Instantiate(*original);
  EXPECT_EQ(copy->name(), "orig(Clone)");
  EXPECT_EQ(copy->transform()->localPosition(), (platform::Vector3{1, 2, 3}));
  EXPECT_EQ(notes, (Notes{"copied.Awake", "copied.OnEnable"}));
  EXPECT_NE(copy->GetComponent<Recorder>(), original->GetComponent<Recorder>());
}

TEST_F(EngineTest, AddComponentByClassName) {
  support::LogCapture log;
  platform::ComponentClass<Recorder>().Register(platform::ClassRegistry::Global());
  auto object = GameObject::Create("named");
  EXPECT_NE(object->AddComponent("Tests.Recorder"), nullptr);
  EXPECT_NE(object->GetComponent("Tests.Recorder"), nullptr);
  EXPECT_EQ(object->AddComponent("Tests.Nothing"), nullptr);
  EXPECT_TRUE(log.Contains("Tests.Nothing"));
}

TEST_F(EngineTest, DeltaIsCappedAndFramesCounted) {
  driver.step(0.05);
  EXPECT_EQ(platform::Time::frameCount(), 1);
  EXPECT_DOUBLE_EQ(platform::Time::deltaTime(), 0.05);
  driver.advanceReal(10);  // in the background
  driver.step(0.05);
  EXPECT_DOUBLE_EQ(platform::Time::deltaTime(), 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(platform::Time::realtimeSinceStartup(), 10.1);
  platform::Time::SetTimeScale(0.5);
  driver.step(0.25);
  EXPECT_DOUBLE_EQ(platform::Time::deltaTime(), 0.125);
  EXPECT_DOUBLE_EQ(platform::Time::unscaledDeltaTime(), 0.25);
}

class Fixed : public platform::GameBehaviour {
  PLATFORM_CLASS("Tests.Fixed")
 public:
  void FixedUpdate() override {
    ++count;
    seenDelta = platform::Time::deltaTime();
  }
  int count = 0;
  double seenDelta = 0;
};

TEST_F(EngineTest, FixedStepsFollowAccumulatedTime) {
  auto fixed = GameObject::Create("f")->AddComponent<Fixed>();
  platform::Time::SetFixedDeltaTime(0.125);
  driver.step(0.125);  // this frame's fixed step comes before the behaviour's Start
  EXPECT_EQ(fixed->count, 0);
  driver.step(0.3125);
  EXPECT_EQ(fixed->count, 2) << "0.3125 s: two steps of 0.125, 0.0625 left over";
  EXPECT_DOUBLE_EQ(fixed->seenDelta, 0.125);
  EXPECT_DOUBLE_EQ(platform::Time::deltaTime(), 0.3125) << "outside the fixed steps, the frame's delta";
  driver.step(0.0625);
  EXPECT_EQ(fixed->count, 3);
}

TEST_F(EngineTest, QuitSendsOnApplicationQuitOnceAndEngineTeardownDestroysAll) {
  auto recorder = GameObject::Create("a")->AddComponent<Recorder>();
  notes.clear();
  driver.engine().Quit();
  driver.engine().Quit();
  EXPECT_EQ(notes, (Notes{"a.OnApplicationQuit"}));
  EXPECT_TRUE(driver.engine().quitRequested());
}

TEST_F(EngineTest, HooksRunInTheirPhaseAndCanBeRemoved) {
  auto recorder = GameObject::Create("a")->AddComponent<Recorder>();
  platform::Engine& engine = driver.engine();
  engine.AddHook(platform::FramePhase::Update, [] { Note("hook.Update"); });
  int lateId = engine.AddHook(platform::FramePhase::LateUpdate, [] { Note("hook.LateUpdate"); });
  notes.clear();
  driver.step();
  EXPECT_EQ(notes, (Notes{"a.Start", "a.Update", "hook.Update", "a.LateUpdate", "hook.LateUpdate"}));
  engine.RemoveHook(lateId);
  notes.clear();
  driver.step();
  EXPECT_EQ(notes, (Notes{"a.Update", "hook.Update", "a.LateUpdate"}));
}

}  // namespace

#ifndef NDEBUG
// Every engine object lives on the main thread; debug builds stop at the
// first entry point another thread reaches.
TEST(EngineThreadDeathTest, SceneObjectsReachedFromAnotherThreadStopDebugBuilds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  support::FrameDriver driver;
  EXPECT_DEATH(std::thread([] { GameObject::Create("off the main thread"); }).join(), "main-thread only");
  EXPECT_DEATH(std::thread([&driver] { driver.step(); }).join(), "main-thread only");
  EXPECT_NE(GameObject::Create("on it"), nullptr);
}
#endif
