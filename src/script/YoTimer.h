#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/Callback.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"

// One script timer: fires every `interval` milliseconds of frame time,
// `loop` times (0: for ever), then completes. Made by API.AddTimer, ticked
// by LuaYoTimer. Every field is the scripts' to read and write.
class YoTimer : public platform::HostObject {
  PLATFORM_CLASS("YoTimer")

 public:
  using Handler = Callback<std::shared_ptr<YoTimer>>;

  // Counts the timers made in this run; the first gets 1.
  static std::int64_t gid;

  YoTimer() : id(++gid) {}

  std::int64_t id;
  Handler onTimer;
  Handler onCompleted;
  double interval = 0;   // milliseconds
  double deltaTime = 0;  // seconds since the last firing
  std::int32_t delay = 0;
  std::int32_t loop = 0;
  std::int32_t count = 0;
  bool enabled = true;
  bool close = false;
  platform::Value args;
};

// The tick of the script timers, on the kept object "YoLuaTimer".
class LuaYoTimer : public platform::GameBehaviour {
  PLATFORM_CLASS("LuaYoTimer")

 public:
  static constexpr const char* kObjectName = "YoLuaTimer";
  static platform::Handle<platform::GameObject> obj;
  // Every timer added, kept for the process, whichever tick object runs them.
  static std::vector<std::shared_ptr<YoTimer>> TimerList;

  double deltaTime = 0;
  double nowTime = 0;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  // The sum of frame durations since the tick object was made, in milliseconds.
  std::int64_t now() const { return static_cast<std::int64_t>(nowTime * 1000); }

  // Advances every timer by the frame's duration and fires those due.
  void Tick(double frameSeconds);
};
