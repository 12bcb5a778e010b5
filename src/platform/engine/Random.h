#pragma once

#include <string_view>

namespace platform {

// The process-wide random generator the game shares (server picks, effects).
// Seeded from the system at start-up; InitState makes the sequence
// repeatable. Thread-safe.
class Random {
 public:
  static constexpr std::string_view kClassName = "Engine.Random";
  static void InitState(int seed);
  // An integer from min (inclusive) to max (exclusive); min when max equals
  // min; with max below min, one from max (exclusive) to min (inclusive).
  static int Range(int min, int max);
  // A float from min to max, both inclusive.
  static float Range(float min, float max);
  // A float from 0 to 1, both inclusive.
  static float value();
};

}  // namespace platform
