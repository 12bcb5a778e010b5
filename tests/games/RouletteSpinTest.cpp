#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "RouletteAssets.h"
#include "games/Ball.h"
#include "games/RoulettePockets.h"
#include "games/RouletteResultManager.h"
#include "games/RouletteTables.h"
#include "games/RouletteTools.h"
#include "games/Track.h"
#include "games/Wheel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "support/FrameDriver.h"
#include "platform/engine/Log.h"

namespace {

constexpr double kStep = 1.0 / 60;

// The roulette table: the result player with the ball and the wheel below it.
class RouletteSpinTest : public ::testing::Test {
 protected:
  RouletteSpinTest() {
    roulettetest::RegisterShippedTracks();
    platform::Time::SetFixedDeltaTime(kStep);
    table = platform::GameObject::Create("RouletteTable");
    for (const char* name : {"Ball", "Wheel"}) {
      platform::GameObject::Create(name)->transform()->SetParent(table->transform());
    }
    ball = table->transform()->Find("Ball")->gameObject()->AddComponent<Ball>();
    wheel = table->transform()->Find("Wheel")->gameObject()->AddComponent<Wheel>();
  }
  ~RouletteSpinTest() override {
    RouletteTools::CurrentTrackDesc = nullptr;
    RouletteTools::_TrackReverse = true;
  }

  std::shared_ptr<RouletteResultManager> Make(RouletteType type) {
    auto manager = table->AddComponent<RouletteResultManager>();
    manager->_RouType = type;
    driver.step(kStep);  // first run: the stores load and one choice is armed
    return manager;
  }

  // What the table's scripts do for one result, then the frames until the
  // time they were told has passed: the stop one second later, the three
  // seconds from play time 17 to the drop, and the animation.
  float Spin(RouletteResultManager& manager, const std::string& number, bool reverse, float total = 17) {
    RouletteTools::_TrackReverse = reverse;
    EXPECT_TRUE(manager.ToPlayBallAnimal(number, total, reverse));
    RouletteTools::CurrentTrackDesc = manager.CurrentTrackDesc;
    const float told = manager.CurrentTrackDesc->track->AnimationDuration() - (total - 17);
    const int frames = static_cast<int>(std::ceil((1 + (20 - total) + told + 0.15) / (4 * kStep)));
    driver.steps(frames, 4 * kStep);
    return told;
  }

  void CheckEveryNumber(RouletteType type);

  int Pocket(int cells) const {
    return roulette::PocketIndex(cells, ball->transform()->position(), wheel->transform()->rotation());
  }

  support::FrameDriver driver;
  std::shared_ptr<platform::GameObject> table;
  std::shared_ptr<Ball> ball;
  std::shared_ptr<Wheel> wheel;
};

// The strong check of the whole road: each number the scripts are given,
// with and without mirroring, ends with the ball resting in that number's
// pocket, read from the ball's place against the wheel's turn.
void RouletteSpinTest::CheckEveryNumber(RouletteType type) {
  // Each spin writes its lines at error level; a hundred spins need not.
  const platform::LogLevel level = platform::Log::Level();
  platform::Log::SetLevel(platform::LogLevel::Off);
  struct Restore {
    platform::LogLevel level;
    ~Restore() { platform::Log::SetLevel(level); }
  } restore{level};
  auto manager = Make(type);
  const Wheel::Cells cells = *Wheel::GetCells(type);
  const int count = static_cast<int>(cells.size());
  for (int n = 0; n < count; ++n) {
    const std::string number = n == 37 ? "00" : std::to_string(n);
    const CellType cell = n == 37 ? CellType::Number00 : static_cast<CellType>(n + 1);
    for (bool reverse : {false, true}) {
      SCOPED_TRACE(number + (reverse ? " mirrored" : ""));
      Spin(*manager, number, reverse);
      const Track& track = *manager->CurrentTrackDesc->track;
      ASSERT_TRUE(track.IsCompleteBallAnim(ball->totalTime - 20)) << "at rest within the time told";
      EXPECT_EQ(Pocket(count), Wheel::GetNumberIndexByCellType(cells, cell));
      driver.steps(15, 4 * kStep);
      EXPECT_EQ(Pocket(count), Wheel::GetNumberIndexByCellType(cells, cell)) << "rides with the wheel";
    }
  }
}

TEST_F(RouletteSpinTest, EveryNumberOfTheSingleZeroWheelEndsInItsPocket) { CheckEveryNumber(RouletteType::European); }

TEST_F(RouletteSpinTest, EveryNumberOfTheDoubleZeroWheelEndsInItsPocket) { CheckEveryNumber(RouletteType::American); }

TEST_F(RouletteSpinTest, ALaterTotalTimeJumpsAheadAndTheScriptsAreToldLess) {
  auto manager = Make(RouletteType::European);
  RouletteTools::_TrackReverse = true;
  ASSERT_TRUE(manager->ToPlayBallAnimal("17", 20, true));
  EXPECT_EQ(manager->CurrentTrackDesc, manager->TrackAnimation()->Tracks()[22]) << "reverse magic 22";
  EXPECT_EQ(Wheel::_addTime, 2);
  RouletteTools::CurrentTrackDesc = manager->CurrentTrackDesc;
  EXPECT_FALSE(ball->m_Free);
  driver.steps(61, kStep);
  ASSERT_TRUE(ball->m_Free) << "freed one second later";
  EXPECT_NEAR(ball->totalTime, 20 + kStep, kStep * 1.5) << "continues from the total time";
  driver.steps(static_cast<int>(manager->CurrentTrackDesc->track->AnimationDuration() * 60) + 10, kStep);
  EXPECT_EQ(Pocket(37), Wheel::GetNumberIndexByCellType(Wheel::WheelType37, static_cast<CellType>(18)));
}

TEST_F(RouletteSpinTest, TheTestControlsAndThePerTrackOffsets) {
  auto manager = Make(RouletteType::European);
  EXPECT_EQ(manager->CurrentTrackDesc, manager->TrackAnimation()->Tracks()[12]) << "the first run's choice";
  EXPECT_TRUE(ball->IsPlaying());
  ball->OnReset();
  manager->PlayPointAnimal(6, 1000);
  const Track& track = *manager->CurrentTrackDesc->track;
  EXPECT_EQ(Wheel::_addTime, roulette::PerTrackOffset(track._index, track.WinZone));
  EXPECT_FALSE(ball->IsPlaying()) << "nothing armed";
  // The index tests of the first group come before the winning zone.
  EXPECT_EQ(roulette::PerTrackOffset(7, 3), 6);
  EXPECT_EQ(roulette::PerTrackOffset(10, 3), 0);
  EXPECT_EQ(roulette::PerTrackOffset(10, 1), -3);
  EXPECT_EQ(roulette::PerTrackOffset(99, 0), 3);
  auto control = platform::GameObject::Create("TO23");
  manager->otherReSet(control.get());
  EXPECT_EQ(manager->CurrentTrackDesc, manager->TrackAnimation()->Tracks()[14]);
  EXPECT_EQ(Wheel::_addTime, -7);
  EXPECT_TRUE(ball->IsPlaying());
  control->SetName("4x");
  EXPECT_THROW(manager->NumClick(control.get()), std::invalid_argument);
  control->SetName("9");
  manager->NumClick(control.get());
  EXPECT_EQ(manager->CurrentTrackDesc, manager->TrackAnimation()->Tracks()[9]);
  EXPECT_THROW(manager->GetTracks(), std::runtime_error) << "the stores are there already";
}

}  // namespace
