#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RouletteAssets.h"
#include "games/Track.h"
#include "games/TrackList.h"
#include "games/TrackListStore.h"
#include "games/TrackStream.h"
#include "support/LogCapture.h"

namespace {

// A version-4 record whose animation lasts `duration` seconds.
std::string Record(float duration, int winZone = 0) {
  Track track;
  track.BallKeys = {{0, {2, 0, 0}, {}, BallSoundType::NONE, 0}, {duration, {1, 0, 0}, {}, BallSoundType::NONE, 0}};
  track.WheelKeys = {{0, 0}, {duration, 90}};
  track.trackEdit->EndKey = 1;
  track.WinZone = winZone;
  track.Optimized = true;  // written as given
  TrackWriter w;
  track.SaveToFile(w);
  return w.Bytes();
}

std::string Records(const std::vector<float>& durations) {
  std::string bytes;
  for (float d : durations) bytes += Record(d);
  return bytes;
}

// The French wheel's store, from a fast and a slow list of these durations.
TrackListStore Store(const std::vector<float>& fast, const std::vector<float>& slow) {
  roulettetest::RegisterList("RouletteR37B21FAST", Records(fast), static_cast<int>(fast.size()), 2.5f);
  roulettetest::RegisterList("RouletteR37B21SLOW", Records(slow), static_cast<int>(slow.size()), 1.5f);
  return TrackListStore(RouletteType::French, BallType::B21);
}

std::vector<float> SortedDurations(const TrackListStore& store) {
  std::vector<float> out;
  for (const auto& d : store.Tracks()) out.push_back(d->track->AnimationDuration());
  return out;
}

TEST(TrackListStoreTest, FastThenSlowNumberedAndSortedByDuration) {
  support::LogCapture log;
  TrackListStore::_index = 50;
  TrackListStore store = Store({7.5f, 4}, {6, 5.5f});
  EXPECT_EQ(SortedDurations(store), (std::vector<float>{4, 5.5f, 6, 7.5f}));
  EXPECT_EQ(store.m_Fast->Tracks[0]->_index, 1) << "numbers restart with every store";
  EXPECT_EQ(store.m_Slow->Tracks[0]->_index, 3);
  EXPECT_EQ(store.m_Slow->Tracks[0]->_WheelSpeed, WheelSpeed::SLOW);
  EXPECT_EQ(store.Tracks()[0]->WheelStartSpeed, 2.5f) << "the fast list's speed";
  EXPECT_EQ(store.Tracks()[2]->StartBallPoint(), (platform::Vector3{2, 0, 0}));
  EXPECT_TRUE(log.Has("TrackList________TrackList:2___StartWheelSpeed:2.5"));
  // The European wheel shares the single-zero assets.
  EXPECT_EQ(TrackListStore(RouletteType::European, BallType::B21).Tracks().size(), 4u);
}

TEST(TrackListStoreTest, ChoiceByMagicAndWindow) {
  TrackListStore store = Store({7.5f, 4}, {6, 5.5f});
  struct Case {
    std::int64_t magic;
    float min, max;
    std::size_t entry;
    float freeSpin;
  };
  for (const Case c : {
           Case{5, 5000, 7000, 2, 1.0f},   // window 1..2, 1 + 5 mod 2
           Case{12, 6.4f, 6.6f, 0, 0},     // the result player's window never matches
           Case{7, 6.4f, 6.6f, 3, 0},
           Case{3, 5000, 0, 3, 0},         // no window at max 0
           Case{1, -1, 7000, 1, 0},        // nor at a negative min
           Case{2, 8000, 9000, 2, 0},      // nothing in range
           Case{1, 4000, 4000, 1, 0},      // the window is empty at its first entry
           Case{-1, 6.4f, 6.6f, 3, 0},     // a negative magic still picks an entry
       }) {
    SCOPED_TRACE(std::to_string(c.magic) + " in " + std::to_string(c.min) + ".." + std::to_string(c.max));
    const auto desc = store.GetTrack(c.magic, c.min, c.max);
    ASSERT_TRUE(desc);
    EXPECT_EQ(desc, store.Tracks()[c.entry]) << "the store's own entry";
    EXPECT_NEAR(desc->FreeSpinDuration, c.freeSpin, 1e-5);
  }
}

TEST(TrackListStoreTest, NearlyEqualDurationsAndBadAssets) {
  support::LogCapture log;
  TrackListStore store = Store({6.0f, 6.0000025f, 5}, {});
  EXPECT_EQ(SortedDurations(store)[0], 5);
  EXPECT_EQ(store.GetTrack(40, 6.4f, 6.6f), store.Tracks()[1]);
  // Cut short, a count beyond the bytes, or missing: the store is not made.
  const std::string one = Record(3);
  roulettetest::RegisterList("RouletteR38B21FAST", one.substr(0, one.size() - 2), 1);
  roulettetest::RegisterList("RouletteR38B21SLOW", one, 1);
  EXPECT_THROW(TrackListStore(RouletteType::American, BallType::B21), EndOfStreamError);
  roulettetest::RegisterList("RouletteR38B21FAST", one, 1 << 30);
  EXPECT_THROW(TrackListStore(RouletteType::American, BallType::B21), EndOfStreamError);
  EXPECT_THROW(TrackList(false, static_cast<RouletteType>(7), BallType::B21, WheelSpeed::FAST), std::runtime_error);
  EXPECT_EQ(TrackList::GetListFileName(static_cast<RouletteType>(7), BallType::B18, WheelSpeed::SLOW), "RouletteB18SLOW");
}

}  // namespace
