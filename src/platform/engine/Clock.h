#pragma once

#include <chrono>

namespace platform {

// Where the engine reads real time from. Production paces frames on the real
// clock; tests step a manual one, so no test ever sleeps to wait for time.
class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since an arbitrary fixed start.
  virtual double Now() const = 0;
};

class RealClock final : public Clock {
 public:
  double Now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class ManualClock final : public Clock {
 public:
  double Now() const override { return now_; }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0;
};

}  // namespace platform
