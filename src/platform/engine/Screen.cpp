#include "platform/engine/Screen.h"

#include "platform/engine/Engine.h"

namespace platform {
namespace {

struct ScreenState {
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
};

ScreenState* State() {
  Engine* engine = Engine::Current();
  return engine != nullptr ? &engine->Service<ScreenState>() : nullptr;
}

}  // namespace

int Screen::width() {
  ScreenState* state = State();
  return state != nullptr ? state->width : kDefaultWidth;
}

int Screen::height() {
  ScreenState* state = State();
  return state != nullptr ? state->height : kDefaultHeight;
}

void Screen::SetResolution(int width, int height) {
  if (ScreenState* state = State()) {
    state->width = width;
    state->height = height;
  }
}

}  // namespace platform
