#include "platform/engine/Time.h"

#include "platform/engine/Engine.h"

namespace platform {
namespace {

TimeState& State() {
  static TimeState idle;  // read when no engine runs: all zeros
  Engine* engine = Engine::Current();
  return engine ? engine->time() : idle;
}

}  // namespace

double Time::time() { return State().time; }
double Time::deltaTime() { return State().deltaTime; }
double Time::unscaledTime() { return State().unscaledTime; }
double Time::unscaledDeltaTime() { return State().unscaledDeltaTime; }
double Time::realtimeSinceStartup() {
  Engine* engine = Engine::Current();
  return engine ? engine->clock().Now() : 0;
}
double Time::fixedDeltaTime() { return State().fixedDeltaTime; }
void Time::SetFixedDeltaTime(double seconds) {
  if (seconds > 0) State().fixedDeltaTime = seconds;
}
double Time::fixedTime() { return State().fixedTime; }
double Time::timeScale() { return State().timeScale; }
void Time::SetTimeScale(double scale) { State().timeScale = scale < 0 ? 0 : scale; }
double Time::maximumDeltaTime() { return State().maximumDeltaTime; }
double Time::timeSinceLevelLoad() { return State().timeSinceLevelLoad; }
long Time::frameCount() { return State().frameCount; }

}  // namespace platform
