/*
 * Keeps one shared state per engine with the enabled roots, the resize listeners and the last
 * screen size. Enabling a root registers it and, the first time, adds the paint pass; each root's
 * Update then rescales its object and compares the screen size with the shared one. Without a
 * current engine the registration calls do nothing and the list is empty.
 */
#include "platform/atlas/UIRoot.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "platform/atlas/AtlasPainter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ScreenBuffer.h"
#include "platform/engine/Transform.h"

namespace platform {
namespace {

// The engine's roots and resize listeners, and the screen size last seen.
struct RootState {
  std::vector<Handle<UIRoot>> roots;
  struct Listener {
    Handle<Component> owner;
    UIRoot::OnResize func;
  };
  std::vector<Listener> listeners;
  int width = -1;
  int height = -1;
  bool passAdded = false;
};

// After the canvases' pass: atlas roots draw over the canvases.
constexpr int kAtlasPassOrder = 1;

RootState* State() {
  Engine* engine = Engine::Current();
  return engine ? &engine->Service<RootState>() : nullptr;
}

void Notify(RootState& state) {
  // A listener may add or remove listeners: run over a copy.
  const std::vector<RootState::Listener> listeners = state.listeners;
  for (const RootState::Listener& listener : listeners) {
    // Checked just before the call, since an earlier listener may have destroyed this owner. A
    // listener removed during the round is still called in it.
    if (!listener.owner) continue;
    // One failing listener must not keep the rest from hearing of the resize.
    try {
      listener.func();
    } catch (const std::exception& error) {
      Log::Error(std::string("UIRoot: a screen-resize listener failed: ") + error.what());
    }
  }
  std::erase_if(state.listeners, [](const RootState::Listener& l) { return !l.owner; });
}

}  // namespace

int UIRoot::activeHeight() const {
  const int screen = std::max(1, Screen::height());
  // A screen 2000 pixels high is held to the default maximum of 1536. Both other styles use
  // manualHeight.
  if (scalingStyle == Scaling::PixelPerfect) return std::clamp(screen, minimumHeight, maximumHeight);
  return std::max(2, manualHeight);
}

float UIRoot::pixelSizeAdjustment() const {
  // A height of 720 on a 1080-pixel screen gives about 0.667 units a pixel.
  return static_cast<float>(activeHeight()) / static_cast<float>(std::max(1, Screen::height()));
}

std::vector<UIRoot*> UIRoot::list() {
  std::vector<UIRoot*> roots;
  if (RootState* state = State()) {
    for (const Handle<UIRoot>& root : state->roots) {
      if (root) roots.push_back(root.get());
    }
  }
  return roots;
}

void UIRoot::AddResizeListener(const std::shared_ptr<Component>& owner, OnResize listener) {
  if (RootState* state = State()) state->listeners.push_back({owner, std::move(listener)});
}

void UIRoot::RemoveResizeListener(const OnResize& listener) {
  if (RootState* state = State()) {
    std::erase_if(state->listeners, [&](const RootState::Listener& l) { return l.func == listener; });
  }
}

void UIRoot::OnEnable() {
  RootState* state = State();
  if (state == nullptr) return;
  // The flag lives in the shared state, so further roots do not add the pass again and paint
  // everything twice.
  if (!state->passAdded) {
    state->passAdded = true;
    ScreenBuffer::AddPass(kAtlasPassOrder, [](ScreenBuffer& screen) { AtlasPainter::PaintRoots(screen); });
  }
  state->roots.push_back(std::static_pointer_cast<UIRoot>(shared_from_this()));
}

void UIRoot::OnDisable() {
  if (RootState* state = State()) {
    // Also drops handles whose root is gone.
    std::erase_if(state->roots, [this](const Handle<UIRoot>& root) { return !root || root.get() == this; });
  }
}

void UIRoot::Start() { ApplyScale(); }

void UIRoot::Update() {
  // Repeated each frame so that changed height settings or a new screen size take effect.
  ApplyScale();
  RootState* state = State();
  if (!state) return;
  const int w = Screen::width();
  const int h = Screen::height();
  if (state->width == w && state->height == h) return;
  // Width starts at -1, so the first size seen is recorded without a notice.
  const bool first = state->width < 0;
  // Stored before notifying, so other roots updating at the same size report nothing.
  state->width = w;
  state->height = h;
  if (!first) Notify(*state);
}

void UIRoot::ApplyScale() {
  // The active height spans 2 units of the parent's space: at 720, each root unit is 2 / 720,
  // about 0.0028.
  const float size = 2.0f / static_cast<float>(activeHeight());
  transform()->SetLocalScale({size, size, size});
}

}  // namespace platform
