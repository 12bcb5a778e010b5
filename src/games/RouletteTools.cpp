/*
 * Gives scripts track stores, a clock and child-object lookups, with most results packed into
 * Value containers. The clock pairs local time with a steady-clock reading on first use and
 * afterwards adds only the steady time that has passed. The statics at the top are shared by the
 * whole process.
 */
#include "games/RouletteTools.h"

#include <chrono>
#include <ctime>

#include "net/ByteSocketHanler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

// A separate flag from RouletteResultManager::TrackReverse, which starts as false.
bool RouletteTools::_TrackReverse = true;
std::shared_ptr<TrackListStore::TrackDesc> RouletteTools::CurrentTrackDesc;
std::optional<std::string> RouletteTools::_GetTargetPlatform;

namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;
// 0001-01-01 to 1970-01-01 in ticks.
constexpr std::int64_t kEpochTicks = 621'355'968'000'000'000;

struct TickAnchor {
  std::int64_t localTicks;
  std::chrono::steady_clock::time_point at;
};

// Fixed once, on the first call, zone offset included: a later change of the system clock or to
// daylight saving time does not make the returned time jump.
const TickAnchor& Anchor() {
  static const TickAnchor anchor = [] {
    const auto wall = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(wall);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto sinceEpoch =
        std::chrono::duration_cast<std::chrono::nanoseconds>(wall.time_since_epoch()).count() / 100;
    // tm_gmtoff is in seconds east of UTC, so at UTC+2 its 7200 s add 72,000,000,000 ticks.
    return TickAnchor{kEpochTicks + sinceEpoch + static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond,
                      std::chrono::steady_clock::now()};
  }();
  return anchor;
}

}  // namespace

// Should either store fail to load, the exception ends the call and the caller gets neither.
platform::ValueDict RouletteTools::GetTracks(RouletteType type) {
  platform::ValueDict tracks;
  for (BallType ball : {BallType::B18, BallType::B21}) {
    tracks.Set(GetTrackKey(ball), platform::Value(std::static_pointer_cast<platform::HostObject>(
                                      std::make_shared<TrackListStore>(type, ball))));
  }
  return tracks;
}

std::string RouletteTools::GetTrackKey(BallType ball) { return ball == BallType::B18 ? "BB18" : "BB21"; }

std::shared_ptr<TrackListStore::TrackDesc> RouletteTools::GetCurrentTrack(float, float, int) { return nullptr; }

std::int64_t RouletteTools::GetCurrentTime() {
  const TickAnchor& anchor = Anchor();
  const auto elapsed = std::chrono::steady_clock::now() - anchor.at;
  return anchor.localTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 100;
}

// Seconds passed since the given ticks: 25,000,000 ticks ago gives 2.5. The clock is read again
// for m_CurrTick, which can therefore be slightly later than the reading behind _currentTime.
platform::ValueDict RouletteTools::GetMinusTime(std::int64_t ticks) {
  platform::ValueDict result;
  result.Set("_currentTime", platform::Value(static_cast<double>(GetCurrentTime() - ticks) / kTicksPerSecond));
  result.Set("m_CurrTick", platform::Value(GetCurrentTime()));
  return result;
}

// Keyed by object name; GetNoSortChildObj returns a list in transform order instead. A null
// transform gives an empty result in both.
platform::ValueDict RouletteTools::GetChildObj(const platform::Transform* transform) {
  platform::ValueDict children;
  if (transform == nullptr) return children;
  for (platform::Transform* child : transform->children()) {
    children.Set(child->gameObject()->name(),
                 platform::Value(std::static_pointer_cast<platform::HostObject>(child->gameObjectShared())));
  }
  return children;
}

platform::ValueList RouletteTools::GetNoSortChildObj(const platform::Transform* transform) {
  platform::ValueList children;
  if (transform == nullptr) return children;
  for (platform::Transform* child : transform->children()) {
    children.push_back(platform::Value(std::static_pointer_cast<platform::HostObject>(child->gameObjectShared())));
  }
  return children;
}

void RouletteTools::SetByteConnActive(float value) {
  std::shared_ptr<platform::GameObject> socket = platform::GameObject::Find("Socket");
  if (!socket) return;
  // Exactly 0 allows connecting; other values, negative ones included, forbid it.
  if (auto session = socket->GetComponent<ByteSocketHanler>()) session->SetAllowConnect(value == 0);
}
