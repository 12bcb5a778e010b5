#include "script/TimerManager.h"

#include <algorithm>
#include <exception>

#include "core/Configs.h"
#include "platform/engine/Log.h"

void TimerManager::Start() { StartTimer(Configs::TimerInterval); }

void TimerManager::StartTimer(double value) {
  StopTimer();
  Interval = value;
  routine_ = StartCoroutine(Repeat(value));
}

void TimerManager::StopTimer() {
  if (routine_ != 0) StopCoroutine(routine_);
  routine_ = 0;
}

platform::Routine TimerManager::Repeat(double seconds) {
  for (;;) {
    try {
      Run();
    } catch (const std::exception& e) {
      platform::Log::Error(std::string("TimerManager: ") + e.what());
    }
    co_await platform::WaitForSeconds{seconds};
  }
}

bool TimerManager::Holds(const std::shared_ptr<TimerInfo>& info) const {
  return info && std::find(events_.begin(), events_.end(), info) != events_.end();
}

void TimerManager::AddTimerEvent(const std::shared_ptr<TimerInfo>& info) {
  if (info && !Holds(info)) events_.push_back(info);
}

void TimerManager::RemoveTimerEvent(const std::shared_ptr<TimerInfo>& info) {
  if (Holds(info)) info->delete_ = true;
}

void TimerManager::StopTimerEvent(const std::shared_ptr<TimerInfo>& info) {
  if (Holds(info)) info->stop = true;
}

void TimerManager::ResumeTimerEvent(const std::shared_ptr<TimerInfo>& info) {
  if (Holds(info)) info->delete_ = false;
}

void TimerManager::Run() {
  const std::vector<std::shared_ptr<TimerInfo>> snapshot = events_;
  for (const auto& info : snapshot) {
    if (info->delete_ || info->stop || !info->target) continue;
    info->target->TimerUpdate();
    ++info->tick;
  }
  std::erase_if(events_, [](const std::shared_ptr<TimerInfo>& info) { return info->delete_; });
}
