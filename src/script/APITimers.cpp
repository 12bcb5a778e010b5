#include <memory>

#include "platform/engine/GameObject.h"
#include "script/API.h"
#include "script/YoTimer.h"

std::shared_ptr<YoTimer> API::AddTimer(double interval, const Callback<std::shared_ptr<YoTimer>>& onTimerHander) {
  return AddTimer(interval, 0, onTimerHander, {}, nullptr);
}

std::shared_ptr<YoTimer> API::AddTimer(double interval, std::int32_t loop,
                                       const Callback<std::shared_ptr<YoTimer>>& onTimerHander) {
  return AddTimer(interval, loop, onTimerHander, {}, nullptr);
}

std::shared_ptr<YoTimer> API::AddTimer(double interval, std::int32_t loop,
                                       const Callback<std::shared_ptr<YoTimer>>& onTimerHander,
                                       const platform::Value& args) {
  return AddTimer(interval, loop, onTimerHander, args, nullptr);
}

std::shared_ptr<YoTimer> API::AddTimer(double interval, std::int32_t loop,
                                       const Callback<std::shared_ptr<YoTimer>>& onTimerHander,
                                       const platform::Value& args,
                                       const Callback<std::shared_ptr<YoTimer>>& onCompleted) {
  if (!LuaYoTimer::obj) {
    auto object = platform::GameObject::Create(LuaYoTimer::kObjectName);
    object->AddComponent<LuaYoTimer>();
  }
  auto timer = std::make_shared<YoTimer>();
  timer->interval = interval;
  timer->loop = loop;
  timer->onTimer = onTimerHander;
  timer->args = args;
  timer->onCompleted = onCompleted;
  LuaYoTimer::TimerList.push_back(timer);
  return timer;
}

void API::KillTimer(const std::shared_ptr<YoTimer>& timer) {
  if (timer) timer->close = true;
}

void API::KillAllTimer() {
  for (const auto& timer : LuaYoTimer::TimerList) timer->close = true;
}
