#pragma once

#include <memory>

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"

namespace support {

// An engine over a manual clock: each step() advances the clock and runs
// exactly one frame; advanceReal() lets real time pass with no frame, as for
// an app in the background. The engine is current while the driver lives.
class FrameDriver {
 public:
  static constexpr double kFrame = 1.0 / 30.0;

  FrameDriver();
  ~FrameDriver();

  platform::Engine& engine() { return *engine_; }
  platform::ManualClock& clock() { return *clock_; }

  void step(double dt = kFrame);
  void steps(int count, double dt = kFrame);
  void advanceReal(double seconds) { clock_->Advance(seconds); }

 private:
  std::shared_ptr<platform::ManualClock> clock_;
  std::unique_ptr<platform::Engine> engine_;
};

}  // namespace support
