#include "platform/gui/Gui.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"

namespace platform {

namespace {

struct GuiState {
  struct Entry {
    std::weak_ptr<GuiDrawer> drawer;
    const GuiDrawer* key;  // compared only while drawer has not expired
  };
  std::vector<Entry> drawers;
  std::vector<Vector2> clicks;
  std::vector<GuiDrawn> drawn;
  int hookId = 0;
};

GuiState* State() {
  Engine* engine = Engine::Current();
  return engine != nullptr ? &engine->Service<GuiState>() : nullptr;
}

// An expired entry never matches: its address may belong to a new drawer.
bool Registered(const GuiState& state, const GuiDrawer* drawer) {
  return std::any_of(state.drawers.begin(), state.drawers.end(),
                     [&](const GuiState::Entry& e) { return e.key == drawer && !e.drawer.expired(); });
}

void DropExpired(GuiState& state) {
  std::erase_if(state.drawers, [](const GuiState::Entry& e) { return e.drawer.expired(); });
}

}  // namespace

bool Gui::Button(Rect rect, std::string_view caption) {
  GuiState* state = State();
  if (state == nullptr) return false;
  state->drawn.push_back(GuiDrawn{GuiDrawn::Kind::Button, rect, std::string(caption)});
  auto hit = std::find_if(state->clicks.begin(), state->clicks.end(), [&](Vector2 p) { return rect.Contains(p); });
  if (hit == state->clicks.end()) return false;
  state->clicks.erase(hit);
  return true;
}

void Gui::Label(Rect rect, std::string_view text) {
  if (GuiState* state = State()) state->drawn.push_back(GuiDrawn{GuiDrawn::Kind::Label, rect, std::string(text)});
}

void Gui::QueueClick(Vector2 point) {
  if (GuiState* state = State()) state->clicks.push_back(point);
}

void Gui::AddDrawer(const std::shared_ptr<GuiDrawer>& drawer) {
  Engine* engine = Engine::Current();
  if (engine == nullptr || !drawer) return;
  GuiState& state = engine->Service<GuiState>();
  DropExpired(state);
  if (Registered(state, drawer.get())) return;
  state.drawers.push_back(GuiState::Entry{drawer, drawer.get()});
  if (state.hookId == 0) state.hookId = engine->AddHook(FramePhase::EndOfFrame, [] { Gui::RunPass(); });
}

void Gui::RemoveDrawer(const GuiDrawer* drawer) {
  GuiState* state = State();
  if (state == nullptr) return;
  DropExpired(*state);
  std::erase_if(state->drawers, [&](const GuiState::Entry& e) { return e.key == drawer; });
}

std::vector<GuiDrawn> Gui::Drawn() {
  GuiState* state = State();
  return state != nullptr ? state->drawn : std::vector<GuiDrawn>{};
}

void Gui::RunPass() {
  GuiState* state = State();
  if (state == nullptr) return;
  state->drawn.clear();
  // A drawer may add or remove drawers while it draws: walk a copy and skip
  // any that left the list meanwhile.
  const std::vector<GuiState::Entry> drawers = state->drawers;
  for (const auto& entry : drawers) {
    std::shared_ptr<GuiDrawer> drawer = entry.drawer.lock();
    if (!drawer || !Registered(*state, drawer.get())) continue;
    try {
      drawer->OnGUI();
    } catch (const std::exception& e) {
      Log::Error(std::string("OnGUI failed: ") + e.what());
    } catch (...) {
      Log::Error("OnGUI failed");
    }
  }
  state->clicks.clear();
}

}  // namespace platform
