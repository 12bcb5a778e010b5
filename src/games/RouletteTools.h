#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "games/RouletteTypes.h"
#include "games/TrackListStore.h"
#include "platform/runtime/Value.h"

namespace platform {
class Transform;
}

// Small helpers for the roulette table's scripts, and the two statics that
// the ball and wheel players read at every physics step.
class RouletteTools {
  PLATFORM_CLASS_NAME("RouletteTools")

 public:
  // Mirror the spin: the ball's world z and the wheel's yaw are negated.
  static bool _TrackReverse;
  // The description whose wheel start speed and angle the wheel player uses.
  static std::shared_ptr<TrackListStore::TrackDesc> CurrentTrackDesc;
  static std::optional<std::string> _GetTargetPlatform;

  // {"BB18": store, "BB21": store}, loaded anew on every call.
  static platform::ValueDict GetTracks(RouletteType type);
  static std::string GetTrackKey(BallType ball);
  static std::shared_ptr<TrackListStore::TrackDesc> GetCurrentTrack(float min, float max, int magic);
  // Ticks of 100 ns since the start of year 1 in local time, counted on a
  // monotonic clock from the local time when first asked.
  static std::int64_t GetCurrentTime();
  static platform::ValueDict GetMinusTime(std::int64_t ticks);
  static platform::ValueDict GetChildObj(const platform::Transform* transform);
  static platform::ValueList GetNoSortChildObj(const platform::Transform* transform);
  static void SetByteConnActive(float value);
  static bool MathfApproximately(float a, float b) { return roulette::Approximately(a, b); }
  static std::string GetTargetPlatform() { return _GetTargetPlatform.value_or("android"); }
  static void ShowShopPanel() {}
};
