/*
 * Calls the event system directly, without pointer input or ray casts, and checks who receives
 * what. Recorder components append a line for each event to the fixture's shared list, so one
 * comparison covers both the receivers and their order. The tests cover bubbling to parents,
 * handlers that throw, inactive and disabled receivers, the lifetime of event data, and the
 * selection, which EventSystem keeps as static state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/canvas/EventInterfaces.h"
#include "platform/canvas/EventSystem.h"
#include "platform/engine/GameObject.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

namespace platform {
namespace {

using Calls = std::vector<std::string>;

// Writes down every event it gets, as "<object> <event>".
class Recorder : public GameBehaviour,
                 public IPointerClickHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public ISelectHandler,
                 public IDeselectHandler,
                 public IUpdateSelectedHandler {
  PLATFORM_CLASS("Test.Recorder")

 public:
  // Has to be set before the first event arrives, as the handlers use it unchecked; the fixture's
  // Listen does so.
  Calls* calls = nullptr;
  bool throwOnClick = false;
  std::function<void(PointerEventData&)> onClick;

  void OnPointerClick(PointerEventData& data) override {
    // Noted before anything else, so a click is on record even when the handler then throws or
    // destroys its object.
    Note("click", data);
    if (throwOnClick) throw std::runtime_error("boom");
    if (onClick) onClick(data);
  }
  void OnPointerDown(PointerEventData& data) override { Note("down", data); }
  void OnPointerUp(PointerEventData& data) override { Note("up", data); }
  void OnPointerEnter(PointerEventData& data) override { Note("enter", data); }
  void OnPointerExit(PointerEventData& data) override { Note("exit", data); }
  void OnSelect(BaseEventData&) override { calls->push_back(name() + " select"); }
  void OnDeselect(BaseEventData&) override { calls->push_back(name() + " deselect"); }
  void OnUpdateSelected(BaseEventData&) override { calls->push_back(name() + " update"); }

 private:
  // Adds " pressed" when the event data names this very object as the pressed one, which lets the
  // expected lists check pointerPress along with the order of calls.
  void Note(const std::string& event, const PointerEventData& data) {
    calls->push_back(name() + " " + event + (data.pointerPress == gameObject() ? " pressed" : ""));
  }
};

class EventSystemTest : public ::testing::Test {
 protected:
  std::shared_ptr<Recorder> Listen(GameObject& go) {
    auto recorder = go.AddComponent<Recorder>();
    recorder->calls = &calls;
    return recorder;
  }

  support::FrameDriver driver;
  support::LogCapture log;
  Calls calls;
};

TEST_F(EventSystemTest, PressesGoToTheNearestHandlerAndHoverGoesToEveryParent) {
  auto root = GameObject::Create("root");
  auto middle = root->CreateChild("middle");
  auto leaf = middle->CreateChild("leaf");
  Listen(*root);
  Listen(*middle);

  // The leaf has no handler, so the click climbs to the middle object and stops there: the root
  // has a handler too, but gets no click.
  EXPECT_EQ(EventSystem::Click(*leaf), middle.get());
  EXPECT_EQ(EventSystem::Down(*leaf), middle.get());
  EXPECT_EQ(EventSystem::Up(*root), root.get());
  // Enter and exit return how many objects were told. From the leaf that is 2, the middle object
  // and the root, nearest first, as the leaf itself has no handler.
  EXPECT_EQ(EventSystem::Enter(*leaf), 2);
  EXPECT_EQ(EventSystem::Exit(*middle), 2);
  EXPECT_EQ(calls, (Calls{"middle click pressed", "middle down pressed", "root up pressed", "middle enter",
                          "root enter", "middle exit", "root exit"}));

  auto lone = GameObject::Create("lone");
  EXPECT_EQ(EventSystem::Click(*lone), nullptr);
}

TEST_F(EventSystemTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
  auto go = GameObject::Create("button");
  // Two recorders sit on the same object and only the first throws. The second line in the list
  // shows that the exception did not end the delivery.
  Listen(*go)->throwOnClick = true;
  Listen(*go);
  EXPECT_EQ(EventSystem::Click(*go), go.get());
  EXPECT_EQ(calls, (Calls{"button click pressed", "button click pressed"}));
  EXPECT_TRUE(log.Has("Exception in the pointer click handler of 'button': boom"));
}

TEST_F(EventSystemTest, InactiveObjectsAndDisabledHandlersGetNothing) {
  auto root = GameObject::Create("root");
  auto leaf = root->CreateChild("leaf");
  Listen(*root);
  auto own = Listen(*leaf);
  own->SetEnabled(false);
  EXPECT_EQ(EventSystem::Click(*leaf), root.get());  // passes over the disabled one
  // The leaf and its handler keep their own flags; an inactive parent is enough to shut off the
  // whole branch.
  root->SetActive(false);
  EXPECT_EQ(EventSystem::Click(*leaf), nullptr);
  EXPECT_EQ(calls, (Calls{"root click pressed"}));
}

// A click's event data serves the next click only when nobody kept it: data
// a handler keeps stays as it was, a click from inside a click has its own,
// and a handler may destroy the object it was clicked on.
TEST_F(EventSystemTest, KeptAndNestedEventDataStayTheirOwnAndAHandlerMayDestroyItsObject) {
  auto outer = GameObject::Create("outer");
  auto inner = GameObject::Create("inner");
  std::shared_ptr<BaseEventData> kept;
  const PointerEventData* innerData = nullptr;
  Listen(*inner)->onClick = [&](PointerEventData& data) { innerData = &data; };
  Listen(*outer)->onClick = [&](PointerEventData& data) {
    // Takes shared ownership of the data while the click is still running. The nested click then
    // needs data of its own, or it would overwrite the pointerPress that this handler checks
    // afterwards.
    kept = data.shared_from_this();
    EXPECT_EQ(EventSystem::Click(*inner), inner.get());
    EXPECT_NE(innerData, &data);
    EXPECT_EQ(data.pointerPress, outer.get()) << "the nested click left it alone";
  };
  EXPECT_EQ(EventSystem::Click(*outer), outer.get());
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(EventSystem::Click(*inner), inner.get());
  // kept holds its data alive, so the address cannot have been reused by chance and comparing raw
  // pointers is meaningful.
  EXPECT_NE(innerData, kept.get()) << "kept data is not handed out again";
  EXPECT_EQ(static_cast<PointerEventData&>(*kept).pointerPress, outer.get());
  EXPECT_EQ(static_cast<PointerEventData&>(*kept).clickCount, 1);

  GameObject* doomed = GameObject::Create("doomed").get();
  Listen(*doomed)->onClick = [doomed](PointerEventData&) { Object::DestroyImmediate(doomed); };
  EXPECT_EQ(EventSystem::Click(*doomed), doomed);
  EXPECT_EQ(EventSystem::Click(*doomed), nullptr);
  EXPECT_EQ(calls, (Calls{"outer click pressed", "inner click pressed", "inner click pressed", "doomed click pressed"}));
}

TEST_F(EventSystemTest, SelectionMovesWithDeselectAndSelectAndGetsUpdates) {
  auto first = GameObject::Create("first");
  auto second = GameObject::Create("second");
  Listen(*first);
  Listen(*second);
  EventSystem::SetSelectedGameObject(first.get());
  EventSystem::SetSelectedGameObject(first.get());  // already selected: nothing
  EventSystem::UpdateSelected();
  EventSystem::SetSelectedGameObject(second.get());
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), second.get());
  // Destroying the selected object clears the selection without a deselect event, and the update
  // after it reaches nobody: the expected list ends with "second select".
  Object::DestroyImmediate(second.get());
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
  EventSystem::UpdateSelected();
  EXPECT_EQ(calls, (Calls{"first select", "first update", "first deselect", "second select"}));
}

}  // namespace
}  // namespace platform
