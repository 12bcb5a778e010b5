/*
 * Exercises the music player component on a real game object, with silent clips registered as
 * built-in resources and a sandbox for settings. Three playing paths are covered: background music
 * started by resource path, effects on the audio source beside the player, and one-shot or
 * positional effects on sources of their own. Starts are counted through the mixer's record of
 * played clips, which tells a restart from a call that changed nothing. The saved switches are
 * read through the settings, so tests change them there instead of on the player.
 */
#include "shell/MusicManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AudioTestSupport.h"
#include "ShellTestSupport.h"
#include "core/Configs.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/media/AudioMixer.h"
#include "platform/media/AudioSource.h"
#include "platform/media/WavFile.h"
#include "platform/storage/Settings.h"
#include "shell/SoundsManager.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

namespace {

using platform::AudioSource;
using shelltest::Clip;

// One second of a WAV file's worth of silence, as a built-in resource.
void RegisterClip(const std::string& path, double seconds = 1.0) {
  // The sample count sets the length that is read back later: 0.5 seconds gives 4000 mono samples
  // at 8000 per second, and the cast drops any fraction of a sample.
  const std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * 8000), 0);
  const auto bytes = platform::WavFile::Encode(8000, 1, samples);
  platform::Resources::RegisterText(path, std::string(bytes.begin(), bytes.end()));
}

class MusicManagerTest : public ::testing::Test {
 protected:
  // The source and the player share one object because the player plays through the audio source
  // beside it.
  MusicManagerTest() {
    auto manager = platform::GameObject::Create("GameManager");
    source = manager->AddComponent<AudioSource>();
    music = manager->AddComponent<MusicManager>();
  }
  // The effect volume is static and outlives the fixture, so a test that lowers it would otherwise
  // change the volumes the next one sees.
  ~MusicManagerTest() override { SoundsManager::_soundvol = 1; }
  std::size_t Plays() { return platform::AudioMixer::Current()->played().size(); }

  shelltest::Sandbox sandbox;
  support::FrameDriver driver;
  std::shared_ptr<AudioSource> source;
  std::shared_ptr<MusicManager> music;
};

TEST_F(MusicManagerTest, ClipsAreLoadedFromTheBuiltInResourcesOnceAndKeptByPath) {
  // One resource is registered with the extension and one without, yet both are asked for without
  // it, so both spellings must resolve.
  RegisterClip("Sounds/hall.wav", 2.0);
  RegisterClip("Sounds/tap", 0.5);
  auto hall = music->LoadAudioClip("Sounds/hall");
  ASSERT_NE(hall, nullptr);
  EXPECT_EQ(hall->name(), "hall");
  EXPECT_DOUBLE_EQ(hall->length(), 2.0);
  EXPECT_EQ(music->LoadAudioClip("Sounds/hall"), hall) << "kept, not loaded again";
  EXPECT_EQ(music->Get("Sounds/hall"), hall);
  EXPECT_EQ(music->LoadAudioClip("Sounds/tap")->name(), "tap");

  support::LogCapture log;
  platform::Resources::RegisterText("Sounds/broken", "not a sound at all");
  EXPECT_EQ(music->LoadAudioClip("Sounds/broken"), nullptr);
  EXPECT_TRUE(log.Contains("audio: cannot read the clip broken: "));
  EXPECT_EQ(music->LoadAudioClip("Sounds/none"), nullptr);
  // The two kept are hall and tap; neither the unreadable clip nor the absent one leaves an entry
  // behind.
  EXPECT_EQ(music->sounds().size(), 2u) << "failed loads keep nothing";

  music->Add("Sounds/hall", Clip("other"));
  music->Add("Sounds/empty", nullptr);
  EXPECT_EQ(music->Get("Sounds/hall"), hall) << "a taken key keeps its clip";
  EXPECT_EQ(music->Get("Sounds/empty"), nullptr);
}

TEST_F(MusicManagerTest, TheBackgroundClipStartsOnceAndStopsWithItsClipAndUnusedAssetsDropped) {
  RegisterClip("Sounds/hall.wav");
  int builds = 0;
  // The builder runs when the template is loaded, so the counter shows whether a loaded template
  // was kept. The first load below brings it to 1, and it can reach 2 only if the template was
  // dropped in between.
  platform::Resources::RegisterTemplate("Prefabs/SoundProbe", [&builds](platform::GameObject&) { ++builds; });
  platform::Resources::LoadTemplate("Prefabs/SoundProbe");

  music->PlayBacksound("Sounds/hall", true);
  EXPECT_EQ(source->clip()->name(), "hall");
  EXPECT_TRUE(source->loop());
  EXPECT_TRUE(source->isPlaying());
  music->PlayBacksound("Sounds/hall", true);
  EXPECT_EQ(Plays(), 1u) << "the same path does not start it again";
  // The source is stopped directly, behind the player's back, so the player still remembers the
  // path and treats the next request as a repeat.
  source->Stop();
  music->PlayBacksound("Sounds/hall", true);
  EXPECT_FALSE(source->isPlaying()) << "not even once it has stopped";

  // Another clip is put on the source to show that switching the music off stops and clears
  // whatever the source holds, not just the clip the player started.
  source->SetClip(Clip("jingle"));
  source->Play();
  music->PlayBacksound("Sounds/hall", false);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->clip(), nullptr);
  platform::Resources::LoadTemplate("Prefabs/SoundProbe");
  EXPECT_EQ(builds, 2) << "unused assets were let go";
}

TEST_F(MusicManagerTest, EffectsPlayOnTheOwnSourceAtTheEffectVolumeBehindTheirSwitch) {
  SoundsManager::_soundvol = 0.6f;
  auto coin = Clip("coin");
  // Set to fully positional first, so that the 0 checked below must come from Play itself.
  source->SetSpatialBlend(1);
  music->Play(coin, {});
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->volume(), 0.6f);
  EXPECT_FLOAT_EQ(source->spatialBlend(), 0);
  EXPECT_FALSE(source->loop());
  // This is a different clip object with the same name, so the match has to be made by name and
  // not by identity.
  music->Play(Clip("coin"), {});
  EXPECT_EQ(Plays(), 1u) << "a clip of that name already playing is left alone";
  music->PlayMusic(coin, {});
  EXPECT_EQ(Plays(), 2u) << "PlayMusic always restarts";
  music->StopMusic();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->clip(), nullptr);

  // This effect gets an object of its own, which is why it is looked up by name and why it has to
  // go away by itself once the half second is over.
  music->PlayMusic1(Clip("ping", 0.5));
  auto shot = platform::GameObject::Find("One shot audio");
  ASSERT_NE(shot, nullptr);
  auto shotSource = shot->GetComponent<AudioSource>();
  EXPECT_FLOAT_EQ(shotSource->spatialBlend(), 0);
  EXPECT_FLOAT_EQ(shotSource->volume(), 0.6f);
  driver.steps(16);
  EXPECT_FALSE(shot->IsAlive()) << "gone after its length";

  platform::Settings::Current().SetInt(Configs::AppPrefix + "SoundEffect", 0);
  // With the switch at 0, all three effect calls must leave this count as it is. PlayClipAtPoint
  // does not ask the switch, so its callers have to.
  const std::size_t before = Plays();
  music->Play(coin, {});
  music->PlayMusic(coin, {});
  music->PlayMusic1(coin);
  EXPECT_EQ(Plays(), before);
  auto positional = music->PlayClipAtPoint(coin, {4, 0, 0}, 0.3f);
  ASSERT_NE(positional, nullptr) << "the switch is for the callers of PlayClipAtPoint";
  EXPECT_TRUE(positional->isPlaying());
  EXPECT_FLOAT_EQ(positional->spatialBlend(), 1);
}

TEST_F(MusicManagerTest, WithoutAnAudioSourceNothingPlays) {
  // The fixture's other object still has a source, and the mixer's record covers both, so an empty
  // record also shows that the bare player does not borrow a source from elsewhere.
  auto bare = platform::GameObject::Create("Bare")->AddComponent<MusicManager>();
  RegisterClip("Sounds/hall.wav");
  bare->PlayBacksound("Sounds/hall", true);
  bare->Play(Clip("coin"), {});
  bare->StopMusic();
  EXPECT_TRUE(platform::AudioMixer::Current()->played().empty());
}

TEST(MusicManager, SwitchesAreSavedUnderTheAppPrefixAndDefaultOn) {
  shelltest::Sandbox sandbox;
  support::FrameDriver driver;
  auto music = platform::GameObject::Create("GameManager")->AddComponent<MusicManager>();
  EXPECT_TRUE(music->CanPlayBackSound());
  EXPECT_TRUE(music->CanPlaySoundEffect());
  platform::Settings::Current().SetInt(Configs::AppPrefix + "BackSound", 0);
  // The value 2 is stored on purpose: a switch counts as off for it too, so on is not the same as
  // nonzero.
  platform::Settings::Current().SetInt(Configs::AppPrefix + "SoundEffect", 2);
  EXPECT_FALSE(music->CanPlayBackSound());
  EXPECT_FALSE(music->CanPlaySoundEffect());
  platform::Settings::Current().SetInt("BackSound", 1);  // unprefixed keys are not its own
  EXPECT_FALSE(music->CanPlayBackSound());
}

}  // namespace
