/*
 * Runs the ball and the wheel through a synthetic two-second track and checks their motion from
 * the free spin, through the drop into the recording, to rest. Both players read the shared track
 * description and mirror flag in RouletteTools, and the wheel also takes its offset from a static.
 * The fixture sets these, Arm brings both players to play time 17, and the frame driver then
 * advances them. Positions and rotations are compared as headings in degrees, wrapped so that full
 * turns do not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "games/Ball.h"
#include "games/RoulettePockets.h"
#include "games/RouletteTools.h"
#include "games/Track.h"
#include "games/TrackListStore.h"
#include "games/Wheel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "support/FrameDriver.h"

namespace {

using platform::Quaternion;
using platform::Vector3;

constexpr double kStep = 1.0 / 60;

// Brings an angle into -180..180 so that headings on either side of the wrap compare as
// neighbours: 359.99 becomes -0.01. fmod keeps the sign of its argument, hence the correction on
// both sides.
double Wrap180(double d) {
  d = std::fmod(d, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

// A two-second grid track: the ball goes on round the rim at the free
// spin's speed and stops; the wheel turns at 1 rad/s.
std::shared_ptr<TrackListStore::TrackDesc> Desc() {
  auto track = std::make_shared<Track>();
  for (int i = 0; i <= 120; ++i) {
    const float t = static_cast<float>(i) / 60;
    // The ball stops at 1.5 s, which is key 90, the end key set below; by then it has turned 657
    // degrees.
    const float h = std::min(t, 1.5f) * -438 * static_cast<float>(M_PI) / 180;
    track->BallKeys.emplace_back(t, Vector3{2 * std::cos(h), 0.3f, -2 * std::sin(h)}, Quaternion::Identity(),
                                 BallSoundType::LOOP_WOOD, 0.5f);
    track->WheelKeys.emplace_back(t, std::fmod(40 + 57.29578f * t, 360.0f));
  }
  track->trackEdit->EndKey = 90;
  track->LastWheelSpeed = 1;
  track->Optimize();
  return std::make_shared<TrackListStore::TrackDesc>(WheelSpeed::FAST, track, 1.0f, 0.0f);
}

class RoulettePlayersTest : public ::testing::Test {
 protected:
  RoulettePlayersTest() {
    platform::Time::SetFixedDeltaTime(kStep);
    ball = platform::GameObject::Create("Ball")->AddComponent<Ball>();
    wheel = platform::GameObject::Create("Wheel")->AddComponent<Wheel>();
    RouletteTools::CurrentTrackDesc = desc;
    RouletteTools::_TrackReverse = false;
    Wheel::_addTime = 3;
  }
  ~RoulettePlayersTest() override {
    RouletteTools::CurrentTrackDesc = nullptr;
    RouletteTools::_TrackReverse = true;
    Wheel::_addTime = 3;
  }
  // Resets first, so that one test can arm the same pair again, as the mirrored pass does. Play
  // and Stop get the same total time of 17 for both players, which keeps their clocks together.
  void Arm() {
    ball->OnReset();
    wheel->OnReset();
    ball->Play(3, desc, 10, 17);
    wheel->Play(3, desc, 10, 17);
    ball->Stop(17);
    wheel->Stop(17);
  }
  // Follows the wheel's own x axis through its rotation, because the wheel lies turned 270 degrees
  // about x and one Euler angle would not show its spin directly.
  double Yaw() const { return roulette::Heading(wheel->transform()->rotation() * Vector3{1, 0, 0}); }
  double BallHeading() const { return roulette::Heading(ball->transform()->position()); }

  // Has its initialiser here so that it is ready when the constructor body hands it to
  // RouletteTools.
  std::shared_ptr<TrackListStore::TrackDesc> desc = Desc();
  support::FrameDriver driver;
  std::shared_ptr<Ball> ball;
  std::shared_ptr<Wheel> wheel;
};

TEST_F(RoulettePlayersTest, StoppedAtSeventeenBothWaitOnTheirFreeSpin) {
  Arm();
  const double spin = 14 * 438 + 4196.25;
  EXPECT_NEAR(Wrap180(BallHeading() + spin), 0, 0.01) << "the start point, turned by the free spin";
  EXPECT_NEAR(ball->transform()->position().y, 0.3, 1e-5);
  EXPECT_NEAR(Wrap180(Yaw() - (57.29578 * 14 + 40 + 3)), 0, 0.01) << "loop time 3";
  EXPECT_NEAR(wheel->transform()->eulerAngles().x, 270, 1e-3);
}

TEST_F(RoulettePlayersTest, TheSpinRunsIntoTheRecordingWithoutAJump) {
  Vector3 last[2];
  double lastYaw[2] = {0, 0};
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "mirrored" : "plain");
    RouletteTools::_TrackReverse = mirrored;
    Arm();
    double previous = BallHeading();
    double previousYaw = Yaw();
    float previousTime = ball->totalTime;
    // From 17 to 21.4 the loop crosses the drop at 20 and ends before the ball stops at 21.5, so
    // one constant speed holds throughout.
    while (ball->totalTime < 21.4f) {
      driver.step(kStep);
      // A frame may run no fixed step or several, so the count comes from the player's clock and
      // the turn is divided by it.
      const double steps = std::round((ball->totalTime - previousTime) * 60);
      if (steps == 0) continue;  // the frame ran no fixed step
      // 438 deg/s is 7.3 degrees a step; the wheel turns 0.955 degrees a step, against it.
      EXPECT_NEAR(Wrap180(BallHeading() - previous) / steps, mirrored ? 7.3 : -7.3, 0.05) << ball->totalTime;
      EXPECT_NEAR(Wrap180(Yaw() - previousYaw) / steps, mirrored ? -0.955 : 0.955, 0.01) << ball->totalTime;
      previous = BallHeading();
      previousYaw = Yaw();
      previousTime = ball->totalTime;
    }
    last[mirrored] = ball->transform()->position();
    lastYaw[mirrored] = Yaw();
  }
  EXPECT_NEAR(last[1].x, last[0].x, 1e-4);
  EXPECT_NEAR(last[1].z, -last[0].z, 1e-4) << "the mirror negates z";
  EXPECT_NEAR(Wrap180(lastYaw[1] + lastYaw[0]), 0, 0.01) << "and the yaw";
}

TEST_F(RoulettePlayersTest, AtRestTheBallRidesWithTheWheel) {
  Arm();
  driver.steps(60 * 5, kStep);  // past the end key at 21.5
  // Only the difference of the two headings is kept: it would drift if one of them turned without
  // the other.
  const double apart = Wrap180(Yaw() - BallHeading());
  driver.steps(90, kStep);
  EXPECT_NEAR(Wrap180(Yaw() - BallHeading()), apart, 0.01);
  EXPECT_GT(ball->totalTime, 23);
}

TEST_F(RoulettePlayersTest, AFractionalOffsetShiftsTheYawAtTheDrop) {
  for (float offset : {6.5f, -3.5f}) {
    SCOPED_TRACE(offset);
    Wheel::_addTime = offset;
    Arm();
    double before = Yaw();
    float beforeTime = wheel->totalTime;
    // Stops on the first frame at or past 20, with the yaw from just before it still in hand.
    // After the regular 0.955 degrees a step is taken off, what remains is the lost fraction: 6.5
    // becomes 6, a jump of -0.5, and -3.5 becomes -3, a jump of 0.5.
    while (wheel->totalTime < 20) {
      before = Yaw();
      beforeTime = wheel->totalTime;
      driver.step(kStep);
    }
    const double steps = std::round((wheel->totalTime - beforeTime) * 60);
    const double jump = Wrap180(Yaw() - before) - 0.955 * steps;
    EXPECT_NEAR(jump, offset > 0 ? -0.5 : 0.5, 0.02) << "whole degrees after the drop";
  }
}

TEST_F(RoulettePlayersTest, CellOrders) {
  // The result is a place in the wheel's cell order, with -1 for a cell the wheel lacks. Cell
  // types run one above their number, so 24 stands for 23.
  EXPECT_EQ(Wheel::GetNumberIndexByCellType(Wheel::WheelType38, CellType::Number00), 37);
  EXPECT_EQ(Wheel::GetNumberIndexByCellType(Wheel::WheelType37, CellType::Number00), -1);
  EXPECT_EQ(Wheel::GetNumberIndexByCellType(Wheel::WheelType37, static_cast<CellType>(24)), 0) << "23 first";
  EXPECT_FALSE(Wheel::GetCells(static_cast<RouletteType>(5)).has_value());
}

}  // namespace
