// Util's scene-object shortcuts, canvas helpers and UI-event hooks.

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Util.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/EventSystem.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/ScrollRect.h"
#include "platform/canvas/Slider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

namespace {

using platform::GameObject;
using platform::Value;
using Names = std::vector<std::string>;

// Notes its object's name when it is destroyed.
class Marker : public platform::GameBehaviour {
  PLATFORM_CLASS("Test.Marker")

 public:
  Names* destroyed = nullptr;
  void OnDestroy() override {
    if (destroyed != nullptr) destroyed->push_back(name());
  }
};

// A script function stand-in that keeps the arguments of every call.
class Calls : public platform::Callable {
 public:
  explicit Calls(std::string label = "") : label_(std::move(label)) {}
  std::string_view ClassName() const override { return "Test.Calls"; }
  Value Invoke(std::span<const Value> args) override {
    calls.emplace_back(args.begin(), args.end());
    if (order != nullptr) order->push_back(label_);
    return {};
  }
  std::vector<std::vector<Value>> calls;
  Names* order = nullptr;

 private:
  std::string label_;
};

class UtilSceneTest : public ::testing::Test {
 protected:
  static Value Function(const std::shared_ptr<Calls>& calls) {
    return Value(std::shared_ptr<platform::Callable>(calls));
  }

  support::FrameDriver driver;
  support::LogCapture log;
};

TEST_F(UtilSceneTest, ChildPeerAndGetFindDescendantsByPath) {
  auto root = GameObject::Create("root");
  auto a = root->CreateChild("a");
  auto b = a->CreateChild("b");
  auto c = root->CreateChild("c");
  auto marker = b->AddComponent<Marker>();

  EXPECT_EQ(Util::Child(root.get(), "a/b"), b);
  EXPECT_EQ(Util::Child(root->transform(), "a"), a);
  EXPECT_EQ(Util::Child(root.get(), "nope"), nullptr);
  EXPECT_EQ(Util::Peer(a.get(), "c"), c);
  EXPECT_EQ(Util::Peer(c->transform(), "a/b"), b);
  EXPECT_EQ(Util::Peer(a.get(), "zz"), nullptr);
  EXPECT_THROW(Util::Child(static_cast<GameObject*>(nullptr), "a"), std::invalid_argument);
  EXPECT_THROW(Util::Peer(static_cast<GameObject*>(nullptr), "a"), std::invalid_argument);
  EXPECT_THROW(Util::Peer(root.get(), "a"), std::invalid_argument);  // a root has no parent

  // The scripts' form: the descendant's first component, its transform.
  EXPECT_EQ(Util::Get(root.get(), "a/b").get(), b->transform());
  EXPECT_EQ(Util::Get<Marker>(root.get(), "a/b"), marker);
  EXPECT_EQ(Util::Get<Marker>(root->transform(), "a/b"), marker);
  EXPECT_EQ(Util::Get<Marker>(root.get(), "a"), nullptr);
  EXPECT_EQ(Util::Get<Marker>(root.get(), "zz"), nullptr);
  EXPECT_EQ(Util::Get<Marker>(static_cast<GameObject*>(nullptr), "a"), nullptr);
  EXPECT_EQ(Util::Get<Marker>(static_cast<platform::Transform*>(nullptr), "a"), nullptr);
  // Through any component: nothing is checked, so a missing child is an error.
  EXPECT_EQ(Util::Get<Marker>(static_cast<platform::Component*>(a->transform()), "b"), marker);
  EXPECT_THROW(Util::Get<Marker>(static_cast<platform::Component*>(a->transform()), "zz"), std::invalid_argument);
  EXPECT_THROW(Util::Get<Marker>(static_cast<platform::Component*>(nullptr), "b"), std::invalid_argument);
}

TEST_F(UtilSceneTest, AddReplacesEveryComponentOfTheTypeByTheEndOfTheFrame) {
  auto go = GameObject::Create("starter");
  go->AddComponent<Marker>();
  go->AddComponent<Marker>();
  auto fresh = Util::Add<Marker>(go.get());
  ASSERT_TRUE(fresh);
  driver.step();
  EXPECT_EQ(go->GetComponents<Marker>(), std::vector<std::shared_ptr<Marker>>{fresh});
  EXPECT_EQ(Util::Add<Marker>(nullptr), nullptr);
}

TEST_F(UtilSceneTest, ClearChildDestroysTheDirectChildrenFromTheLast) {
  Names destroyed;
  auto root = GameObject::Create("list");
  for (const char* name : {"first", "second", "third"}) {
    auto child = root->CreateChild(name);
    child->AddComponent<Marker>()->destroyed = &destroyed;
    child->CreateChild("inner");
  }
  auto empty = GameObject::Create("empty");
  Util::ClearChild(empty.get());
  Util::ClearChild(static_cast<platform::Transform*>(nullptr));
  Util::ClearChild(root->transform());
  driver.step();
  EXPECT_EQ(destroyed, (Names{"third", "second", "first"}));
  EXPECT_EQ(root->transform()->childCount(), 0);
  EXPECT_TRUE(root->IsAlive());
  EXPECT_TRUE(empty->IsAlive());
}

TEST_F(UtilSceneTest, CanvasPositionsAndRectangles) {
  platform::Screen::SetResolution(1280, 720);
  auto overlay = GameObject::Create("Canvas")->AddComponent<platform::Canvas>();
  EXPECT_EQ(Util::WorldToCanvasPos(overlay.get(), {640, 360, 5}), (platform::Vector2{0, 0}));
  EXPECT_EQ(Util::WorldToCanvasPos(overlay.get(), {0, 720, 0}), (platform::Vector2{-640, 360}));

  // A camera on the canvas's own object: the point is seen through it.
  auto object = GameObject::Create("CameraCanvas");
  auto viewed = object->AddComponent<platform::Canvas>();
  viewed->SetRenderMode(platform::RenderMode::ScreenSpaceCamera);
  object->AddComponent<platform::Camera>()->SetOrthographicSize(5);
  const platform::Vector2 seen = Util::WorldToCanvasPos(viewed.get(), {960, 720, 0});
  EXPECT_NEAR(seen.x, 320.0f / 360.0f * 5, 1e-4f);
  EXPECT_NEAR(seen.y, 5, 1e-4f);
  EXPECT_THROW(Util::WorldToCanvasPos(nullptr, {}), std::invalid_argument);

  auto rect = GameObject::Create("panel")->AddComponent<platform::RectTransform>();
  rect->SetSizeDelta({300, 120});
  Util::SetTrancformPos(rect.get(), 12, -8);
  EXPECT_EQ(Util::GetTrancformPos(rect.get()), (platform::Vector2{12, -8}));
  EXPECT_EQ(rect->transform()->localPosition(), (platform::Vector3{12, -8, 0}));
  EXPECT_EQ(Util::GetTrancformSize(rect.get()), (platform::Vector2{300, 120}));
  EXPECT_THROW(Util::GetTrancformPos(nullptr), std::invalid_argument);
  EXPECT_THROW(Util::SetTrancformPos(nullptr, 1, 2), std::invalid_argument);
}

TEST_F(UtilSceneTest, SceneFlagsFollowTheLastLoadedScene) {
  for (const char* name : {"login", "main", "fight", "other"}) platform::SceneManager::RegisterScene(name, [] {});
  struct Case {
    const char* scene;
    bool login, main, fight;
  };
  for (const Case& c : {Case{"login", true, false, false}, Case{"main", false, true, false},
                        Case{"fight", false, false, true}, Case{"other", false, false, false}}) {
    platform::SceneManager::LoadScene(c.scene);
    driver.step();
    EXPECT_EQ(Util::isLogin(), c.login) << c.scene;
    EXPECT_EQ(Util::isMain(), c.main) << c.scene;
    EXPECT_EQ(Util::isFight(), c.fight) << c.scene;
  }
}

TEST_F(UtilSceneTest, ButtonScrollAndSliderHooksCallTheirFunctionsInTheOrderHooked) {
  auto go = GameObject::Create("controls");
  auto button = go->AddComponent<platform::Button>();
  auto scroll = go->AddComponent<platform::ScrollRect>();
  auto slider = go->AddComponent<platform::Slider>();
  Names order;
  auto first = std::make_shared<Calls>("first");
  auto second = std::make_shared<Calls>("second");
  first->order = &order;
  second->order = &order;
  Util::AddBtnClick(go.get(), Function(first));
  Util::AddBtnClick(go.get(), Function(second));
  platform::EventSystem::Click(*go);
  EXPECT_EQ(order, (Names{"first", "second"}));
  ASSERT_EQ(first->calls.size(), 1u);
  ASSERT_EQ(first->calls[0].size(), 1u);
  EXPECT_EQ(first->calls[0][0].AsObject<GameObject>(), go);

  auto byObject = std::make_shared<Calls>();
  auto byPosition = std::make_shared<Calls>();
  Util::OnScrollValueChanged(go.get(), Function(byObject));
  Util::OnScrollValueChanged1(go.get(), Function(byPosition));
  scroll->SetNormalizedPosition({0.25f, 0.5f});
  ASSERT_EQ(byObject->calls.size(), 1u);
  EXPECT_EQ(byObject->calls[0][0].AsObject<GameObject>(), go);
  ASSERT_EQ(byPosition->calls.size(), 1u);
  const auto position = byPosition->calls[0][0].AsDict();
  ASSERT_TRUE(position);
  EXPECT_EQ(position->Get("x").AsDouble(), 0.25);
  EXPECT_EQ(position->Get("y").AsDouble(), 0.5);

  auto slid = std::make_shared<Calls>();
  Util::OnSlideValueChanged(go.get(), Function(slid));
  slider->SetValue(0.75f);
  ASSERT_EQ(slid->calls.size(), 1u);
  ASSERT_EQ(slid->calls[0].size(), 1u);
  EXPECT_EQ(slid->calls[0][0].AsObject<GameObject>(), go);
  EXPECT_TRUE(log.texts().empty());
}

TEST_F(UtilSceneTest, HooksOnAMissingObjectAreLoggedAndOnesWithoutTheControlAddNothing) {
  auto calls = std::make_shared<Calls>();
  Util::AddBtnClick(nullptr, Function(calls));
  Util::OnScrollValueChanged(nullptr, Function(calls));
  Util::OnScrollValueChanged1(nullptr, Function(calls));
  Util::OnSlideValueChanged(nullptr, Function(calls));
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 4u);
  for (const auto& line : lines) EXPECT_EQ(line.level, platform::LogLevel::Error);

  log.Clear();
  auto bare = GameObject::Create("bare");
  Util::AddBtnClick(bare.get(), Function(calls));
  Util::OnScrollValueChanged(bare.get(), Function(calls));
  Util::OnScrollValueChanged1(bare.get(), Function(calls));
  Util::OnSlideValueChanged(bare.get(), Function(calls));
  EXPECT_TRUE(log.texts().empty());
  EXPECT_EQ(bare->components().size(), 1u);  // still only its transform
  platform::EventSystem::Click(*bare);
  EXPECT_TRUE(calls->calls.empty());
}

TEST_F(UtilSceneTest, ClearMemoryDropsBuiltTemplatesAndTheDeviceHelpersAreQuiet) {
  int builds = 0;
  platform::Resources::RegisterTemplate("Prefabs/UtilSceneTest", [&](GameObject&) { ++builds; });
  platform::Resources::LoadTemplate("Prefabs/UtilSceneTest");
  platform::Resources::LoadTemplate("Prefabs/UtilSceneTest");
  EXPECT_EQ(builds, 1);
  Util::ClearMemory();
  platform::Resources::LoadTemplate("Prefabs/UtilSceneTest");
  EXPECT_EQ(builds, 2);

  Util::Vibrate();
  EXPECT_EQ(Util::IsWifi(), Util::NetAvailable());  // no carrier data on this machine
  EXPECT_TRUE(log.texts().empty());
}

}  // namespace
