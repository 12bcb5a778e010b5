#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/EventInterfaces.h"
#include "platform/canvas/ExecuteEvents.h"
#include "platform/canvas/GraphicRaycaster.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "support/ScriptFixture.h"
#include "ui/EventListener.h"
#include "ui/EventTriggerListener.h"
#include "ui/GUIOnClickEvent.h"
#include "ui/GUIOnDownOrUpEvent.h"
#include "ui/UUIEventListener.h"

namespace {

using platform::GameObject;
using Calls = std::vector<std::string>;
using platform::ExecuteEvents;

// The event system's seventeen events, delivered to one object as it does.
const std::vector<std::pair<std::string, std::function<void(GameObject&)>>>& Events() {
  using namespace platform;
  static const std::vector<std::pair<std::string, std::function<void(GameObject&)>>> events = {
#define POINTER(NAME, HANDLER, CALL)                                                           \
  {NAME, [](GameObject& o) {                                                                  \
     auto data = std::make_shared<PointerEventData>();                                        \
     ExecuteEvents::Execute<HANDLER>(o, NAME, [&](HANDLER& h) { h.CALL(*data); });             \
   }}
#define BASE(NAME, HANDLER, CALL, DATA)                                                        \
  {NAME, [](GameObject& o) {                                                                  \
     auto data = std::make_shared<DATA>();                                                    \
     ExecuteEvents::Execute<HANDLER>(o, NAME, [&](HANDLER& h) { h.CALL(*data); });             \
   }}
      POINTER("enter", IPointerEnterHandler, OnPointerEnter),
      POINTER("exit", IPointerExitHandler, OnPointerExit),
      POINTER("down", IPointerDownHandler, OnPointerDown),
      POINTER("up", IPointerUpHandler, OnPointerUp),
      POINTER("click", IPointerClickHandler, OnPointerClick),
      BASE("select", ISelectHandler, OnSelect, BaseEventData),
      BASE("updateSelected", IUpdateSelectedHandler, OnUpdateSelected, BaseEventData),
      BASE("deselect", IDeselectHandler, OnDeselect, BaseEventData),
      POINTER("potentialDrag", IInitializePotentialDragHandler, OnInitializePotentialDrag),
      POINTER("beginDrag", IBeginDragHandler, OnBeginDrag),
      POINTER("drag", IDragHandler, OnDrag),
      POINTER("endDrag", IEndDragHandler, OnEndDrag),
      POINTER("drop", IDropHandler, OnDrop),
      POINTER("scroll", IScrollHandler, OnScroll),
      BASE("move", IMoveHandler, OnMove, AxisEventData),
      BASE("submit", ISubmitHandler, OnSubmit, BaseEventData),
      BASE("cancel", ICancelHandler, OnCancel, BaseEventData),
#undef POINTER
#undef BASE
  };
  return events;
}

class EventAdaptersTest : public scripttest::ScriptFixture {
 protected:
  // A delegate target that notes the field's name and the object it was given.
  platform::GameObjectDelegate::Target Note(std::string field) {
    return platform::GameObjectDelegate::Target([this, field](GameObject* o) { calls.push_back(field + "@" + o->name()); });
  }
  // Which fields each event of the event system fires.
  std::map<std::string, std::string> Fired(GameObject& object) {
    std::map<std::string, std::string> fired;
    for (const auto& [event, deliver] : Events()) {
      calls.clear();
      deliver(object);
      std::string all;
      for (const auto& call : calls) all += (all.empty() ? "" : " ") + call;
      if (!all.empty()) fired[event] = all;
    }
    return fired;
  }
  Calls calls;
};

TEST_F(EventAdaptersTest, EachAdapterFiresExactlyTheDelegatesOfItsEvents) {
  auto a = GameObject::Create("a");
  auto listener = EventListener::Get(a.get());
  for (auto [name, field] : {std::pair{"onClick", &EventListener::onClick}, std::pair{"onDown", &EventListener::onDown},
                             std::pair{"onEnter", &EventListener::onEnter}, std::pair{"onExit", &EventListener::onExit},
                             std::pair{"onUp", &EventListener::onUp}, std::pair{"onSelect", &EventListener::onSelect},
                             std::pair{"onUpdateSelect", &EventListener::onUpdateSelect}}) {
    (listener.get()->*field).Add(Note(name));
  }
  listener->onSubmit.Add(EventListener::BaseEventDelegate::Target(
      [this](platform::BaseEventData* data) { calls.push_back(data != nullptr ? "onSubmit@data" : "onSubmit@none"); }));
  EXPECT_EQ(Fired(*a), (std::map<std::string, std::string>{{"click", "onClick@a"}, {"submit", "onSubmit@data"}}));
  // The rest only by a direct call.
  calls.clear();
  listener->OnPointerDown(nullptr);
  listener->OnPointerEnter(nullptr);
  listener->OnPointerExit(nullptr);
  listener->OnPointerUp(nullptr);
  listener->OnSelect(nullptr);
  EXPECT_EQ(calls, (Calls{"onDown@a", "onEnter@a", "onExit@a", "onUp@a", "onSelect@a"}));

  auto b = GameObject::Create("b");
  auto trigger = EventTriggerListener::Get(b.get());
  for (auto [name, field] :
       {std::pair{"onClick", &EventTriggerListener::onClick}, std::pair{"onDown", &EventTriggerListener::onDown},
        std::pair{"onEnter", &EventTriggerListener::onEnter}, std::pair{"onExit", &EventTriggerListener::onExit},
        std::pair{"onUp", &EventTriggerListener::onUp}, std::pair{"onSelect", &EventTriggerListener::onSelect},
        std::pair{"onUpdateSelect", &EventTriggerListener::onUpdateSelect},
        std::pair{"onBeginDrag", &EventTriggerListener::onBeginDrag}, std::pair{"onDrag", &EventTriggerListener::onDrag},
        std::pair{"onDragEnd", &EventTriggerListener::onDragEnd}}) {
    (trigger.get()->*field).Add(Note(name));
  }
  // The events it does not take over still run the trigger's own entries.
  platform::EventTrigger::Entry dropEntry;
  dropEntry.eventID = platform::EventTriggerType::Drop;
  dropEntry.callback.AddListener(platform::EventTrigger::TriggerEvent::Listener(
      [this](platform::BaseEventData*) { calls.push_back("entry:drop"); }));
  trigger->triggers.push_back(std::move(dropEntry));
  EXPECT_EQ(Fired(*b), (std::map<std::string, std::string>{{"enter", "onEnter@b"},
                                                           {"exit", "onExit@b"},
                                                           {"down", "onDown@b"},
                                                           {"up", "onUp@b"},
                                                           {"click", "onClick@b"},
                                                           {"select", "onSelect@b"},
                                                           {"updateSelected", "onUpdateSelect@b"},
                                                           {"beginDrag", "onBeginDrag@b"},
                                                           {"drag", "onDrag@b"},
                                                           {"endDrag", "onDragEnd@b"},
                                                           {"drop", "entry:drop"}}));

  auto c = GameObject::Create("c");
  auto uui = UUIEventListener::Get(c.get());
  for (auto [name, field] :
       {std::pair{"onClick", &UUIEventListener::onClick}, std::pair{"onDown", &UUIEventListener::onDown},
        std::pair{"onEnter", &UUIEventListener::onEnter}, std::pair{"onExit", &UUIEventListener::onExit},
        std::pair{"onUp", &UUIEventListener::onUp}, std::pair{"onSelect", &UUIEventListener::onSelect},
        std::pair{"onUpdateSelect", &UUIEventListener::onUpdateSelect},
        std::pair{"onDeSelect", &UUIEventListener::onDeSelect}, std::pair{"onDrag", &UUIEventListener::onDrag},
        std::pair{"onDragEnd", &UUIEventListener::onDragEnd}, std::pair{"onDrop", &UUIEventListener::onDrop},
        std::pair{"onScroll", &UUIEventListener::onScroll}, std::pair{"onMove", &UUIEventListener::onMove}}) {
    (uui.get()->*field).Add(Note(name));
  }
  uui->onDragEvent.Add(UUIEventListener::VoidEventDelegate::Target(
      [this](GameObject* o, platform::PointerEventData* d) { calls.push_back("onDragEvent@" + o->name() + (d ? "+data" : "")); }));
  EXPECT_EQ(Fired(*c), (std::map<std::string, std::string>{{"enter", "onEnter@c"},
                                                           {"exit", "onExit@c"},
                                                           {"down", "onDown@c"},
                                                           {"up", "onUp@c"},
                                                           {"click", "onClick@c"},
                                                           {"select", "onSelect@c"},
                                                           {"updateSelected", "onUpdateSelect@c"},
                                                           {"deselect", "onDeSelect@c"},
                                                           {"drag", "onDrag@c onDragEvent@c+data"},
                                                           {"endDrag", "onDragEnd@c"},
                                                           {"drop", "onDrop@c"},
                                                           {"scroll", "onScroll@c"},
                                                           {"move", "onMove@c"}}));

  auto d = GameObject::Create("d");
  GUIOnClickEvent::Get(d.get())->onClick.Add(Note("onClick"));
  auto press = GUIOnDownOrUpEvent::Get(d.get());
  press->onDown.Add(Note("onDown"));
  press->onUp.Add(Note("onUp"));
  EXPECT_EQ(Fired(*d), (std::map<std::string, std::string>{{"down", "onDown@d"}, {"up", "onUp@d"}, {"click", "onClick@d"}}));
  EXPECT_EQ(GUIOnClickEvent::Get(d.get()), d->GetComponent<GUIOnClickEvent>());
  EXPECT_EQ(d->GetComponents<GUIOnClickEvent>().size(), 1u);
}

// A synthetic mouse on a canvas: the click on a child without an adapter
// reaches the parent's, which reports the parent, and a script assignment
// replaces the host's chain while a host append keeps the script's.
TEST_F(EventAdaptersTest, AScriptHooksAClickThatAPointerDeliversThroughTheRayCast) {
  StartEnv();
  platform::Screen::SetResolution(200, 100);
  auto root = GameObject::Create("Canvas");
  root->AddComponent<platform::Canvas>();
  root->AddComponent<platform::GraphicRaycaster>();
  auto button = root->CreateChild("button");
  button->AddComponent<platform::RectTransform>()->SetSizeDelta({100, 50});
  auto label = button->CreateChild("label");
  label->AddComponent<platform::RectTransform>()->SetSizeDelta({40, 20});
  label->AddComponent<platform::Image>();
  auto listener = EventListener::Get(button.get());
  listener->onClick.Add(Note("host"));

  API::env()->Set("button", platform::Value(std::static_pointer_cast<platform::HostObject>(button)));
  Run(R"(
    clicks = ""
    EventListener.Get(button).onClick = function(go) clicks = clicks .. "script@" .. go.name .. ";" end
    EventListener.Get(button).onDown = function(go) clicks = clicks .. "down;" end)");
  listener->onClick.Add(Note("appended"));
  const auto click = [this] {
    platform::Input::SetMousePosition({100, 50});
    platform::Input::SetMouseButton(0, true);
    frames.step();
    platform::Input::SetMouseButton(0, false);
    frames.step();
  };
  click();
  EXPECT_EQ(API::env()->Get("clicks").ToString(), "script@button;") << "down needs a direct call";
  EXPECT_EQ(calls, (Calls{"appended@button"})) << "the assignment dropped the host's first handler";

  Run("EventListener.Get(button):OnPointerDown(nil)");
  EXPECT_EQ(API::env()->Get("clicks").ToString(), "script@button;down;");

  listener->SetEnabled(false);
  click();
  EXPECT_EQ(API::env()->Get("clicks").ToString(), "script@button;down;") << "a disabled adapter hears nothing";
  listener->SetEnabled(true);
  Run("EventListener.Get(button).onClick = nil");
  calls.clear();
  click();
  EXPECT_TRUE(calls.empty());
}

// The drag delegates of the wide adapter, each alone.
TEST_F(EventAdaptersTest, DragDelegatesFireIndependently) {
  auto o = GameObject::Create("o");
  auto uui = UUIEventListener::Get(o.get());
  platform::PointerEventData data;
  uui->onDragEvent.Add(UUIEventListener::VoidEventDelegate::Target(
      [&](GameObject*, platform::PointerEventData* given) { calls.push_back(given == &data ? "event" : "other"); }));
  uui->OnDrag(data);
  EXPECT_EQ(calls, (Calls{"event"}));
  uui->onDragEvent.Clear();
  uui->onDrag.Add(Note("plain"));
  uui->OnDrag(data);
  EXPECT_EQ(calls, (Calls{"event", "plain@o"}));
}

}  // namespace
