#pragma once

#include <map>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/physics/Physics.h"

namespace platform {

class Camera;

// Turns the pointer into notices by method name for the atlas toolkit's
// widgets: each frame it casts a ray through its object's camera at the mouse
// or at each touch, and sends to the collider's object it hits
// - "OnPress"(true) when a press begins over it, "OnPress"(false) to the same
//   object when that press ends, wherever the pointer is then;
// - "OnClick"() when the press ends over the object it began on and the
//   pointer moved less than the click threshold in between;
// - "OnDrag"(delta in pixels) to the pressed object while the pointer moves;
// - "OnHover"(true/false) as the mouse, no button held, comes onto an object
//   and leaves it.
// An object without such a handler is no error; a destroyed one gets nothing.
class UICamera : public GameBehaviour {
  PLATFORM_CLASS("Atlas.UICamera")

 public:
  UICamera() = default;
  UICamera(const UICamera&) = default;

  static constexpr std::string_view kOnPress = "OnPress";
  static constexpr std::string_view kOnClick = "OnClick";
  static constexpr std::string_view kOnDrag = "OnDrag";
  static constexpr std::string_view kOnHover = "OnHover";

  // Layers whose colliders take the pointer.
  int eventReceiverMask = Physics::kAllLayers;
  bool useMouse = true;
  bool useTouch = true;
  // How far (in pixels) a press may travel and still count as a click.
  float mouseClickThreshold = 10;
  float touchClickThreshold = 40;

  // The object under the mouse (null when none) and the last pressed one.
  GameObject* hoveredObject() const { return hovered_.get(); }
  GameObject* pressedObject() const;

  // The object whose collider the ray through `screenPoint` hits first; null
  // when none (or without a camera on this object).
  std::shared_ptr<GameObject> Raycast(Vector2 screenPoint) const;

  void Update() override;

 private:
  struct Press {
    Handle<GameObject> target;
    Vector2 last;
    float travelled = 0;
  };

  void Begin(int id, Vector2 at);
  void Move(int id, Vector2 at);
  void End(int id, Vector2 at, bool cancelled, float threshold);
  void Hover(Vector2 at);
  void ProcessMouse();
  void ProcessTouches();

  std::map<int, Press> presses_;  // by finger id; the mouse is -1
  Handle<GameObject> hovered_;
  Handle<GameObject> lastPressed_;
  Vector2 lastMouse_{-1, -1};
};

}  // namespace platform
