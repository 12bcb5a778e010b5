/*
 * Drives the ball's sound component with single states and with a hand-built track, then checks
 * which clips start, at what volume, and which state is reported. The fixture puts the component
 * and its audio source on one object, gives it short named clips and steps one frame. After that
 * the tests call the component directly and step frames to let clip time pass. The mixer's list of
 * plays is the main evidence. The sound switch and the effect volume are static, so they are
 * shared between tests.
 */
#include "games/RouMusicManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "games/Track.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/media/AudioMixer.h"
#include "platform/media/AudioSource.h"
#include "shell/AudioTestSupport.h"
#include "shell/ShellTestSupport.h"
#include "shell/SoundsManager.h"
#include "support/FrameDriver.h"

namespace {

using shelltest::Clip;
using S = BallSoundType;

constexpr double kStep = 1.0 / 60;

// The ball's voice on its own object, with one clip a set (two strikes).
class RouMusicManagerTest : public ::testing::Test {
 protected:
  // The static switch and volume are set before the frame step because the first run reads the
  // effect volume; at 1 it gives a soundVol of 0.45. The members below are built before this body
  // runs, so the sandbox and the driver exist before the object does.
  RouMusicManagerTest() {
    SoundsManager::_soundvol = 1;
    SoundsManager::SetSoundOpen(true);
    auto object = platform::GameObject::Create("RouMusic");
    source = object->AddComponent<platform::AudioSource>();
    voice = object->AddComponent<RouMusicManager>();
    voice->m_BallLaunch = {Clip("launch", 2)};
    voice->m_BallLoopWood = {Clip("wood", 1)};
    voice->m_BallLoopPlastic = {Clip("plastic", 1)};
    voice->m_BallStrike1 = {Clip("metal", 0.2)};
    voice->m_BallStrike2 = {Clip("fret", 0.2)};
    voice->m_BallStrike3 = {Clip("final", 0.2)};
    driver.step(kStep);  // first run: registered, effect volume read
  }
  // Puts back the statics, which the last test changes and which would otherwise carry over into
  // later tests of the same process.
  ~RouMusicManagerTest() override {
    SoundsManager::_soundvol = 1;
    SoundsManager::SetSoundOpen(true);
  }
  // Each play as "clip@volume" with the volume in thousandths.
  std::vector<std::string> Played() const {
    std::vector<std::string> out;
    for (const auto& p : platform::AudioMixer::Current()->played()) {
      // Rounding to whole thousandths lets plays compare as exact strings: 0.225 becomes 225.
      out.push_back(p.clip + "@" + std::to_string(static_cast<int>(std::lround(p.volume * 1000))));
    }
    return out;
  }
  std::string ClipOnSource() const { return source->clip() ? source->clip()->name() : ""; }

  shelltest::Sandbox sandbox;
  support::FrameDriver driver;
  std::shared_ptr<platform::AudioSource> source;
  std::shared_ptr<RouMusicManager> voice;
};

TEST_F(RouMusicManagerTest, TheFirstRimLoopStartsWithTheLaunchPlayedOut) {
  EXPECT_EQ(RouMusicManager::instance, voice.get());
  EXPECT_FLOAT_EQ(voice->soundVol, 0.45f);
  voice->SetAudioState(S::LOOP_WOOD);
  EXPECT_EQ(voice->AudioState(), S::LAUNCH);
  EXPECT_EQ(ClipOnSource(), "launch");
  driver.steps(30, kStep);
  voice->SetAudioState(S::LOOP_WOOD);
  EXPECT_EQ(voice->AudioState(), S::LAUNCH) << "0.5 s into a 2 s launch";
  // Together with the 30 steps above this makes 126 steps or 2.1 s, just past the 2 s launch clip,
  // so the same request is now granted.
  driver.steps(96, kStep);
  voice->SetAudioState(S::LOOP_WOOD);
  EXPECT_EQ(voice->AudioState(), S::LOOP_WOOD);
  EXPECT_TRUE(source->loop());
  // The launch comes once a life.
  voice->SetAudioState(S::NONE);
  voice->SetAudioState(S::LOOP_WOOD);
  EXPECT_EQ(voice->AudioState(), S::LOOP_WOOD);
}

TEST_F(RouMusicManagerTest, ATracksEventsPlayInOrderWithTheirVolumes) {
  // A grid track: rim loop, a deflector strike, the plastic loop, a fret,
  // the final strike, then rest to the end key.
  Track track;
  for (int i = 0; i <= 100; ++i) {
    S sound = i < 20 ? S::LOOP_WOOD : S::LOOP_PLASTIC;
    float volume = i < 20 ? 0.8f : 0.3f;
    // These lines override the loop chosen above, so each strike holds a single key.
    if (i == 20) sound = S::METAL_STRIKE, volume = 0.8f;
    if (i == 50) sound = S::WOOD_STRIKE, volume = 0.2f;
    if (i == 70) sound = S::FINAL_STRIKE, volume = 1.0f;
    if (i > 70) sound = S::IDLE, volume = 0;
    track.BallKeys.emplace_back(i / 60.0f, platform::Vector3{}, platform::Quaternion{}, sound, volume);
    track.WheelKeys.emplace_back(i / 60.0f, 0.0f);
  }
  // Key 90 lies at 1.5 s, so the loop up to key 99 runs past the end and reaches the stop checked
  // last.
  track.trackEdit->EndKey = 90;
  track.Optimize();
  voice->SetAudioState(S::LOOP_WOOD);  // the launch
  // 130 steps are about 2.17 s, longer than the launch, so key 0 can start the wood loop. Counting
  // the plays only now leaves the launch out of the list compared below.
  driver.steps(130, kStep);
  const std::size_t before = platform::AudioMixer::Current()->played().size();
  for (int k = 0; k < 100; ++k) {
    // The half step aims between two keys, so rounding cannot tip the lookup into a neighbour: k =
    // 20 gives t = 0.2417, and 0.1 s ahead of that is 0.3417 s, between key 20 (0.3333) and key 21
    // (0.35).
    const float t = static_cast<float>((k + 0.5) / 60 - 0.1);  // read 0.1 s ahead: key k
    voice->CheckAudioState({}, {}, t, track);
    if (k == 10) {
      voice->CheckAudioState({}, {}, t, track);  // the same key again: nothing new
      EXPECT_FLOAT_EQ(source->volume(), 0.45f) << "min(0.8, 0.45) while the loop goes on";
    }
    if (k == 20) {  // resampled, a key takes the sound of the next recorded one
      EXPECT_EQ(source->volume(), 0) << "the plastic loop starts silent (nothing feeds its speed)";
    } else if (k == 21) {
      EXPECT_FLOAT_EQ(source->volume(), 0.3f) << "and goes on at min(v, 0.45)";
    }
    driver.step(kStep);
  }
  std::vector<std::string> played = Played();
  played.erase(played.begin(), played.begin() + static_cast<std::ptrdiff_t>(before));
  // On a change the source's min(v, 0.45) is multiplied by 0.45 (x 0.9 for
  // the metal and the final strike).
  EXPECT_EQ(played, (std::vector<std::string>{"wood@202", "metal@182", "plastic@135", "fret@90", "plastic@135",
                                              "final@182"}));
  EXPECT_FALSE(source->isPlaying()) << "past the end key";
  EXPECT_FALSE(source->clip());
  EXPECT_FLOAT_EQ(source->volume(), 0.45f);
}

TEST_F(RouMusicManagerTest, AStrikeRepeatsOnlyAfterItsClip) {
  source->SetVolume(1);
  voice->SetAudioStateNow(S::NONE);
  voice->SetAudioState(S::DOT);  // empty set: nothing plays, the state is kept
  EXPECT_EQ(voice->AudioState(), S::DOT);
  voice->m_BallStrikeDot = {Clip("dot", 0.2)};
  // Leaving DOT makes the next request a change of state and not a repeat.
  voice->SetAudioState(S::LOOP_PLASTIC);
  voice->SetAudioState(S::DOT);
  const std::size_t once = platform::AudioMixer::Current()->played().size();
  driver.steps(6, kStep);
  voice->SetAudioState(S::DOT);
  EXPECT_EQ(platform::AudioMixer::Current()->played().size(), once) << "within its 0.2 s";
  // 18 steps in all are 0.3 s, past the 0.2 s clip, so the repeat is heard.
  driver.steps(12, kStep);
  voice->SetAudioState(S::DOT);
  EXPECT_EQ(platform::AudioMixer::Current()->played().size(), once + 1);
}

TEST_F(RouMusicManagerTest, EveryClipOfASetCanPlayAndTheEffectSwitchAndVolumeAreRead) {
  voice->m_BallStrikeDot = {Clip("a", 0.01), Clip("b", 0.01), Clip("c", 0.01)};
  // The fixed seed repeats the same 60 draws on every run. No frame passes between the calls, so
  // SetAudioStateNow must pick again at once, without waiting for the clip.
  platform::Random::InitState(7);
  std::map<std::string, int> seen;
  for (int i = 0; i < 60; ++i) {
    voice->SetAudioStateNow(S::DOT);
    ++seen[ClipOnSource()];
  }
  EXPECT_EQ(seen.size(), 3u) << "the last clip of a set plays too";
  const std::size_t count = platform::AudioMixer::Current()->played().size();
  SoundsManager::SetSoundOpen(false);
  voice->SetAudioStateNow(S::WOOD_STRIKE);
  EXPECT_EQ(platform::AudioMixer::Current()->played().size(), count) << "effects off";
  SoundsManager::SetSoundOpen(true);
  SoundsManager::_soundvol = 0.5f;
  // Starting from 1 leaves just the two factors in the result: 1 x 0.45 x 0.5 = 0.225.
  source->SetVolume(1);
  voice->SetAudioStateNow(S::WOOD_STRIKE);
  EXPECT_EQ(Played().back(), "fret@225") << "0.45 x the effect volume of now";
}

}  // namespace
