#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "games/RouletteTypes.h"
#include "platform/engine/Math.h"
#include "platform/runtime/HostObject.h"

class Track;
class TrackList;

// The fast and the slow tracks of one wheel kind and ball kind, sorted by
// animation duration, and the choice of one for a spin.
class TrackListStore : public platform::HostObject {
  PLATFORM_CLASS("TrackListStore")

 public:
  // A chosen track with its list's wheel start speed; shared by reference
  // between the store, the players, the result player and the scripts.
  class TrackDesc : public platform::HostObject {
    PLATFORM_CLASS("TrackListStore.TrackDesc")

   public:
    TrackDesc(WheelSpeed speed, std::shared_ptr<Track> recorded, float wheelStartSpeed, float freeSpin)
        : wheelSpeed(speed), track(std::move(recorded)), WheelStartSpeed(wheelStartSpeed), FreeSpinDuration(freeSpin) {}
    WheelSpeed wheelSpeed;
    std::shared_ptr<Track> track;
    float WheelStartSpeed;  // rad/s
    float FreeSpinDuration;
    platform::Vector3 StartBallPoint() const;
    float StartWheelAngle() const;
  };

  // Loads the FAST, then the SLOW list (track numbers restart at 1); throws
  // when an asset is missing or bad.
  TrackListStore(RouletteType type, BallType ball);

  // min and max in milliseconds; null for an empty store.
  std::shared_ptr<TrackDesc> GetTrack(std::int64_t magic, float min, float max);
  void GetTrackWin() const;

  const std::vector<std::shared_ptr<TrackDesc>>& Tracks() const { return m_Tracks; }

  static std::int32_t _index;

  std::shared_ptr<TrackList> m_Fast;
  std::shared_ptr<TrackList> m_Slow;

 private:
  std::vector<std::shared_ptr<TrackDesc>> m_Tracks;
};
