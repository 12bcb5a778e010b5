/*
 * Drives the sound service from Lua and checks the result in C++, and the other way round, so that
 * both sides are seen to share the same static fields, clips and sources. The fixture starts the
 * script environment, creates a listener and a service, and hands a clip to the script as a
 * global.
 */
#include <gtest/gtest.h>

#include <memory>

#include "AudioTestSupport.h"
#include "platform/engine/GameObject.h"
#include "platform/media/AudioListener.h"
#include "platform/media/AudioSource.h"
#include "platform/storage/Settings.h"
#include "script/ScriptTestSupport.h"
#include "shell/SoundsManager.h"

namespace {

class SoundsManagerScriptTest : public scripttest::ScriptFixture {
 protected:
  SoundsManagerScriptTest() {
    StartEnv();
    // The service puts its sources on the object that has the listener. There is no camera here,
    // so without this object nothing would play.
    platform::GameObject::Create("Ears")->AddComponent<platform::AudioListener>();
    sounds = platform::GameObject::Create("Sounds")->AddComponent<SoundsManager>();
    sounds->background = shelltest::Clip("lobby");
    // The clip goes in as a host object, so the script gets a handle it can assign to a field of
    // the service.
    API::env()->Set("tapClip", platform::Value(std::static_pointer_cast<platform::HostObject>(shelltest::Clip("tap"))));
  }
  // Both volumes are static, and the test writes them directly, so they go back to 1 for whatever
  // runs next.
  ~SoundsManagerScriptTest() override { SoundsManager::_soundvol = SoundsManager::_musicvol = 1; }

  std::shared_ptr<SoundsManager> sounds;
};

TEST_F(SoundsManagerScriptTest, AScriptPlaysAnEffectSwitchesTheMusicAndSetsTheVolumes) {
  Run(R"(
    SoundsManager.instance.tap = tapClip
    SoundsManager.Tap()
  )");
  EXPECT_EQ(sounds->tap->name(), "tap");
  ASSERT_NE(SoundsManager::soundsource(), nullptr);
  EXPECT_EQ(SoundsManager::soundsource()->clip()->name(), "tap");
  EXPECT_TRUE(SoundsManager::soundsource()->isPlaying());
  EXPECT_EQ(Run("return SoundsManager.instance.tap.name").first.ToString(), "tap");
  EXPECT_EQ(Run("return SoundsManager.soundsource.clip.name").first.ToString(), "tap");

  Run("LuaHelper.SetBackGround(true)");
  auto music = SoundsManager::musicsource();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->clip()->name(), "lobby");
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(Run("return SoundsManager.musicsource.isPlaying").first.AsBool());
  Run("LuaHelper.SetBackGround(false)");
  EXPECT_FALSE(music->isPlaying());

  // The volume fields: read and written directly (not saved), and through
  // the setter (saved at once).
  EXPECT_DOUBLE_EQ(Run("return SoundsManager._soundvol").first.AsDouble(), 1.0);
  Run("SoundsManager._soundvol = 0.25; SoundsManager._musicvol = 0.5");
  EXPECT_FLOAT_EQ(SoundsManager::_soundvol, 0.25f);
  EXPECT_FLOAT_EQ(SoundsManager::_musicvol, 0.5f);
  EXPECT_FALSE(platform::Settings::Current().HasKey("soundvol"));
  // A new effect is started so that a source takes up the 0.25 written directly. The setter
  // further down needs no new effect: the same source moves to 0.75 at once.
  Run("SoundsManager.Tap()");
  EXPECT_FLOAT_EQ(SoundsManager::soundsource()->volume(), 0.25f);
  Run("SoundsManager.setSoundVolume(0.75)");
  EXPECT_FLOAT_EQ(SoundsManager::_soundvol, 0.75f);
  EXPECT_FLOAT_EQ(platform::Settings::Current().GetFloat("soundvol"), 0.75f);
  EXPECT_FLOAT_EQ(SoundsManager::soundsource()->volume(), 0.75f);
  EXPECT_DOUBLE_EQ(Run("return SoundsManager._musicvol").first.AsDouble(), 0.5);

  Run("SoundsManager.soundOpen = false");
  EXPECT_FALSE(SoundsManager::soundOpen());
  EXPECT_FALSE(Run("return SoundsManager.soundOpen").first.AsBool());
  // The switch is static as well, and the destructor restores only the volumes.
  SoundsManager::SetSoundOpen(true);
}

}  // namespace
