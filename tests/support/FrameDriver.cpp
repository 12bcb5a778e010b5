#include "support/FrameDriver.h"

namespace support {

FrameDriver::FrameDriver()
    : clock_(std::make_shared<platform::ManualClock>()), engine_(std::make_unique<platform::Engine>(clock_)) {}

FrameDriver::~FrameDriver() = default;

void FrameDriver::step(double dt) {
  clock_->Advance(dt);
  engine_->Frame();
}

void FrameDriver::steps(int count, double dt) {
  for (int i = 0; i < count; ++i) step(dt);
}

}  // namespace support
