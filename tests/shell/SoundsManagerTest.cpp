#include "shell/SoundsManager.h"

#include <gtest/gtest.h>

#include "core/Configs.h"
#include "platform/engine/GameObject.h"
#include "platform/storage/Settings.h"
#include "shell/MusicManager.h"
#include "ShellTestSupport.h"
#include "support/FrameDriver.h"

namespace {

class SoundsManagerTest : public ::testing::Test {
 protected:
  void TearDown() override { SoundsManager::_musicvol = 1; }
  std::shared_ptr<SoundsManager> Make(const char* background = "") {
    auto sounds = platform::GameObject::Create("Sounds")->AddComponent<SoundsManager>();
    sounds->background = background;
    return sounds;
  }

  shelltest::Sandbox sandbox;
  support::FrameDriver driver;
};

TEST_F(SoundsManagerTest, BackgroundMusicLoopsAtTheSavedVolumeUntilStopped) {
  platform::Settings::Current().SetFloat("musicvol", 0.25f);
  auto sounds = Make("hall_theme");
  EXPECT_EQ(SoundsManager::instance(), sounds.get());
  EXPECT_EQ(sounds->musicsource(), nullptr);  // made on first use

  SoundsManager::PlayBackGround();
  const SoundsManager::MusicSource* source = sounds->musicsource();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->clip, "hall_theme");
  EXPECT_TRUE(source->isPlaying);
  EXPECT_TRUE(source->loop);
  EXPECT_FLOAT_EQ(source->volume, 0.25f);
  EXPECT_FLOAT_EQ(source->pitch, 1);

  SoundsManager::StopMusic();
  EXPECT_FALSE(sounds->musicsource()->isPlaying);
  sounds->background = "game_theme";
  SoundsManager::PlayBackGround();
  EXPECT_EQ(sounds->musicsource(), source);  // the one music source is reused
  EXPECT_EQ(source->clip, "game_theme");
  EXPECT_TRUE(source->isPlaying);
}

TEST_F(SoundsManagerTest, NothingPlaysWithoutAClipOrAService) {
  SoundsManager::PlayBackGround();  // no service registered
  SoundsManager::StopMusic();
  auto sounds = Make();
  SoundsManager::PlayBackGround();
  SoundsManager::StopMusic();
  EXPECT_EQ(sounds->musicsource(), nullptr);
}

TEST_F(SoundsManagerTest, TheFirstServiceStaysRegisteredAcrossScenes) {
  driver.engine().RegisterScene("Hall", [] {});
  auto first = Make("a");
  driver.engine().LoadScene("Hall");
  driver.step();
  auto second = Make("b");
  EXPECT_EQ(SoundsManager::instance(), first.get());
  SoundsManager::PlayBackGround();
  EXPECT_EQ(first->musicsource()->clip, "a");
  EXPECT_EQ(second->musicsource(), nullptr);
}

TEST(MusicManager, SwitchesAreSavedUnderTheAppPrefixAndDefaultOn) {
  shelltest::Sandbox sandbox;
  support::FrameDriver driver;
  auto music = platform::GameObject::Create("GameManager")->AddComponent<MusicManager>();
  EXPECT_TRUE(music->CanPlayBackSound());
  EXPECT_TRUE(music->CanPlaySoundEffect());
  platform::Settings::Current().SetInt(Configs::AppPrefix + "BackSound", 0);
  platform::Settings::Current().SetInt(Configs::AppPrefix + "SoundEffect", 2);
  EXPECT_FALSE(music->CanPlayBackSound());
  EXPECT_FALSE(music->CanPlaySoundEffect());
  platform::Settings::Current().SetInt("BackSound", 1);  // unprefixed keys are not its own
  EXPECT_FALSE(music->CanPlayBackSound());
}

}  // namespace
