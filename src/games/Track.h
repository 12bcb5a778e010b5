#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "games/RouletteTypes.h"
#include "platform/engine/Math.h"
#include "platform/runtime/HostObject.h"

class TrackReader;
class TrackWriter;

// The key range of a track that is played; both key lists are indexed by it.
class TrackEdit : public platform::HostObject {
  PLATFORM_CLASS("TrackEdit")

 public:
  TrackEdit() = default;
  TrackEdit(std::int32_t start, std::int32_t end) : StartKey(start), EndKey(end) {}
  std::int32_t StartKey = 0;
  std::int32_t EndKey = 0;
};

// One recorded roulette spin: ball keys (time, position, rotation, sound,
// volume) and wheel keys (time, angle), read from and written to the binary
// track record, and sampled at any time since the ball dropped. A track on
// the 1/60 s grid (Optimized) samples by index; any other by search. Main
// thread only.
class Track : public platform::HostObject {
  PLATFORM_CLASS("Track")

 public:
  struct BallAnimKey {
    float Time = 0;
    platform::Vector3 Position;
    platform::Quaternion Rotation;
    BallSoundType Sound = BallSoundType::NONE;
    float Volume = 0;
    BallAnimKey() = default;
    BallAnimKey(float time, platform::Vector3 position, platform::Quaternion rotation, BallSoundType sound,
                float volume)
        : Time(time), Position(position), Rotation(rotation), Sound(sound), Volume(volume) {}
  };
  struct WheelAnimKey {
    float Time = 0;
    float Angle = 0;
    WheelAnimKey() = default;
    WheelAnimKey(float time, float angle) : Time(time), Angle(angle) {}
  };

  static constexpr std::int32_t TRACK_DATA_VERRSTION = 4;
  static constexpr std::int32_t TRACK_VERSION_SUPPORT_SIGNATURE[3] = {2, 38, 38};
  static constexpr int FPS = 60;

  Track();
  Track(TrackReader& reader, std::int32_t index);
  explicit Track(TrackReader& reader);

  // Replaces the keys, key range, Optimized, WinZone and LastWheelSpeed with
  // the next record. Throws EndOfStreamError when the record is cut short
  // or a count does not fit the bytes left, and std::runtime_error when the
  // key range does not address both lists.
  void LoadFromFile(TrackReader& reader);
  // Optimize, then the version-4 record.
  void SaveToFile(TrackWriter& writer);
  // Resamples both lists on the 1/60 s grid; nothing when already done.
  void Optimize();

  // t: seconds since the ball dropped (the StartKey's moment). Each throws
  // std::out_of_range when the key range does not address both lists.
  platform::Vector3 ApproximateBallPosition(float t) const;
  platform::Quaternion ApproximateBallRotation(float t) const;
  platform::Vector3 ApproximateBallVelocity(float t) const;
  // A volume, or -1 when there is nothing new (grid mode reports each key once).
  float ApproximateBallVolume(float t);
  BallSoundType GetBallSound(float t) const;
  float ApproximateWhellAngle(float t) const;
  bool IsCompleteBallAnim(float t) const;
  bool IsCompleteWheelAnim(float t) const;

  float AnimationDuration() const;
  float OriginDuration() const;
  std::int32_t LastKeyIndex() const;
  void LogBallKeys() const;
  // Throws std::out_of_range unless the key range addresses both lists (a
  // script may have replaced a list since the track was read).
  void RequireRange() const;

  std::vector<BallAnimKey> BallKeys;
  std::vector<WheelAnimKey> WheelKeys;
  std::shared_ptr<TrackEdit> trackEdit = std::make_shared<TrackEdit>(0, 0);
  bool Optimized = false;
  std::int32_t WinZone = 0;
  float LastWheelSpeed = 0;  // rad/s
  std::int32_t _index = 0;
  WheelSpeed _WheelSpeed = WheelSpeed::SLOW;

 private:
  struct Pair {
    int k = -1;  // the later key of the pair; -1 when none
    float factor = 0;
  };
  Pair BallPair(float tt) const;
  Pair WheelPair(float tt) const;
  float BallStart() const { return BallKeys[static_cast<std::size_t>(trackEdit->StartKey)].Time; }
  const BallAnimKey& BallEnd() const { return BallKeys[static_cast<std::size_t>(trackEdit->EndKey)]; }
  float WheelStart() const { return WheelKeys[static_cast<std::size_t>(trackEdit->StartKey)].Time; }
  const WheelAnimKey& WheelEnd() const { return WheelKeys[static_cast<std::size_t>(trackEdit->EndKey)]; }
  int lastVolumeKey_ = -1;
};
