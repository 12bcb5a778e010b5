#include "platform/media/AudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioListener.h"
#include "platform/media/AudioMixer.h"
#include "platform/media/MediaClasses.h"
#include "platform/runtime/ClassRegistry.h"
#include "support/Files.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"
#include "support/ScratchDir.h"

namespace platform {
namespace {

// A clip of constant level (a DC "tone") at the given rate, so mixed samples
// are easy to predict.
std::shared_ptr<AudioClip> Level(const char* name, double seconds, float level, int rate = AudioMixer::kFrequency) {
  DecodedAudio audio;
  audio.frequency = rate;
  audio.channels = 1;
  audio.samples.assign(static_cast<std::size_t>(seconds * rate), static_cast<std::int16_t>(level * 32768));
  return std::make_shared<AudioClip>(name, std::move(audio));
}

// A clip whose sample n is n (a ramp), to see which samples were read.
std::shared_ptr<AudioClip> Ramp(const char* name, int frames) {
  DecodedAudio audio;
  audio.frequency = AudioMixer::kFrequency;
  audio.channels = 1;
  for (int i = 0; i < frames; ++i) audio.samples.push_back(static_cast<std::int16_t>(i));
  return std::make_shared<AudioClip>(name, std::move(audio));
}

class AudioSourceTest : public ::testing::Test {
 protected:
  std::shared_ptr<AudioSource> Source(const char* object = "Speaker") {
    return GameObject::Create(object)->AddComponent<AudioSource>();
  }
  AudioMixer& mixer() { return *AudioMixer::Current(); }
  // What the mixer wrote, read back as a clip.
  std::vector<std::int16_t> Written() {
    EXPECT_TRUE(mixer().FinishFile());
    const std::string bytes = support::ReadFile(wav);
    auto audio = AudioDecoder::Decode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    EXPECT_TRUE(audio);
    if (!audio) return {};
    EXPECT_EQ(audio->frequency, AudioMixer::kFrequency);
    EXPECT_EQ(audio->channels, 1);
    return audio->samples;
  }

  support::ScratchDir scratch{"audio-test"};
  std::filesystem::path wav = scratch.path() / "out.wav";
  support::FrameDriver driver;
};

TEST_F(AudioSourceTest, ASoundPlaysForItsLengthOverPitchOrUntilStoppedWhenLooping) {
  auto source = Source();
  source->Play();
  EXPECT_FALSE(source->isPlaying()) << "no clip, nothing to play";

  source->SetClip(Level("beep", 1.0, 0.5f));
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  driver.steps(27);  // 0.9 s
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.9, 1e-3);
  driver.steps(4);
  EXPECT_FALSE(source->isPlaying());

  source->SetPitch(2);
  source->Play();
  driver.steps(16);  // 0.53 s: past half the clip
  EXPECT_FALSE(source->isPlaying());

  source->SetPitch(1);
  source->SetLoop(true);
  source->Play();
  driver.steps(90);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.0, 1e-3) << "three whole turns";
  Time::SetTimeScale(0);  // the game's time scale does not hold sounds
  driver.steps(15);
  EXPECT_NEAR(source->time(), 0.5, 1e-3);
  Time::SetTimeScale(1);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());

  // Switched off or gone: silent, and a switched-off source does not start.
  source->Play();
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  source->SetEnabled(true);
  source->Play();
  source->SetClip(Level("other", 1.0, 0.5f));
  EXPECT_FALSE(source->isPlaying()) << "a new clip stops the old one";
  source->Play();
  Object::Destroy(source->gameObject());
  driver.step();
  EXPECT_EQ(mixer().playingCount(), 0u);
}

TEST_F(AudioSourceTest, EveryPlayIsRecordedAndLoggedAtDebugLevel) {
  support::LogCapture log;
  auto source = Source("Hall");
  source->SetClip(Level("coin", 0.5, 0.1f));
  source->SetVolume(0.25f);
  source->SetLoop(true);
  mixer();          // its clock starts with its first use
  driver.steps(3);  // 0.1 s before the play
  source->Play();
  ASSERT_EQ(mixer().played().size(), 1u);
  const AudioMixer::Played& played = mixer().played().back();
  EXPECT_EQ(played.clip, "coin");
  EXPECT_EQ(played.source, "Hall");
  EXPECT_FLOAT_EQ(played.volume, 0.25f);
  EXPECT_TRUE(played.loop);
  EXPECT_NEAR(played.time, 0.1, 1e-4);
  EXPECT_TRUE(log.Contains("audio: play coin on Hall (source "));
  EXPECT_TRUE(log.Contains("), volume 0.25, pitch 1, looping, at 0.100000 s"));
  source->Stop();
  EXPECT_TRUE(log.Contains("audio: stop coin on Hall (source "));

  // Settings are kept within their ranges.
  source->SetVolume(3);
  source->SetSpatialBlend(-1);
  source->SetPitch(10);
  EXPECT_FLOAT_EQ(source->volume(), 1);
  EXPECT_FLOAT_EQ(source->spatialBlend(), 0);
  EXPECT_FLOAT_EQ(source->pitch(), 3);
}

TEST_F(AudioSourceTest, TheMixerWritesEachSourceAtItsVolumePitchAndLoopIntoTheWav) {
  ASSERT_TRUE(mixer().WriteTo(wav));
  driver.steps(3);  // 0.1 s of silence
  auto steady = Source("A");
  steady->SetClip(Level("steady", 0.2, 0.5f));
  steady->SetVolume(0.5f);
  steady->Play();
  auto ramp = Source("B");
  ramp->SetClip(Ramp("ramp", 100));
  ramp->SetPitch(2);
  ramp->SetLoop(true);
  ramp->Play();
  driver.steps(9);  // to 0.4 s
  const std::vector<std::int16_t> samples = Written();
  ASSERT_EQ(samples.size(), static_cast<std::size_t>(std::lround(12 * support::FrameDriver::kFrame * 44100)));

  const std::size_t start = 4410;
  for (std::size_t n = 0; n < start; ++n) ASSERT_EQ(samples[n], 0) << n;
  const int steadyLevel = 8192;  // 0.5 x 0.5 of full scale
  for (std::size_t n = 0; n < 3 * 4410; ++n) {
    // The ramp at pitch 2 reads every other sample and wraps every 50.
    const int ramp2 = static_cast<int>((2 * n) % 100);
    const int expected = (n < 8820 ? steadyLevel : 0) + ramp2;
    ASSERT_EQ(samples[start + n], expected) << n;
  }
}

TEST_F(AudioSourceTest, AOneShotSoundIsGoneAfterItsLengthInGameTime) {
  ASSERT_EQ(AudioSource::PlayClipAtPoint(nullptr, {}), nullptr);
  Time::SetTimeScale(0.5);
  auto source = AudioSource::PlayClipAtPoint(Level("ping", 1.0, 0.1f), {1, 2, 3}, 0.7f);
  ASSERT_NE(source, nullptr);
  GameObject* object = source->gameObject();
  EXPECT_EQ(object->name(), "One shot audio");
  EXPECT_FLOAT_EQ(object->transform()->position().y, 2);
  EXPECT_FLOAT_EQ(source->spatialBlend(), 1);
  EXPECT_FLOAT_EQ(source->volume(), 0.7f);
  EXPECT_TRUE(source->isPlaying());
  // 1 s x time scale 0.5 = 0.5 s of game time, which is 1 s of frames here.
  driver.steps(29);
  EXPECT_TRUE(object->IsAlive());
  driver.steps(3);
  EXPECT_FALSE(object->IsAlive());
  Time::SetTimeScale(1);

  // At time scale 0 the game clock stands, and with it the object's end,
  // which is 0.01 of the clip's length once the clock moves again.
  Time::SetTimeScale(0);
  auto held = AudioSource::PlayClipAtPoint(Level("ping", 3.0, 0.1f), {});
  GameObject* still = held->gameObject();
  driver.steps(10);
  EXPECT_TRUE(still->IsAlive());
  Time::SetTimeScale(1);
  driver.steps(2);
  EXPECT_FALSE(still->IsAlive());
}

TEST_F(AudioSourceTest, TheAudioTypesAreFoundByClassNameAndTheListenerByTheMixer) {
  ClassRegistry registry;
  RegisterMediaClasses(registry);
  for (const char* name : {"Engine.AudioSource", "Engine.AudioClip", "Engine.AudioListener"}) {
    EXPECT_NE(registry.Find(name), nullptr) << name;
  }
  EXPECT_EQ(AudioListener::FindAny(), nullptr);
  auto camera = GameObject::Create("Camera");
  auto listener = camera->AddComponent<AudioListener>();
  EXPECT_EQ(AudioListener::FindAny(), listener);
  Object::Destroy(camera.get());
  driver.step();
  EXPECT_EQ(AudioListener::FindAny(), nullptr);
}

}  // namespace
}  // namespace platform
