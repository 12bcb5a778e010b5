#include "platform/engine/Input.h"

#include <map>
#include <utility>

#include "platform/engine/Engine.h"

namespace platform {

namespace {

// A key or button: held, and the frames in which its last press and release are seen.
struct Switch {
  bool down = false;
  long pressedFrame = -1;
  long releasedFrame = -1;
};

struct InputState {
  Vector2 position;
  std::vector<Touch> touches;
  std::map<int, Switch> buttons;
  std::map<int, Switch> keys;
};

InputState* State() {
  Engine* engine = Engine::Current();
  return engine != nullptr ? &engine->Service<InputState>() : nullptr;
}

long CurrentFrame() {
  Engine* engine = Engine::Current();
  return engine != nullptr ? engine->time().frameCount : 0;
}

void Set(std::map<int, Switch>& switches, int id, bool down) {
  Switch& s = switches[id];
  if (s.down == down) return;
  s.down = down;
  (down ? s.pressedFrame : s.releasedFrame) = CurrentFrame() + 1;
}

const Switch* Find(const std::map<int, Switch>& switches, int id) {
  auto it = switches.find(id);
  return it != switches.end() ? &it->second : nullptr;
}

// Held from the frame its press is seen.
bool Held(const std::map<int, Switch>* switches, int id) {
  const Switch* s = switches ? Find(*switches, id) : nullptr;
  return s != nullptr && (s->down ? s->pressedFrame <= CurrentFrame() : s->releasedFrame > CurrentFrame());
}

bool PressedNow(const std::map<int, Switch>* switches, int id) {
  const Switch* s = switches ? Find(*switches, id) : nullptr;
  return s != nullptr && s->pressedFrame == CurrentFrame();
}

bool ReleasedNow(const std::map<int, Switch>* switches, int id) {
  const Switch* s = switches ? Find(*switches, id) : nullptr;
  return s != nullptr && s->releasedFrame == CurrentFrame();
}

}  // namespace

Vector2 Input::mousePosition() {
  InputState* state = State();
  return state != nullptr ? state->position : Vector2{};
}

void Input::SetMousePosition(Vector2 position) {
  if (InputState* state = State()) state->position = position;
}

bool Input::GetMouseButton(int button) {
  InputState* state = State();
  return Held(state ? &state->buttons : nullptr, button);
}
bool Input::GetMouseButtonDown(int button) {
  InputState* state = State();
  return PressedNow(state ? &state->buttons : nullptr, button);
}
bool Input::GetMouseButtonUp(int button) {
  InputState* state = State();
  return ReleasedNow(state ? &state->buttons : nullptr, button);
}
void Input::SetMouseButton(int button, bool down) {
  if (InputState* state = State()) Set(state->buttons, button, down);
}

int Input::touchCount() {
  InputState* state = State();
  return state != nullptr ? static_cast<int>(state->touches.size()) : 0;
}

const Touch* Input::GetTouch(int index) {
  InputState* state = State();
  if (state == nullptr || index < 0 || index >= static_cast<int>(state->touches.size())) return nullptr;
  return &state->touches[static_cast<std::size_t>(index)];
}

std::vector<Touch> Input::touches() {
  InputState* state = State();
  return state != nullptr ? state->touches : std::vector<Touch>{};
}

void Input::SetTouches(std::vector<Touch> touches) {
  if (InputState* state = State()) state->touches = std::move(touches);
}

bool Input::GetKey(KeyCode key) {
  InputState* state = State();
  return Held(state ? &state->keys : nullptr, static_cast<int>(key));
}
bool Input::GetKeyDown(KeyCode key) {
  InputState* state = State();
  return PressedNow(state ? &state->keys : nullptr, static_cast<int>(key));
}
bool Input::GetKeyUp(KeyCode key) {
  InputState* state = State();
  return ReleasedNow(state ? &state->keys : nullptr, static_cast<int>(key));
}
void Input::SetKey(KeyCode key, bool down) {
  if (InputState* state = State()) Set(state->keys, static_cast<int>(key), down);
}

}  // namespace platform
