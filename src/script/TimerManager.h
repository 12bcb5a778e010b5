#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/runtime/HostObject.h"

// What TimerManager calls on its targets.
class TimerBehaviour {
 public:
  virtual ~TimerBehaviour() = default;
  virtual void TimerUpdate() = 0;
};

// One registration with TimerManager.
class TimerInfo : public platform::HostObject {
  PLATFORM_CLASS("TimerInfo")

 public:
  TimerInfo() = default;
  TimerInfo(std::string name, std::shared_ptr<TimerBehaviour> behaviour)
      : target(std::move(behaviour)), className(std::move(name)) {}

  std::int64_t tick = 0;
  bool stop = false;
  bool delete_ = false;
  std::shared_ptr<TimerBehaviour> target;
  std::string className;
};

// Calls TimerUpdate on its registered targets every `Interval` seconds, on
// the "GameManager" object. Main thread only.
class TimerManager : public platform::GameBehaviour {
  PLATFORM_CLASS("TimerManager")

 public:
  double Interval = 1;

  void Start() override;
  void StartTimer(double value);
  void StopTimer();
  void AddTimerEvent(const std::shared_ptr<TimerInfo>& info);
  void RemoveTimerEvent(const std::shared_ptr<TimerInfo>& info);
  void StopTimerEvent(const std::shared_ptr<TimerInfo>& info);
  void ResumeTimerEvent(const std::shared_ptr<TimerInfo>& info);
  void Run();

  const std::vector<std::shared_ptr<TimerInfo>>& events() const { return events_; }

 private:
  platform::Routine Repeat(double seconds);
  bool Holds(const std::shared_ptr<TimerInfo>& info) const;

  std::vector<std::shared_ptr<TimerInfo>> events_;
  int routine_ = 0;
};
