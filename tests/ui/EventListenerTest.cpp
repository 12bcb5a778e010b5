#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Util.h"
#include "core/kx.h"
#include "platform/canvas/EventSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Value.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"
#include "ui/EventListener.h"
#include "ui/GifTexture.h"
#include "script/LuaHelper.h"
#include "ui/UiClasses.h"

namespace {

// The event adapter's delegate list takes the script helper's callbacks as they are.
static_assert(std::is_same_v<EventListener::VoidDelegate::Target, LuaHelper::VoidDelegate>);

using platform::EventSystem;
using platform::GameObject;
using Calls = std::vector<std::string>;

// A script function stand-in: notes its label each time it is called.
class Note : public platform::Callable {
 public:
  Note(Calls& calls, std::string label) : calls_(calls), label_(std::move(label)) {}
  std::string_view ClassName() const override { return "Test.Note"; }
  platform::Value Invoke(std::span<const platform::Value> args) override {
    calls_.push_back(label_ + "(" + std::to_string(args.size()) + ")");
    return {};
  }

 private:
  Calls& calls_;
  std::string label_;
};

class EventListenerTest : public ::testing::Test {
 protected:
  // Code below the screens finds the adapter and the GIF player by name.
  void SetUp() override { RegisterUiClasses(platform::ClassRegistry::Global()); }
  platform::Value Function(std::string label) {
    return platform::Value(std::shared_ptr<platform::Callable>(std::make_shared<Note>(calls, std::move(label))));
  }
  EventListener::VoidDelegate::Target Record(std::string label) {
    return EventListener::VoidDelegate::Target(
        [this, label](GameObject* go) { calls.push_back(label + " " + go->name()); });
  }

  support::FrameDriver driver;
  support::LogCapture log;
  Calls calls;
};

TEST_F(EventListenerTest, GetAddsTheAdapterOnceAndClickAndItsDirectCallsFireTheirDelegatesWithTheObject) {
  auto go = GameObject::Create("badge");
  auto listener = EventListener::Get(go.get());
  ASSERT_TRUE(listener);
  EXPECT_EQ(EventListener::Get(go.get()), listener);
  EXPECT_EQ(go->GetComponents<EventListener>().size(), 1u);
  EXPECT_THROW(EventListener::Get(nullptr), std::invalid_argument);

  listener->onClick.Add(Record("click"));
  listener->onClick.Add(Record("click again"));
  listener->onDown.Add(Record("down"));
  listener->onUp.Add(Record("up"));
  listener->onEnter.Add(Record("enter"));
  listener->onExit.Add(Record("exit"));
  listener->onSelect.Add(Record("select"));
  listener->onUpdateSelect.Add(Record("update"));

  auto child = go->CreateChild("icon");
  EventSystem::Click(*child);  // reaches the adapter of the parent, which names its own object
  // The event system reaches nothing else of it.
  EventSystem::Down(*go);
  EventSystem::Up(*go);
  EventSystem::Enter(*go);
  EventSystem::Exit(*go);
  EventSystem::SetSelectedGameObject(go.get());
  EventSystem::UpdateSelected();
  EXPECT_EQ(calls, (Calls{"click badge", "click again badge"}));
  listener->OnPointerDown(nullptr);
  listener->OnPointerUp(nullptr);
  listener->OnPointerEnter(nullptr);
  listener->OnPointerExit(nullptr);
  listener->OnSelect(nullptr);
  EXPECT_EQ(calls, (Calls{"click badge", "click again badge", "down badge", "up badge", "enter badge", "exit badge",
                          "select badge"}));
}

TEST_F(EventListenerTest, AddClickAddsTheAdapterWhenMissingAndEveryHookedFunctionRunsInOrder) {
  auto go = GameObject::Create("play");
  Util::AddClick(go.get(), Function("first"));
  ASSERT_EQ(go->GetComponents<EventListener>().size(), 1u);
  Util::AddClick(go.get(), Function("second"));
  EXPECT_EQ(go->GetComponents<EventListener>().size(), 1u);

  EventSystem::Click(*go);
  EventSystem::Click(*go);
  EXPECT_EQ(calls, (Calls{"first(0)", "second(0)", "first(0)", "second(0)"}));
  EXPECT_THROW(Util::AddClick(nullptr, Function("none")), std::invalid_argument);
}

TEST_F(EventListenerTest, AHookedValueThatIsNotAFunctionFailsWhenTheClickComes) {
  auto go = GameObject::Create("broken");
  Util::AddClick(go.get(), platform::Value("not a function"));
  Util::AddClick(go.get(), Function("later"));
  EXPECT_TRUE(log.texts().empty());
  EventSystem::Click(*go);
  EXPECT_TRUE(log.Contains("the handler is not a function"));
  EXPECT_TRUE(calls.empty());  // the delegate stopped at the failing handler
}

TEST_F(EventListenerTest, TheGifPlayerIsFoundByItsClassName) {
  auto go = GameObject::Create("gif");
  EXPECT_EQ(kx::GetGifTexture(go.get()), nullptr);
  auto gif = go->AddComponent("GifTexture");
  ASSERT_TRUE(gif);
  EXPECT_EQ(kx::GetGifTexture(go.get()), gif);
  EXPECT_TRUE(std::dynamic_pointer_cast<GifTexture>(gif));
}

}  // namespace
