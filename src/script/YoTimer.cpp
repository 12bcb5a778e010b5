#include "script/YoTimer.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

std::int64_t YoTimer::gid = 0;
platform::Handle<platform::GameObject> LuaYoTimer::obj;
std::vector<std::shared_ptr<YoTimer>> LuaYoTimer::TimerList;

void LuaYoTimer::Awake() {
  obj = gameObjectShared();
  platform::Object::DontDestroyOnLoad(gameObject());
}

void LuaYoTimer::OnDestroy() {
  if (obj.get() == gameObject()) obj.reset();
}

void LuaYoTimer::Update() {
  try {
    Tick(platform::Time::deltaTime());
  } catch (const std::exception& e) {
    // A host callback that throws ends this frame's walk; the rest wait a frame.
    platform::Log::Error(std::string("LuaYoTimer: ") + e.what());
  }
}

void LuaYoTimer::Tick(double frameSeconds) {
  deltaTime = frameSeconds;
  nowTime += deltaTime;
  if (TimerList.empty()) return;
  // From the last entry down, over the entries present when the walk began;
  // a callback may add (appended, so beyond the walk) or close timers.
  for (std::size_t i = TimerList.size(); i-- > 0;) {
    if (i >= TimerList.size()) continue;
    const std::shared_ptr<YoTimer> timer = TimerList[i];
    if (timer->close) {
      TimerList.erase(TimerList.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    timer->deltaTime += deltaTime;
    if (timer->interval > timer->deltaTime * 1000) continue;
    timer->deltaTime = 0;
    if (timer->onTimer) timer->onTimer(timer);
    if (timer->loop == 0) continue;
    ++timer->count;
    if (timer->count < timer->loop) continue;
    if (timer->onCompleted) timer->onCompleted(timer);
    // Only this walk removes entries, but a callback may have appended some.
    auto at = std::find(TimerList.begin(), TimerList.end(), timer);
    if (at != TimerList.end()) TimerList.erase(at);
  }
}
