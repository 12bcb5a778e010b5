#include "games/TrackListStore.h"

#include <algorithm>

#include "games/Track.h"
#include "games/TrackList.h"
#include "platform/engine/Log.h"
#include "platform/runtime/NumberText.h"

std::int32_t TrackListStore::_index = 0;

namespace {

// A position in 0 .. n - 1 for any magic, a negative one included.
std::int64_t Mod(std::int64_t magic, std::int64_t n) {
  const std::int64_t r = magic % n;
  return r < 0 ? r + n : r;
}

}  // namespace

platform::Vector3 TrackListStore::TrackDesc::StartBallPoint() const {
  track->RequireRange();
  return track->BallKeys[static_cast<std::size_t>(track->trackEdit->StartKey)].Position;
}

float TrackListStore::TrackDesc::StartWheelAngle() const {
  track->RequireRange();
  return track->WheelKeys[static_cast<std::size_t>(track->trackEdit->StartKey)].Angle;
}

TrackListStore::TrackListStore(RouletteType type, BallType ball) {
  _index = 0;
  m_Fast = std::make_shared<TrackList>(false, type, ball, WheelSpeed::FAST);
  m_Slow = std::make_shared<TrackList>(false, type, ball, WheelSpeed::SLOW);
  for (const auto& list : {m_Fast, m_Slow}) {
    for (const auto& track : list->Tracks) {
      m_Tracks.push_back(std::make_shared<TrackDesc>(list->wheelSpeed, track, list->StartWheelSpeed, 0.0f));
    }
  }
  // Shortest first, by plain value: a tolerance in the comparison would not
  // be a strict weak ordering. Nearly equal durations may end in either
  // order; equal ones keep their load order.
  std::stable_sort(m_Tracks.begin(), m_Tracks.end(), [](const auto& a, const auto& b) {
    return a->track->AnimationDuration() < b->track->AnimationDuration();
  });
}

std::shared_ptr<TrackListStore::TrackDesc> TrackListStore::GetTrack(std::int64_t magic, float min, float max) {
  if (m_Tracks.empty()) {
    platform::Log::Error("TrackListStore: no tracks to choose from");
    return nullptr;
  }
  min /= 1000;
  max /= 1000;
  const auto count = static_cast<std::int64_t>(m_Tracks.size());
  std::int64_t i = 0;
  std::int64_t d = -1;
  if (max > 0 && min >= 0) {
    for (; i < count; ++i) {
      const float duration = m_Tracks[static_cast<std::size_t>(i)]->track->AnimationDuration();
      if (d < 0 && min <= duration && duration <= max) d = i;
      if (duration >= max) break;
    }
  }
  // An empty window (its first entry already at max) falls back like no window.
  if (i > 0 && d >= 0 && i > d) {
    auto& desc = m_Tracks[static_cast<std::size_t>(d + Mod(magic, i - d))];
    desc->FreeSpinDuration = max - desc->track->AnimationDuration();
    return desc;
  }
  auto& desc = m_Tracks[static_cast<std::size_t>(Mod(magic, count))];
  desc->FreeSpinDuration = 0;
  return desc;
}

void TrackListStore::GetTrackWin() const {
  for (std::size_t i = 0; i < m_Tracks.size(); ++i) {
    const Track& track = *m_Tracks[i]->track;
    platform::Log::Info("___I:" + std::to_string(i) + "___:" + std::to_string(track.WinZone) +
                        "____AnimationDuration:" + platform::NumberText(track.AnimationDuration()) +
                        "__INDEX:" + std::to_string(track._index));
  }
}
