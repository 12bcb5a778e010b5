/*
 * Holds one recorded spin as timed ball and wheel keys and tells where both are at a given play
 * time. LoadFromFile fills the lists and the played key range; the samplers add the start time,
 * find the two keys around the moment and usually blend them. A raw track is searched for that
 * pair, while Optimize resamples both lists to 60 keys a second so that the index follows from the
 * time. SaveToFile optimizes first, so saving changes the track.
 */
#include "games/Track.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "games/TrackStream.h"
#include "platform/engine/Log.h"
#include "platform/runtime/NumberText.h"

using platform::Quaternion;
using platform::Vector3;

namespace {

constexpr float kStep = 1.0f / 60.0f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Vector3 Lerp(Vector3 a, Vector3 b, float f) { return a + (b - a) * f; }

// Normalised linear interpolation, through the nearer of the two hemispheres.
Quaternion Nlerp(Quaternion a, Quaternion b, float f) {
  if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
  Quaternion q{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, a.w + (b.w - a.w) * f};
  const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // Two all-zero rotations blend to length 0, and dividing by that would give NaN.
  if (n < 1e-20f) return Quaternion::Identity();
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

int GridIndex(float tt) { return static_cast<int>(std::floor(tt * 60.0f)); }

// Finds the grid key nearest to an old key's moment: 0.52 s gives 31.2, so key 31, limited to
// last. Rounding keeps a time stored a hair below its grid point on that point, where floor would
// pick the key before.
std::int32_t Remap(std::int32_t key, const std::vector<float>& oldTimes, std::int32_t last) {
  if (oldTimes.empty() || last < 0) return 0;
  const float t = oldTimes[static_cast<std::size_t>(std::clamp<std::int32_t>(
      key, 0, static_cast<std::int32_t>(oldTimes.size()) - 1))];
  const auto index = static_cast<std::int32_t>(std::nearbyint(static_cast<double>(t) * 60.0));
  return std::clamp(index, 0, last);
}

}  // namespace

Track::Track() = default;

Track::Track(TrackReader& reader, std::int32_t index) : _index(index) { LoadFromFile(reader); }

Track::Track(TrackReader& reader) { LoadFromFile(reader); }

// Everything is read into locals and stored only after the key range has been checked, so a bad
// record throws and leaves the track's earlier contents in place.
void Track::LoadFromFile(TrackReader& reader) {
  const std::size_t start = reader.Position();
  bool signed_ = true;
  // Each signature value is tested by its next byte before its four bytes are consumed. At the
  // first mismatch the reader returns to the start and the record is read in the unsigned layout,
  // without range or rotation.
  for (std::int32_t expected : TRACK_VERSION_SUPPORT_SIGNATURE) {
    if (reader.PeekByte() != expected) {
      signed_ = false;
      break;
    }
    reader.ReadInt32();
  }
  std::int32_t version = 0;
  if (signed_) {
    version = reader.ReadInt32();
  } else {
    reader.Seek(start);
  }
  const bool hasRange = signed_ && version >= 3;
  const bool hasRotation = signed_ && version >= 4;
  std::int32_t startKey = 0;
  std::int32_t endKey = 0;
  if (hasRange) {
    startKey = reader.ReadInt32();
    endKey = reader.ReadInt32();
  }
  const bool optimized = reader.ReadByte() != 0;
  const std::int32_t winZone = reader.ReadInt32();
  const std::int32_t ballCount = reader.ReadInt32();
  // Time, three coordinates, sound and volume are six four-byte fields, 24 bytes; the four
  // rotation fields make it 40. The count goes through Require before it sizes the vector.
  const std::size_t ballSize = hasRotation ? 40 : 24;
  reader.Require(ballCount, ballSize);
  std::vector<BallAnimKey> balls(static_cast<std::size_t>(ballCount));
  for (BallAnimKey& key : balls) {
    key.Time = reader.ReadSingle();
    key.Position.x = reader.ReadSingle();
    key.Position.y = reader.ReadSingle();
    key.Position.z = reader.ReadSingle();
    if (hasRotation) {
      key.Rotation.x = reader.ReadSingle();
      key.Rotation.y = reader.ReadSingle();
      key.Rotation.z = reader.ReadSingle();
      key.Rotation.w = reader.ReadSingle();
    }
    key.Sound = static_cast<BallSoundType>(reader.ReadInt32());
    key.Volume = reader.ReadSingle();
  }
  const std::int32_t wheelCount = reader.ReadInt32();
  reader.Require(wheelCount, 8);
  std::vector<WheelAnimKey> wheels(static_cast<std::size_t>(wheelCount));
  for (WheelAnimKey& key : wheels) {
    key.Time = reader.ReadSingle();
    key.Angle = reader.ReadSingle();
  }
  const float lastSpeed = reader.ReadSingle();

  // Without a recorded range the whole of both lists plays, up to the end
  // of the shorter one (a key number addresses a key of each list).
  const std::int32_t shorter = std::min(ballCount, wheelCount);
  // With 100 ball keys and 98 wheel keys the range becomes 0..97.
  if (!hasRange) endKey = shorter - 1;
  if (shorter == 0 || startKey < 0 || startKey > endKey || endKey >= shorter) {
    throw std::runtime_error("a track record with the key range " + std::to_string(startKey) + ".." +
                             std::to_string(endKey) + " over " + std::to_string(ballCount) + " ball and " +
                             std::to_string(wheelCount) + " wheel keys");
  }
  BallKeys = std::move(balls);
  WheelKeys = std::move(wheels);
  trackEdit = std::make_shared<TrackEdit>(startKey, endKey);
  Optimized = optimized;
  WinZone = winZone;
  LastWheelSpeed = lastSpeed;
  // No grid key has index -1, so the volume of the first key sampled is reported again after a
  // reload.
  lastVolumeKey_ = -1;
}

// The order of fields has to mirror LoadFromFile. Range and rotation are written every time, so
// TRACK_DATA_VERRSTION must be at least 4 or they would not be read back.
void Track::SaveToFile(TrackWriter& writer) {
  // Comes before any write, because it replaces both lists and moves the key range.
  Optimize();
  for (std::int32_t s : TRACK_VERSION_SUPPORT_SIGNATURE) writer.WriteInt32(s);
  writer.WriteInt32(TRACK_DATA_VERRSTION);
  writer.WriteInt32(trackEdit->StartKey);
  writer.WriteInt32(trackEdit->EndKey);
  writer.WriteByte(Optimized ? 1 : 0);
  writer.WriteInt32(WinZone);
  writer.WriteInt32(static_cast<std::int32_t>(BallKeys.size()));
  for (const BallAnimKey& key : BallKeys) {
    for (float v : {key.Time, key.Position.x, key.Position.y, key.Position.z, key.Rotation.x, key.Rotation.y,
                    key.Rotation.z, key.Rotation.w}) {
      writer.WriteSingle(v);
    }
    writer.WriteInt32(static_cast<std::int32_t>(key.Sound));
    writer.WriteSingle(key.Volume);
  }
  writer.WriteInt32(static_cast<std::int32_t>(WheelKeys.size()));
  for (const WheelAnimKey& key : WheelKeys) {
    writer.WriteSingle(key.Time);
    writer.WriteSingle(key.Angle);
  }
  writer.WriteSingle(LastWheelSpeed);
}

// The samplers call this before touching any key, since the range in trackEdit is kept apart from
// the lists and may not fit them. An empty list fails for every range, as end can then not be
// below a length of 0.
void Track::RequireRange() const {
  const std::int32_t start = trackEdit->StartKey;
  const std::int32_t end = trackEdit->EndKey;
  const auto shorter = static_cast<std::int32_t>(std::min(BallKeys.size(), WheelKeys.size()));
  if (start < 0 || start > end || end >= shorter) {
    throw std::out_of_range("the track's key range " + std::to_string(start) + ".." + std::to_string(end) +
                            " is outside its " + std::to_string(BallKeys.size()) + " ball and " +
                            std::to_string(WheelKeys.size()) + " wheel keys");
  }
}

// The result names the later key of the pair and how far the time lies between the two; callers
// read a negative k as "no pair". On the grid, 0.51 s falls after key 30 at 0.5 s, so k is 31 and
// the factor 0.6.
Track::Pair Track::BallPair(float tt) const {
  const int count = static_cast<int>(BallKeys.size());
  if (Optimized) {
    const int i = GridIndex(tt);
    if (i < 0 || i >= count - 1) return {};
    const float dt = BallKeys[static_cast<std::size_t>(i + 1)].Time - BallKeys[static_cast<std::size_t>(i)].Time;
    return {i + 1, Clamp01((tt - BallKeys[static_cast<std::size_t>(i)].Time) / dt)};
  }
  for (int k = 1; k < count; ++k) {
    const float t0 = BallKeys[static_cast<std::size_t>(k - 1)].Time;
    const float t1 = BallKeys[static_cast<std::size_t>(k)].Time;
    // The interval is half open: a time exactly on a key belongs to the pair that starts there.
    // Two keys with equal times can never match, so the division has no zero divisor.
    if (t0 <= tt && tt < t1) return {k, Clamp01((tt - t0) / (t1 - t0))};
  }
  return {};
}

// Works as BallPair does, but on the wheel's own list, whose length and key times may differ from
// the ball's.
Track::Pair Track::WheelPair(float tt) const {
  const int count = static_cast<int>(WheelKeys.size());
  if (Optimized) {
    const int i = GridIndex(tt);
    if (i < 0 || i >= count - 1) return {};
    const float dt = WheelKeys[static_cast<std::size_t>(i + 1)].Time - WheelKeys[static_cast<std::size_t>(i)].Time;
    return {i + 1, Clamp01((tt - WheelKeys[static_cast<std::size_t>(i)].Time) / dt)};
  }
  for (int k = 1; k < count; ++k) {
    const float t0 = WheelKeys[static_cast<std::size_t>(k - 1)].Time;
    const float t1 = WheelKeys[static_cast<std::size_t>(k)].Time;
    if (t0 <= tt && tt < t1) return {k, Clamp01((tt - t0) / (t1 - t0))};
  }
  return {};
}

Vector3 Track::ApproximateBallPosition(float t) const {
  RequireRange();
  const float tt = t + BallStart();
  if (tt >= BallEnd().Time) return BallEnd().Position;
  const Pair p = BallPair(tt);
  // A time before the first key also has no pair and gets the end position, not the first one.
  if (p.k < 0) return BallEnd().Position;
  const auto k = static_cast<std::size_t>(p.k);
  return Lerp(BallKeys[k - 1].Position, BallKeys[k].Position, p.factor);
}

Quaternion Track::ApproximateBallRotation(float t) const {
  RequireRange();
  const float tt = t + BallStart();
  if (tt >= BallEnd().Time) return BallEnd().Rotation;
  const Pair p = BallPair(tt);
  if (p.k < 0) return BallEnd().Rotation;
  const auto k = static_cast<std::size_t>(p.k);
  return Nlerp(BallKeys[k - 1].Rotation, BallKeys[k].Rotation, p.factor);
}

// The slope between the two keys, so it is constant within a pair and jumps at each key: a move of
// 0.02 in 1/60 s gives 1.2 per second. At the end and beyond, the ball is at rest.
Vector3 Track::ApproximateBallVelocity(float t) const {
  RequireRange();
  const float tt = t + BallStart();
  if (tt >= BallEnd().Time) return Vector3::Zero();
  const Pair p = BallPair(tt);
  if (p.k < 0) return Vector3::Zero();
  const auto k = static_cast<std::size_t>(p.k);
  const float dt = BallKeys[k].Time - BallKeys[k - 1].Time;
  if (roulette::Approximately(dt, 0)) return Vector3::Zero();
  return (BallKeys[k].Position - BallKeys[k - 1].Position) / dt;
}

// On the grid each key's volume is reported once, and -1 means nothing new: two calls within the
// same 1/60 s return the volume and then -1. This memory is why the method is not const, and why
// two callers of one track would take values from each other. In search mode the later key's
// volume is returned on every call.
float Track::ApproximateBallVolume(float t) {
  RequireRange();
  const float tt = t + BallStart();
  if (tt >= BallEnd().Time) return 0;
  if (Optimized) {
    const int i = GridIndex(tt);
    if (i < 0 || i >= static_cast<int>(BallKeys.size()) - 1 || i == lastVolumeKey_) return -1;
    lastVolumeKey_ = i;
    return BallKeys[static_cast<std::size_t>(i)].Volume;
  }
  const Pair p = BallPair(tt);
  return p.k < 0 ? 0 : BallKeys[static_cast<std::size_t>(p.k)].Volume;
}

BallSoundType Track::GetBallSound(float t) const {
  RequireRange();
  const float tt = t + BallStart();
  if (tt >= BallEnd().Time) return BallSoundType::NONE;
  const Pair p = BallPair(tt);
  if (p.k < 0) return BallSoundType::NONE;
  // On the grid a time belongs to the key it falls on; in search mode to the later key.
  return BallKeys[static_cast<std::size_t>(Optimized ? p.k - 1 : p.k)].Sound;
}

float Track::ApproximateWhellAngle(float t) const {
  RequireRange();
  const float tt = t + WheelStart();
  const WheelAnimKey& end = WheelEnd();
  if (tt < end.Time) {
    const Pair p = WheelPair(tt);
    if (p.k >= 0) {
      const auto k = static_cast<std::size_t>(p.k);
      const float a0 = WheelKeys[k - 1].Angle;
      float a1 = WheelKeys[k].Angle;
      // Angles are stored wrapped, so a drop means the wheel passed 360: halfway from 350 to 10 is
      // read as 350 to 370 and gives 360. Without this the wheel would swing backwards. Results
      // can therefore reach 360 or more.
      if (a1 < a0) a1 += 360;
      return a0 + (a1 - a0) * p.factor;
    }
  }
  // Past the end the wheel turns on at its last speed, given in radians per second: a speed of 2
  // adds about 114.6 degrees each second. A time before the first key follows the same line
  // backwards.
  return end.Angle + LastWheelSpeed * roulette::kRadToDeg * (tt - end.Time);
}

bool Track::IsCompleteBallAnim(float t) const {
  RequireRange();
  return t + BallStart() >= BallEnd().Time;
}

bool Track::IsCompleteWheelAnim(float t) const {
  RequireRange();
  return t + WheelStart() >= WheelKeys.back().Time;
}

float Track::AnimationDuration() const {
  RequireRange();
  return std::max(0.0f, std::max(BallEnd().Time, WheelEnd().Time) - std::max(BallStart(), WheelStart()));
}

// Ignores the key range and accepts empty lists, which count as 0, so unlike AnimationDuration it
// does not throw.
float Track::OriginDuration() const {
  const float ball = BallKeys.empty() ? 0 : BallKeys.back().Time;
  const float wheel = WheelKeys.empty() ? 0 : WheelKeys.back().Time;
  return std::max(ball, wheel);
}

// The last index of the longer list, or -1 when both are empty; it may lie beyond the shorter
// list, so it is no valid end for the key range.
std::int32_t Track::LastKeyIndex() const {
  return std::max(static_cast<std::int32_t>(BallKeys.size()) - 1, static_cast<std::int32_t>(WheelKeys.size()) - 1);
}

void Track::Optimize() {
  // The flag is set only at the very end: while resampling, the samplers must still search the old
  // keys by time, and with the flag set they would index them as if they lay on the grid.
  if (Optimized) return;
  // The new lists cover the same moments as the old ones, from time 0; each
  // end of the key range moves to the grid key of its old moment, so the
  // start offset is applied by the sampling alone, once.
  std::vector<float> oldBallTimes;
  // Kept because BallKeys is replaced before Remap needs the old moments.
  for (const BallAnimKey& key : BallKeys) oldBallTimes.push_back(key.Time);
  const bool hasRange = !BallKeys.empty() && !WheelKeys.empty();
  if (hasRange) RequireRange();
  const float ballOffset = hasRange ? BallStart() : 0;
  const float wheelOffset = hasRange ? WheelStart() : 0;
  if (!BallKeys.empty()) {
    std::vector<BallAnimKey> grid;
    const float last = BallKeys.back().Time;
    for (float t = 0; t <= last; t += kStep) {
      // The samplers add the start time themselves, so subtracting it here makes them read moment
      // t of the recording.
      const float rel = t - ballOffset;
      grid.emplace_back(t, ApproximateBallPosition(rel), ApproximateBallRotation(rel), GetBallSound(rel),
                        ApproximateBallVolume(rel));
    }
    BallKeys = std::move(grid);
  }
  if (!WheelKeys.empty()) {
    std::vector<WheelAnimKey> grid;
    const float last = WheelKeys.back().Time;
    for (float t = 0; t <= last; t += kStep) {
      // Kept within [0, 360), as recorded, so the wrap between keys still reads forward.
      float angle = std::fmod(ApproximateWhellAngle(t - wheelOffset), 360.0f);
      if (angle < 0) angle += 360;
      grid.emplace_back(t, angle);
    }
    WheelKeys = std::move(grid);
  }
  if (hasRange) {
    // Both lists are on the grid now and may differ in length; the range has to fit the shorter
    // one.
    const std::int32_t last = std::min(static_cast<std::int32_t>(BallKeys.size()),
                                       static_cast<std::int32_t>(WheelKeys.size())) - 1;
    const std::int32_t start = Remap(trackEdit->StartKey, oldBallTimes, last);
    // Both ends are placed by ball key times; max keeps the range from ending before it starts.
    const std::int32_t end = std::max(start, Remap(trackEdit->EndKey, oldBallTimes, last));
    trackEdit->StartKey = start;
    trackEdit->EndKey = end;
  }
  Optimized = true;
}

// Builds one log line for all keys; snprintf cuts a position too long for the buffer.
// AnimationDuration checks the key range, so an invalid one throws after the keys have been
// logged.
void Track::LogBallKeys() const {
  std::string text;
  char buffer[96];
  for (std::size_t i = 0; i < BallKeys.size(); ++i) {
    const BallAnimKey& key = BallKeys[i];
    std::snprintf(buffer, sizeof buffer, "(%.1f, %.1f, %.1f)", static_cast<double>(key.Position.x),
                  static_cast<double>(key.Position.y), static_cast<double>(key.Position.z));
    text += "i:" + std::to_string(i) + "_T:" + platform::NumberText(key.Time) + "V:" + buffer;
  }
  platform::Log::Info("___ballStr:" + text);
  platform::Log::Info("__________AnimationDuration:" + platform::NumberText(AnimationDuration()));
}
