#include "platform/engine/Input.h"

#include "platform/engine/Engine.h"

namespace platform {

namespace {

struct PointerState {
  Vector2 position;
};

}  // namespace

Vector2 Input::mousePosition() {
  Engine* engine = Engine::Current();
  return engine != nullptr ? engine->Service<PointerState>().position : Vector2{};
}

void Input::SetMousePosition(Vector2 position) {
  if (Engine* engine = Engine::Current()) engine->Service<PointerState>().position = position;
}

}  // namespace platform
