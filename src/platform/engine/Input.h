#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace platform {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

// One finger on the screen, as the host last reported it.
struct Touch {
  static constexpr std::string_view kClassName = "Engine.Touch";
  int fingerId = 0;
  Vector2 position;       // pixels from the bottom-left corner
  Vector2 deltaPosition;  // since the last report
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
  friend bool operator==(const Touch&, const Touch&) = default;
};

// The keys the client reads; the numbers are the engine's key codes.
enum class KeyCode { None = 0, Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32, Menu = 319 };

// The pointer, touches and keys as the host's input (or a test) last placed
// them. Per engine; main thread only. A press or release made between frames
// or during one is seen by the next frame: GetKeyDown and GetMouseButtonDown
// are true for that one frame.
class Input {
 public:
  static constexpr std::string_view kClassName = "Engine.Input";

  // In pixels from the bottom-left corner of the screen; (0, 0) until set.
  static Vector2 mousePosition();
  static void SetMousePosition(Vector2 position);

  // Buttons 0 (primary), 1 and 2.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static void SetMouseButton(int button, bool down);

  static int touchCount();
  // The touch at index, or nothing past the end.
  static const Touch* GetTouch(int index);
  static std::vector<Touch> touches();
  static void SetTouches(std::vector<Touch> touches);

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static void SetKey(KeyCode key, bool down);
  // The device's back key is the escape key.
  static void PressBack() { SetKey(KeyCode::Escape, true); }
  static void ReleaseBack() { SetKey(KeyCode::Escape, false); }
};

}  // namespace platform
