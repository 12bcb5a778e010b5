/*
 * Follows each press from start to end in a map keyed by pointer id, and tells the object it began
 * on what happens. Update picks touches or the mouse for the frame; both feed Begin, Move and End,
 * while hovering belongs to the mouse alone. Objects are held by handle, so one destroyed in
 * mid-press is skipped.
 */
#include "platform/atlas/UICamera.h"

#include <cmath>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/Messages.h"
#include "platform/engine/ValueBox.h"

namespace platform {
namespace {

// Shares the map with finger ids, so it must differ from all of them.
constexpr int kMouseId = -1;

void Notify(const Handle<GameObject>& target, std::string_view method, const Value& value = {}) {
  if (GameObject* object = target.get()) object->SendMessage(method, value, SendMessageOptions::DontRequireReceiver);
}

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

GameObject* UICamera::pressedObject() const { return lastPressed_.get(); }

std::shared_ptr<GameObject> UICamera::Raycast(Vector2 screenPoint) const {
  const auto camera = gameObject()->GetComponent<Camera>();
  if (!camera) return nullptr;
  RaycastHit hit;
  if (!Physics::Raycast(camera->ScreenPointToRay(screenPoint), &hit, std::numeric_limits<float>::infinity(),
                        eventReceiverMask)) {
    return nullptr;
  }
  const Collider* collider = hit.collider();
  return collider != nullptr ? collider->gameObjectShared() : nullptr;
}

void UICamera::Update() {
  // Touches come first: the mouse is not read in a frame that handles them.
  if (useTouch && Input::touchCount() > 0) {
    ProcessTouches();
  } else if (useMouse) {
    ProcessMouse();
  }
}

void UICamera::Begin(int id, Vector2 at) {
  Press press;
  press.target = Raycast(at);
  press.last = at;
  // A press on empty space clears this too.
  lastPressed_ = press.target;
  presses_[id] = press;
  Notify(press.target, kOnPress, Value(true));
}

void UICamera::Move(int id, Vector2 at) {
  auto it = presses_.find(id);
  if (it == presses_.end()) return;
  const Vector2 delta{at.x - it->second.last.x, at.y - it->second.last.y};
  if (delta.x == 0 && delta.y == 0) return;
  // Adds up the path, not the distance from the start: 6 pixels right and 6 back make 12, too far
  // for a mouse click at the default 10.
  it->second.travelled += Length(delta);
  it->second.last = at;
  Notify(it->second.target, kOnDrag, ValueConvert<Vector2>::To(delta));
}

void UICamera::End(int id, Vector2 at, bool cancelled, float threshold) {
  auto it = presses_.find(id);
  if (it == presses_.end()) return;
  // The last stretch counts towards the threshold, so this runs before the press is copied.
  Move(id, at);
  const Press press = it->second;
  // Erased before the notices, so handlers run with the press already over.
  presses_.erase(id);
  Notify(press.target, kOnPress, Value(false));
  // The target check also stops a press on nothing from matching a release over nothing.
  if (cancelled || !press.target || press.travelled >= threshold) return;
  const std::shared_ptr<GameObject> under = Raycast(at);
  if (under.get() == press.target.get()) Notify(press.target, kOnClick);
}

void UICamera::Hover(Vector2 at) {
  const std::shared_ptr<GameObject> under = Raycast(at);
  if (under.get() == hovered_.get()) return;
  const Handle<GameObject> left = hovered_;
  hovered_ = under;
  Notify(left, kOnHover, Value(false));
  Notify(hovered_, kOnHover, Value(true));
}

void UICamera::ProcessMouse() {
  const Vector2 at = Input::mousePosition();
  if (Input::GetMouseButtonDown(0)) {
    Begin(kMouseId, at);
  } else if (Input::GetMouseButton(0)) {
    Move(kMouseId, at);
  }
  // Not an else branch: a button pressed and released within one frame still gets its End.
  if (Input::GetMouseButtonUp(0)) End(kMouseId, at, false, mouseClickThreshold);
  // With nothing hovered it casts even for a still mouse, so an object that moves under it is
  // noticed.
  if (!Input::GetMouseButton(0) && (at.x != lastMouse_.x || at.y != lastMouse_.y || !hovered_)) Hover(at);
  lastMouse_ = at;
}

void UICamera::ProcessTouches() {
  for (const Touch& touch : Input::touches()) {
    switch (touch.phase) {
      case TouchPhase::Began:
        Begin(touch.fingerId, touch.position);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        Move(touch.fingerId, touch.position);
        break;
      case TouchPhase::Ended:
        End(touch.fingerId, touch.position, false, touchClickThreshold);
        break;
      case TouchPhase::Canceled:
        End(touch.fingerId, touch.position, true, touchClickThreshold);
        break;
    }
  }
}

}  // namespace platform
