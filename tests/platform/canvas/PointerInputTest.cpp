/*
 * Drives the whole pointer path from raw input to handlers. The tests set the mouse, touches or
 * keys in Input and step a frame, in which the input is turned into ray casts and events. The
 * Everything components write what they receive into a shared list, whose order is compared. The
 * canvas is 200 by 100, so its centre is screen point {100, 50}. Input that is set has no effect
 * on the list until a frame is stepped.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/EventInterfaces.h"
#include "platform/canvas/EventSystem.h"
#include "platform/canvas/EventTrigger.h"
#include "platform/canvas/GraphicRaycaster.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Mask.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "support/FrameDriver.h"

namespace platform {
namespace {

using Calls = std::vector<std::string>;

// Notes every event of the event system it receives, as "<object> <event>".
class Everything : public GameBehaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IDropHandler,
                   public ISelectHandler,
                   public ISubmitHandler,
                   public ICancelHandler {
  PLATFORM_CLASS("Test.Everything")

 public:
  // Must point to a list before the first event, as Note does not check it; Listen sets it.
  Calls* calls = nullptr;
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData& data) override { Note("click" + std::to_string(data.clickCount)); }
  void OnInitializePotentialDrag(PointerEventData&) override { Note("potential"); }
  void OnBeginDrag(PointerEventData&) override { Note("begin"); }
  // Records the horizontal movement since the previous frame, cut to whole pixels, so that the
  // tests can tell one drag step from the next.
  void OnDrag(PointerEventData& data) override {
    Note("drag" + std::to_string(static_cast<int>(data.delta.x)));
  }
  void OnEndDrag(PointerEventData&) override { Note("end"); }
  void OnDrop(PointerEventData&) override { Note("drop"); }
  void OnSelect(BaseEventData&) override { Note("select"); }
  void OnSubmit(BaseEventData&) override { Note("submit"); }
  void OnCancel(BaseEventData&) override { Note("cancel"); }

 private:
  void Note(const std::string& event) { calls->push_back(name() + " " + event); }
};

class PointerInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetResolution(200, 100);
    root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>();
    root->AddComponent<GraphicRaycaster>();
  }

  // An image of `size` centred `offset` from its parent's centre.
  std::shared_ptr<GameObject> Panel(const char* name, Vector2 offset, Vector2 size, GameObject* parent = nullptr) {
    auto object = (parent != nullptr ? parent : root.get())->CreateChild(name);
    auto rect = object->AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(offset);
    // The image is what the ray cast hits; without a graphic the panel would be passed over.
    object->AddComponent<Image>();
    return object;
  }
  std::shared_ptr<Everything> Listen(GameObject& object) {
    auto listener = object.AddComponent<Everything>();
    listener->calls = &calls;
    return listener;
  }
  // One call is one frame. A press and its release therefore take two calls, and a changed
  // position with the button held is a drag step.
  void Mouse(Vector2 at, bool down) {
    Input::SetMousePosition(at);
    Input::SetMouseButton(0, down);
    driver.step();
  }
  // Updates the finger's touch or adds a new one, but does not step, so several fingers can change
  // in the same frame. Touches that have ended are dropped first, as an earlier frame has
  // delivered them. Step after ending a finger and before the next call, or its end is dropped
  // unseen.
  void Finger(int id, Vector2 at, TouchPhase phase) {
    std::vector<Touch> touches = Input::touches();
    std::erase_if(touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    bool known = false;
    for (Touch& t : touches) {
      if (t.fingerId == id) {
        t.position = at;
        t.phase = phase;
        known = true;
      }
    }
    if (!known) touches.push_back(Touch{id, at, {}, phase, 1});
    Input::SetTouches(touches);
  }

  support::FrameDriver driver;
  std::shared_ptr<GameObject> root;
  Calls calls;
};

// A press and release on a label bubbles to the button above it: enter for
// both, down, up and click for the nearest handler only.
TEST_F(PointerInputTest, AMouseClickGoesThroughTheRayCastToTheNearestHandlerUpTheTree) {
  auto button = Panel("button", {0, 0}, {100, 50});
  Listen(*button);
  auto label = Panel("label", {0, 0}, {40, 20}, button.get());
  // The point lies on the label, which covers x 80 to 120 and has no handler, so the events climb
  // to the button. The listener also handles select, and its absence from the list shows that a
  // press alone does not select the object.
  Mouse({100, 50}, true);
  Mouse({100, 50}, false);
  EXPECT_EQ(calls, (Calls{"button enter", "button down", "button potential", "button up", "button click1"}));

  calls.clear();
  // One pixel away and straight after the first click, this still counts towards a double click,
  // hence click2. The pointer never left the button, so there is no second enter.
  Mouse({101, 50}, true);
  Mouse({101, 50}, false);
  EXPECT_EQ(calls, (Calls{"button down", "button potential", "button up", "button click2"})) << "a double click";

  calls.clear();
  Mouse({5, 5}, false);  // moving off exits
  EXPECT_EQ(calls, (Calls{"button exit"}));
}

TEST_F(PointerInputTest, DisabledHandlersInactiveObjectsAndBlockingGroupsReceiveNothing) {
  auto button = Panel("button", {0, 0}, {100, 50});
  auto listener = Listen(*button);
  listener->SetEnabled(false);
  Mouse({100, 50}, true);
  Mouse({100, 50}, false);
  EXPECT_TRUE(calls.empty());

  // Moves the pointer off while the listener is still disabled, so that no exit from this part
  // reaches the list once it is enabled again.
  Mouse({5, 5}, false);
  listener->SetEnabled(true);
  button->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Mouse({101, 50}, true);
  Mouse({101, 50}, false);
  EXPECT_TRUE(calls.empty()) << "the group lets the pointer through";

  button->SetActive(false);
  // Blocking is turned back on so that only the inactive object can explain the silence that
  // follows.
  button->GetComponent<CanvasGroup>()->blocksRaycasts = true;
  Mouse({100, 50}, true);
  Mouse({100, 50}, false);
  EXPECT_TRUE(calls.empty());
}

// Down, potential drag, a move under the threshold, begin, drags with their
// deltas, then up (and no click: the release is over another object), drop
// on the object under the pointer, end.
TEST_F(PointerInputTest, ADragDeliversItsEventsInOrder) {
  auto source = Panel("source", {-50, 0}, {80, 80});
  Listen(*source);
  auto target = Panel("target", {50, 0}, {80, 80});
  Listen(*target);
  // The source covers x 10 to 90 and the target x 110 to 190. The first drag reports 15, the step
  // from 55 to 70, not the 20 from the press that started it; the next reports 150 - 70 = 80. In
  // that frame the exit and enter come before the drag, which still goes to the source.
  Mouse({50, 50}, true);
  Mouse({55, 50}, true);   // 5 px: no drag yet
  Mouse({70, 50}, true);   // 20 px from the press: begins
  Mouse({150, 50}, true);  // over the target
  Mouse({150, 50}, false);
  EXPECT_EQ(calls, (Calls{"source enter", "source down", "source potential", "source begin", "source drag15",
                          "source exit", "target enter", "source drag80", "source up", "target drop", "source end"}));
}

// Two fingers press two buttons at once; each gets its own click, and a
// lifted finger leaves the object it was over.
TEST_F(PointerInputTest, TouchesAreSeparatePointers) {
  auto left = Panel("left", {-50, 0}, {80, 80});
  Listen(*left);
  auto right = Panel("right", {50, 0}, {80, 80});
  Listen(*right);
  // Both fingers are set before the one step, so the two presses arrive in the same frame. Each
  // release then gives click1, not click2, because clicks are counted for each finger separately.
  Finger(1, {50, 50}, TouchPhase::Began);
  Finger(2, {150, 50}, TouchPhase::Began);
  driver.step();
  Finger(1, {50, 50}, TouchPhase::Ended);
  driver.step();
  Finger(2, {150, 50}, TouchPhase::Ended);
  driver.step();
  // Clears the static touch list and steps once more: nothing is added to the calls, and no touch
  // is left over for a later test.
  Input::SetTouches({});
  driver.step();
  EXPECT_EQ(calls, (Calls{"left enter", "left down", "left potential", "right enter", "right down", "right potential",
                          "left up", "left click1", "left exit", "right up", "right click1", "right exit"}));
}

TEST_F(PointerInputTest, MasksAndOtherFiltersLimitWhereChildrenAreHit) {
  auto window = Panel("window", {0, 0}, {60, 60});
  window->AddComponent<Mask>();
  auto inside = Panel("wide", {0, 0}, {200, 100}, window.get());
  Listen(*inside);
  // The mask's window covers x 70 to 130, while its child spans the whole screen. At x 20 the
  // child is under the pointer but cut off by the mask; at x 100 it can be hit.
  Mouse({20, 50}, true);  // on the child, outside the mask
  Mouse({20, 50}, false);
  EXPECT_TRUE(calls.empty());
  Mouse({100, 50}, true);
  Mouse({100, 50}, false);
  EXPECT_EQ(calls.back(), "wide click1");
}

TEST_F(PointerInputTest, ReturnSubmitsAndTheBackKeyCancelsOnTheSelectedObject) {
  auto field = Panel("field", {0, 0}, {50, 50});
  Listen(*field);
  Input::SetKey(KeyCode::Escape, true);
  driver.step();
  EXPECT_TRUE(calls.empty()) << "nothing selected";
  // Released before anything is selected, so the only cancel in the list comes from PressBack.
  Input::SetKey(KeyCode::Escape, false);
  // The select event is sent by this call itself, ahead of the next frame, so it comes first in
  // the list.
  EventSystem::SetSelectedGameObject(field.get());
  Input::SetKey(KeyCode::Return, true);
  driver.step();
  Input::SetKey(KeyCode::Return, false);
  Input::PressBack();
  driver.step();
  // Input is static, so a back key left pressed would outlast this test.
  Input::ReleaseBack();
  EXPECT_EQ(calls, (Calls{"field select", "field submit", "field cancel"}));
}

// The event-trigger component runs its entries for the events configured.
TEST_F(PointerInputTest, AnEventTriggerRunsTheEntriesOfEachEvent) {
  auto button = Panel("button", {0, 0}, {100, 50});
  auto trigger = button->AddComponent<EventTrigger>();
  for (auto type : {EventTriggerType::PointerDown, EventTriggerType::PointerClick}) {
    EventTrigger::Entry entry;
    entry.eventID = type;
    // type is captured by value, as the loop variable is gone by the time the callback runs. It is
    // noted as its number, 2 for down and 4 for click. The press also causes an enter and an up,
    // but no entry asks for those, so they leave no trace.
    entry.callback.AddListener(EventTrigger::TriggerEvent::Listener([this, type](BaseEventData* data) {
      calls.push_back(std::to_string(static_cast<int>(type)) + (data != nullptr ? " data" : ""));
    }));
    trigger->triggers.push_back(std::move(entry));
  }
  Mouse({100, 50}, true);
  Mouse({100, 50}, false);
  EXPECT_EQ(calls, (Calls{"2 data", "4 data"}));
}

}  // namespace
}  // namespace platform
