#pragma once

#include <string_view>

namespace platform {

// The frame clock of the current engine, in seconds.
struct TimeState {
  double time = 0;               // scaled game time at the start of this frame
  double deltaTime = 0;          // scaled, capped frame time (the fixed step inside FixedUpdate)
  double unscaledTime = 0;
  double unscaledDeltaTime = 0;  // capped, not scaled
  double realtimeSinceStartup = 0;
  double fixedDeltaTime = 0.02;
  double fixedTime = 0;
  double timeScale = 1;
  double maximumDeltaTime = 1.0 / 3.0;
  double timeSinceLevelLoad = 0;
  long frameCount = 0;  // 1 in the first frame
  bool inFixedStep = false;
  bool inFrame = false;  // between the start of a frame and its end-of-frame routines
};

class Time {
 public:
  static constexpr std::string_view kClassName = "Engine.Time";
  static double time();
  static double deltaTime();
  static double unscaledTime();
  static double unscaledDeltaTime();
  static double realtimeSinceStartup();  // read from the clock, also between frames
  static double fixedDeltaTime();
  static void SetFixedDeltaTime(double seconds);
  static double fixedTime();
  static double timeScale();
  static void SetTimeScale(double scale);
  static double maximumDeltaTime();
  static double timeSinceLevelLoad();
  static long frameCount();
};

}  // namespace platform
