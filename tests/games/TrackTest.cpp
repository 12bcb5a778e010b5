#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "games/Track.h"
#include "games/TrackStream.h"

namespace {

using platform::Quaternion;
using platform::Vector3;

// Hand-made records of each form the reader takes.
struct Fixture {
  int version = 4;  // 0: the old form without a signature
  int startKey = 0, endKey = 1;
  bool optimized = false;
  int optimizedByte = -1;  // as written; -1: 1 or 0 from `optimized`
  int winZone = 2;
  std::vector<Track::BallAnimKey> balls;
  std::vector<Track::WheelAnimKey> wheels;
  float lastSpeed = 0.5f;

  std::string Bytes() const {
    TrackWriter w;
    if (version > 0) {
      for (int s : {2, 38, 38, version}) w.WriteInt32(s);
      if (version >= 3) {
        w.WriteInt32(startKey);
        w.WriteInt32(endKey);
      }
    }
    w.WriteByte(static_cast<std::uint8_t>(optimizedByte >= 0 ? optimizedByte : optimized ? 1 : 0));
    w.WriteInt32(winZone);
    w.WriteInt32(static_cast<int>(balls.size()));
    for (const auto& k : balls) {
      for (float v : {k.Time, k.Position.x, k.Position.y, k.Position.z}) w.WriteSingle(v);
      if (version >= 4) {
        for (float v : {k.Rotation.x, k.Rotation.y, k.Rotation.z, k.Rotation.w}) w.WriteSingle(v);
      }
      w.WriteInt32(static_cast<int>(k.Sound));
      w.WriteSingle(k.Volume);
    }
    w.WriteInt32(static_cast<int>(wheels.size()));
    for (const auto& k : wheels) {
      w.WriteSingle(k.Time);
      w.WriteSingle(k.Angle);
    }
    w.WriteSingle(lastSpeed);
    return w.Bytes();
  }
};

const Quaternion kTurned = Quaternion::AngleAxis(90, {0, 1, 0});

Fixture ThreeKeys(int version) {
  Fixture f;
  f.version = version;
  f.balls = {{0, {1, 0, 0}, Quaternion::Identity(), BallSoundType::LOOP_WOOD, 0.8f},
             {0.5f, {0, 0, 1}, kTurned, BallSoundType::METAL_STRIKE, 0.6f},
             {1, {-1, 0, 0}, kTurned, BallSoundType::FINAL_STRIKE, 0.4f}};
  f.wheels = {{0, 350}, {0.5f, 10}, {1, 40}};
  return f;
}

Track Read(const std::string& bytes) {
  TrackReader reader(bytes);
  Track track(reader);
  EXPECT_EQ(reader.Remaining(), 0u) << "the reader stops just behind the record";
  return track;
}

TEST(TrackTest, EachRecordFormReadsItsFields) {
  struct Case {
    int version;
    bool hasRange, hasRotation;
  };
  for (const Case c : {Case{0, false, false}, Case{2, false, false}, Case{3, true, false}, Case{4, true, true},
                       Case{5, true, true}}) {
    SCOPED_TRACE("version " + std::to_string(c.version));
    Fixture f = ThreeKeys(c.version);
    f.startKey = 1;
    f.endKey = 2;
    f.optimizedByte = 7;
    const Track track = Read(f.Bytes());
    EXPECT_EQ(track.trackEdit->StartKey, c.hasRange ? 1 : 0);
    EXPECT_EQ(track.trackEdit->EndKey, 2) << "without a range: the last key";
    EXPECT_TRUE(track.Optimized) << "any non-zero byte is true";
    EXPECT_EQ(track.WinZone, 2);
    EXPECT_EQ(track.LastWheelSpeed, 0.5f);
    ASSERT_EQ(track.BallKeys.size(), 3u);
    EXPECT_EQ(track.BallKeys[2].Position, (Vector3{-1, 0, 0}));
    EXPECT_EQ(track.BallKeys[1].Sound, BallSoundType::METAL_STRIKE);
    EXPECT_EQ(track.BallKeys[1].Rotation, c.hasRotation ? kTurned : Quaternion::Identity());
    EXPECT_EQ(track.WheelKeys[1].Angle, 10);
  }
}

TEST(TrackTest, AnOptimisedVersionFourRecordWritesBackByteForByte) {
  Fixture f = ThreeKeys(4);
  f.balls.clear();
  f.wheels.clear();
  for (int i = 0; i < 5; ++i) {
    f.balls.push_back({i / 60.0f, {static_cast<float>(i), 0.5f, -1}, kTurned, BallSoundType::DOT, 0.1f * i});
    f.wheels.push_back({i / 60.0f, 3.0f * i});
  }
  f.optimized = true;
  f.startKey = 1;
  f.endKey = 3;
  const std::string bytes = f.Bytes();
  ASSERT_EQ(bytes.size(), 41u + 40 * 5 + 8 * 5);
  Track track = Read(bytes);
  TrackWriter writer;
  track.SaveToFile(writer);
  EXPECT_EQ(writer.Bytes(), bytes);
}

TEST(TrackTest, WritingPutsAnOlderRecordOnTheGridOnce) {
  Fixture f = ThreeKeys(0);
  Track track = Read(f.Bytes());
  TrackWriter first;
  track.SaveToFile(first);
  const Track again = Read(first.Bytes());
  EXPECT_TRUE(again.Optimized);
  ASSERT_EQ(again.BallKeys.size(), 61u) << "0, 1/60 ... 1 s";
  for (std::size_t i = 0; i < again.BallKeys.size(); ++i) EXPECT_NEAR(again.BallKeys[i].Time, i / 60.0, 1e-5);
  EXPECT_EQ(again.trackEdit->EndKey, 60) << "the old end's moment";
  EXPECT_NEAR(again.BallKeys[15].Position.z, 0.5, 1e-5) << "resampled along the old keys";
  TrackWriter second;
  track.SaveToFile(second);
  EXPECT_EQ(second.Bytes(), first.Bytes()) << "no second resampling";
}

TEST(TrackTest, OptimizeKeepsTheKeyRangeAtItsMoments) {
  // A range starting later must not be shifted by the start time a second time.
  Fixture f = ThreeKeys(3);
  f.startKey = 1;
  f.endKey = 2;
  Track track = Read(f.Bytes());
  const Vector3 before = track.ApproximateBallPosition(0.25f);
  const float angleBefore = track.ApproximateWhellAngle(0.25f);
  track.Optimize();
  EXPECT_EQ(track.trackEdit->StartKey, 30);
  EXPECT_EQ(track.trackEdit->EndKey, 60);
  const Vector3 after = track.ApproximateBallPosition(0.25f);
  EXPECT_NEAR(after.x, before.x, 1e-4);
  EXPECT_NEAR(after.z, before.z, 1e-4);
  EXPECT_NEAR(track.ApproximateWhellAngle(0.25f), angleBefore, 1e-3);
  EXPECT_NEAR(track.AnimationDuration(), 0.5f, 1e-5);
}

TEST(TrackTest, BadRecordsAreRefused) {
  Fixture f = ThreeKeys(4);
  const std::string good = f.Bytes();
  for (std::size_t cut : {std::size_t{3}, std::size_t{30}, good.size() - 1}) {
    TrackReader reader(good.substr(0, cut));
    EXPECT_THROW(Track{reader}, EndOfStreamError) << cut;
  }
  // A count far beyond the bytes left is refused before anything is made.
  std::string huge = good;
  huge[29] = '\xff';
  huge[30] = '\xff';
  huge[31] = '\xff';
  huge[32] = '\x7f';
  TrackReader reader(huge);
  EXPECT_THROW(Track{reader}, EndOfStreamError);
  for (auto [start, end] : {std::pair{0, 3}, std::pair{2, 1}, std::pair{-1, 1}}) {
    f.startKey = start;
    f.endKey = end;
    TrackReader r(f.Bytes());
    EXPECT_THROW(Track{r}, std::runtime_error) << start << ".." << end;
  }
  // Without a range the end is the shorter list's last key.
  Fixture old = ThreeKeys(0);
  old.wheels.pop_back();
  EXPECT_EQ(Read(old.Bytes()).trackEdit->EndKey, 1);
}

TEST(TrackTest, SamplingAtAndBetweenKeysInBothModes) {
  for (bool grid : {false, true}) {
    SCOPED_TRACE(grid ? "grid" : "search");
    Fixture f = ThreeKeys(4);
    f.endKey = 2;
    Track track = Read(f.Bytes());
    if (grid) track.Optimize();
    const Vector3 p = track.ApproximateBallPosition(0.25f);
    EXPECT_NEAR(p.x, 0.5, 1e-3);
    EXPECT_NEAR(p.z, 0.5, 1e-3);
    const Quaternion q = track.ApproximateBallRotation(0.25f);
    EXPECT_NEAR(q.y, std::sin(M_PI / 8), 1e-3) << "half-way turn, normalised";
    EXPECT_NEAR(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w), 1, 1e-5);
    const Vector3 v = track.ApproximateBallVelocity(0.25f);
    EXPECT_NEAR(v.x, -2, 1e-2);
    EXPECT_NEAR(v.z, 2, 1e-2);
    EXPECT_NEAR(std::fmod(track.ApproximateWhellAngle(0.25f) + 180, 360), 180, 0.1) << "350 -> 10 runs through 360";
    EXPECT_NEAR(track.ApproximateWhellAngle(0.1f), 354, 0.1);
    EXPECT_NEAR(track.ApproximateBallPosition(2).x, -1, 1e-4);
    EXPECT_EQ(track.ApproximateBallVelocity(2), Vector3::Zero());
    EXPECT_EQ(track.GetBallSound(2), BallSoundType::NONE);
    EXPECT_EQ(track.ApproximateBallVolume(2), 0);
    EXPECT_NEAR(track.ApproximateWhellAngle(2), 40 + 0.5 * 57.29578, 1e-3) << "turns on at its last speed";
    EXPECT_TRUE(track.IsCompleteBallAnim(1));
    EXPECT_FALSE(track.IsCompleteBallAnim(0.99f));
  }
}

TEST(TrackTest, ANegatedRotationInterpolatesTheShortWay) {
  Fixture f = ThreeKeys(4);
  f.balls[1].Rotation = {-kTurned.x, -kTurned.y, -kTurned.z, -kTurned.w};
  f.endKey = 2;
  const Track track = Read(f.Bytes());
  const Quaternion q = track.ApproximateBallRotation(0.25f);
  EXPECT_NEAR(std::fabs(q.y), std::sin(M_PI / 8), 1e-3) << "45 degrees, not through the far side";
}

TEST(TrackTest, GridVolumesAreReportedOncePerKey) {
  Fixture f = ThreeKeys(4);
  f.endKey = 2;
  Track track = Read(f.Bytes());
  track.Optimize();
  const float first = track.ApproximateBallVolume(0.51f);
  EXPECT_GE(first, 0);
  EXPECT_EQ(track.ApproximateBallVolume(0.512f), -1) << "same key";
  EXPECT_GE(track.ApproximateBallVolume(0.53f), 0) << "next key";
  EXPECT_EQ(track.ApproximateBallVolume(-0.1f), -1) << "before the first key";
  EXPECT_EQ(track.GetBallSound(0.2f), BallSoundType::METAL_STRIKE) << "the key's sound, taken from the pair's later key";
}

TEST(TrackTest, SamplingATrackWhoseListsNoLongerFitItsRangeIsAnError) {
  Track empty;
  EXPECT_THROW(empty.ApproximateBallPosition(0), std::out_of_range);
  Fixture f = ThreeKeys(4);
  f.endKey = 2;
  Track track = Read(f.Bytes());
  track.WheelKeys.pop_back();  // as a script may
  EXPECT_THROW(track.ApproximateWhellAngle(0), std::out_of_range);
  EXPECT_THROW(track.AnimationDuration(), std::out_of_range);
  EXPECT_THROW(track.Optimize(), std::out_of_range);
}

TEST(TrackTest, DurationsAndCompletion) {
  Fixture f = ThreeKeys(4);
  f.startKey = 1;
  f.endKey = 1;
  const Track track = Read(f.Bytes());
  EXPECT_EQ(track.AnimationDuration(), 0);
  EXPECT_EQ(track.OriginDuration(), 1);
  EXPECT_EQ(track.LastKeyIndex(), 2);
  EXPECT_TRUE(track.IsCompleteBallAnim(0));
  EXPECT_FALSE(track.IsCompleteWheelAnim(0.2f)) << "a later wheel key remains";
  EXPECT_TRUE(track.IsCompleteWheelAnim(0.5f));
}

}  // namespace
