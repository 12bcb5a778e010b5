#include "platform/engine/ScreenBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Engine.h"
#include "platform/engine/Screen.h"

namespace platform {
namespace {

ScreenBuffer* Current() {
  Engine* engine = Engine::Current();
  return engine != nullptr ? &engine->Service<ScreenBuffer>() : nullptr;
}

}  // namespace

int ScreenBuffer::AddPass(int order, Pass pass) {
  ScreenBuffer* screen = Current();
  if (screen == nullptr) return 0;
  const int id = screen->nextId_++;
  const auto at = std::upper_bound(screen->passes_.begin(), screen->passes_.end(), order,
                                   [](int o, const Entry& e) { return o < e.order; });
  screen->passes_.insert(at, Entry{id, order, std::move(pass)});
  return id;
}

void ScreenBuffer::RemovePass(int id) {
  if (ScreenBuffer* screen = Current()) {
    std::erase_if(screen->passes_, [id](const Entry& e) { return e.id == id; });
  }
}

const ScreenBuffer* ScreenBuffer::Capture() {
  ScreenBuffer* screen = Current();
  if (screen == nullptr) return nullptr;
  screen->Reset(std::max(1, Screen::width()), std::max(1, Screen::height()));
  screen->blitter_.ClearStencils();
  const std::vector<Entry> passes = screen->passes_;  // a pass may add another
  for (const Entry& entry : passes) entry.pass(*screen);
  return screen;
}

void ScreenBuffer::Reset(int width, int height) {
  width_ = width;
  height_ = height;
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  rgba_.resize(pixels * 4);
  // Opaque black: the first row pixel by pixel, then copies of it.
  const std::uint8_t black[4] = {0, 0, 0, 255};
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  for (std::size_t i = 0; i < rowBytes; i += 4) std::memcpy(&rgba_[i], black, 4);
  for (std::size_t row = 1; row < static_cast<std::size_t>(height); ++row) {
    std::memcpy(&rgba_[row * rowBytes], rgba_.data(), rowBytes);
  }
}

Color ScreenBuffer::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const std::size_t at = (static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(width_) +
                          static_cast<std::size_t>(x)) * 4;
  return {rgba_[at] / 255.0f, rgba_[at + 1] / 255.0f, rgba_[at + 2] / 255.0f, rgba_[at + 3] / 255.0f};
}

}  // namespace platform
