/*
 * Tests the static sound service: a ring of reusable effect sources, one separate music source,
 * and named effects that hold on to the source they played on. Registering a service component
 * builds the ring, and the sources themselves are added to the listener's object when first used.
 * Volumes, switches, the ring position and the last music are static, so the fixture resets the
 * ones its tests disturb. Tests follow the last effect through soundsource and the music through
 * musicsource, since the play functions for fixed clips return nothing. The last test works with
 * settings files of its own to imitate a restart.
 */
#include "shell/SoundsManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "AudioTestSupport.h"
#include "ShellTestSupport.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/media/AudioListener.h"
#include "platform/media/AudioSource.h"
#include "platform/storage/Settings.h"
#include "support/FrameDriver.h"
#include "support/ScratchDir.h"

namespace {

using platform::AudioSource;
using shelltest::Clip;
using Name = SoundsManager::SoundsName;

// Supplies a sandbox, a frame driver and a tagged main camera, but no service: each test decides
// when one is registered, because the state before registration matters too.
class SoundsManagerTest : public ::testing::Test {
 protected:
  // The ring position and the last music survive from test to test. Left alone, they would shift
  // which slot is used first and could let a volume change start old music.
  SoundsManagerTest() {
    SoundsManager::soundsStep = 0;
    SoundsManager::lastMusic = Name::MUTE;
    camera = platform::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<platform::Camera>();
  }
  ~SoundsManagerTest() override {
    SoundsManager::_soundvol = 1;
    SoundsManager::_musicvol = 1;
  }
  // Adding the component registers the service; the clips are filled in afterwards, which works
  // because they are looked up when played. Effects without a clip here, such as COLLECT_ALL, stay
  // silent.
  std::shared_ptr<SoundsManager> Make() {
    auto sounds = platform::GameObject::Create("Sounds")->AddComponent<SoundsManager>();
    sounds->tap = Clip("tap");
    sounds->win = Clip("win");
    sounds->timeNotice = Clip("timeNotice");
    sounds->hallbgs = Clip("hall");
    sounds->gamebgs = Clip("game");
    sounds->background = Clip("background");
    return sounds;
  }
  // A missing source and a source without a clip both give an empty name, so a comparison fails
  // cleanly instead of reading through null.
  static std::string ClipOn(const std::shared_ptr<AudioSource>& source) {
    return source && source->clip() ? source->clip()->name() : "";
  }

  // Members are built in this order and destroyed in reverse, so the settings and folders are in
  // place before the driver starts and stay until it is gone.
  shelltest::Sandbox sandbox;
  support::FrameDriver driver;
  std::shared_ptr<platform::GameObject> camera;
};

TEST_F(SoundsManagerTest, EffectsFillTheRingInTurnAndWrapOntoTheFirstSource) {
  // A second camera without the tag makes the choice of the main one visible.
  auto other = platform::GameObject::Create("Other Camera");
  other->AddComponent<platform::Camera>();
  auto sounds = Make();
  ASSERT_EQ(SoundsManager::sounds().size(), 10u);
  std::set<AudioSource*> sources;
  std::shared_ptr<AudioSource> first;
  for (int i = 0; i < 10; ++i) {
    auto source = SoundsManager::PlaySound(Clip("fx" + std::to_string(i)), 0.5f, false, 1);
    ASSERT_NE(source, nullptr);
    if (i == 0) first = source;
    sources.insert(source.get());
    EXPECT_EQ(source->gameObject(), camera.get()) << "the main camera carries the listener and every source";
  }
  EXPECT_EQ(sources.size(), 10u);
  EXPECT_NE(camera->GetComponent<platform::AudioListener>(), nullptr) << "a listener was added to the camera";
  EXPECT_TRUE(first->isPlaying());

  // Loop and pitch differ from the first ten calls, so a reused source must take on the new
  // settings along with the new clip.
  auto eleventh = SoundsManager::PlaySound(Clip("fx10"), 0.5f, true, 1.5f);
  EXPECT_EQ(eleventh, first) << "the eleventh effect reuses the first source, cutting it off";
  EXPECT_EQ(ClipOn(first), "fx10");
  EXPECT_TRUE(first->loop());
  EXPECT_FLOAT_EQ(first->pitch(), 1.5f);
  EXPECT_EQ(SoundsManager::soundsource(), first);
  SoundsManager::Stop();
  EXPECT_FALSE(first->isPlaying());

  // The ring's own length counts, whatever the count field says now.
  for (int count : {3, 0, -4}) {
    sounds->maxSoundCount = count;
    EXPECT_NE(SoundsManager::PlaySound(Clip("more"), 1, false, 1), nullptr) << count;
  }
  // Ten effects, the eleventh and three more make 14 plays, and 14 modulo the ring's 10 slots
  // leaves the position at 4. Had the changed count been used, the position would have wrapped
  // elsewhere, or divided by zero.
  EXPECT_EQ(SoundsManager::soundsStep, 4);

  // A destroyed slot is made again on its next use.
  driver.step();
  // Slot 4 is the one the next effect will use, as the position just checked shows.
  platform::Object::Destroy(SoundsManager::sounds()[4].get());
  driver.step();
  EXPECT_EQ(SoundsManager::sounds()[4], nullptr);
  EXPECT_NE(SoundsManager::PlaySound(Clip("again"), 1, false, 1), nullptr);
  EXPECT_EQ(ClipOn(SoundsManager::sounds()[4]), "again");
}

TEST_F(SoundsManagerTest, RegistrationTakesTheFirstServiceAndTheRingItAsksFor) {
  EXPECT_EQ(SoundsManager::PlaySound(Clip("early"), 1, false, 1), nullptr) << "no ring before a registration";
  // Asking for the instance before any registration gives a stand-alone object with default values
  // and not null, so static calls have something to read from.
  SoundsManager* detached = SoundsManager::instance();
  ASSERT_NE(detached, nullptr);
  EXPECT_EQ(detached->maxSoundCount, 10);
  EXPECT_EQ(detached->Interactive_Props.size(), 6u);
  EXPECT_EQ(detached->VIPSound.size(), 6u);
  SoundsManager::Tap();  // through the detached instance: no clip, nothing

  // A template's count is taken at registration; a count of nothing still
  // leaves one slot.
  auto prefab = platform::GameObject::CreateTemplate("SoundsPrefab");
  // The count is set on the template, so the instance already carries it when it registers. Set
  // after AddComponent on a live object, it would come too late to size the ring.
  prefab->AddComponent<SoundsManager>()->maxSoundCount = 0;
  auto made = platform::Object::Instantiate(*prefab);
  platform::GameObject::ReleaseTemplate(*prefab);
  auto sounds = made->GetComponent<SoundsManager>();
  EXPECT_EQ(SoundsManager::instance(), sounds.get());
  EXPECT_EQ(SoundsManager::sounds().size(), 1u);
  auto a = SoundsManager::PlaySound(Clip("a"), 1, false, 1);
  auto b = SoundsManager::PlaySound(Clip("b"), 1, false, 1);
  // With a single slot the position wraps after every play, so the second effect lands on the
  // first one's source.
  EXPECT_EQ(a, b);

  // A later service, in a later scene, changes nothing.
  driver.engine().RegisterScene("Hall", [] {});
  driver.engine().LoadScene("Hall");
  driver.step();
  // This component has the default count of 10, so a ring that still has one slot shows that it
  // was not rebuilt.
  auto second = platform::GameObject::Create("Sounds")->AddComponent<SoundsManager>();
  EXPECT_EQ(SoundsManager::instance(), sounds.get());
  EXPECT_EQ(SoundsManager::sounds().size(), 1u);
  platform::GameBehaviour::Destroy(second.get());
}

// When the registered service goes, the next one makes a ring of its own;
// the effect played last is still the one Stop stops.
TEST_F(SoundsManagerTest, ANewRegistrationMakesANewRingAndKeepsTheLastEffect) {
  auto sounds = Make();
  auto fx = SoundsManager::PlaySound(Clip("fx"), 1, false, 1);
  // The effect's source sits on the camera and not on the service's object, so it outlives the
  // service and can still be stopped. The frame step lets the destruction take effect before the
  // next registration.
  platform::Object::Destroy(sounds->gameObject());
  driver.step();
  auto next = Make();
  EXPECT_EQ(SoundsManager::instance(), next.get());
  EXPECT_EQ(SoundsManager::soundsource(), fx);
  SoundsManager::Stop();
  EXPECT_FALSE(fx->isPlaying());
  auto fresh = SoundsManager::PlaySound(Clip("again"), 1, false, 1);
  // The new ring starts with empty slots, so its first effect gets a new source and does not take
  // over the old one.
  EXPECT_NE(fresh, fx);
  EXPECT_EQ(SoundsManager::soundsource(), fresh);
}

TEST_F(SoundsManagerTest, TheEffectSwitchAndVolumesGateAndScaleWhatPlays) {
  auto sounds = Make();
  SoundsManager::_soundvol = 0.4f;
  // Exactly -1 is the request for the current effect volume. Any other negative, such as -0.5
  // below, is treated as a real volume and ends up at 0.
  EXPECT_FLOAT_EQ(SoundsManager::PlaySound(Clip("x"), -1, false, 1)->volume(), 0.4f) << "-1: the effect volume";
  EXPECT_FLOAT_EQ(SoundsManager::PlaySound(Clip("x"), -0.5f, false, 1)->volume(), 0) << "passed on, kept in range";
  SoundsManager::Tap();
  EXPECT_EQ(ClipOn(SoundsManager::soundsource()), "tap");

  SoundsManager::setSoundVolume(0.2f);
  // Slots not yet used are null and are skipped; only three effects have been played into the ring
  // of ten so far.
  for (const auto& source : SoundsManager::sounds()) {
    if (source) {
      EXPECT_FLOAT_EQ(source->volume(), 0.2f) << "effects already playing follow the volume";
    }
  }

  SoundsManager::SetSoundOpen(false);
  // Remembering the last source shows that a blocked effect leaves it in place, besides returning
  // null.
  auto before = SoundsManager::soundsource();
  SoundsManager::Tap();
  EXPECT_EQ(SoundsManager::PlaySound(Clip("x"), 1, false, 1), nullptr);
  EXPECT_EQ(SoundsManager::soundsource(), before);
  SoundsManager::PlayHallBg();
  ASSERT_NE(SoundsManager::musicsource(), nullptr) << "music is not an effect";
  EXPECT_TRUE(SoundsManager::musicsource()->isPlaying());
  SoundsManager::SetSoundOpen(true);

  // Below 0.01 named effects are neither played nor held; plain ones play.
  SoundsManager::_soundvol = 0.005f;
  // WIN_CHIP is a named effect, so 0.005 is under its limit, and looking it up afterwards gives
  // null. Tap goes straight to the ring and still plays, at that tiny volume.
  SoundsManager::WIN_CHIP();
  EXPECT_EQ(SoundsManager::audio(Name::WIN_CHIP), nullptr);
  SoundsManager::Tap();
  EXPECT_FLOAT_EQ(SoundsManager::soundsource()->volume(), 0.005f);
}

TEST_F(SoundsManagerTest, NamedEffectsReplayTheirOwnClipAndStopByName) {
  auto sounds = Make();
  SoundsManager::PlayTImeNotice();
  auto notice = SoundsManager::audio(Name::TIME_NOTICE);
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->isPlaying());
  SoundsManager::stopTimeNotice();
  EXPECT_FALSE(notice->isPlaying());
  // Stopping by name also lets go of the source, so a later stop cannot cut off another effect
  // that has since taken over that slot.
  EXPECT_EQ(SoundsManager::audio(Name::TIME_NOTICE), nullptr) << "forgotten";

  SoundsManager::WIN_CHIP();
  auto win = SoundsManager::audio(Name::WIN_CHIP);
  ASSERT_NE(win, nullptr);
  // The ring comes round to the same source with another clip...
  for (int i = 0; i < 10; ++i) SoundsManager::PlaySound(Clip("coin"), 0.3f, true, 2);
  // Ten plays go once round the ring, so the last of them lands on the source WIN_CHIP still holds
  // and leaves it looping, at pitch 2 and volume 0.3.
  EXPECT_EQ(ClipOn(win), "coin");
  // ...and the named effect still plays its own clip, as an effect.
  SoundsManager::WIN_CHIP();
  // The replay has to restore clip, loop, pitch and volume, since the source carries the settings
  // of the effect that borrowed it.
  EXPECT_EQ(SoundsManager::audio(Name::WIN_CHIP), win) << "the same source, restarted";
  EXPECT_EQ(ClipOn(win), "win");
  EXPECT_TRUE(win->isPlaying());
  EXPECT_FALSE(win->loop());
  EXPECT_FLOAT_EQ(win->pitch(), 1);
  EXPECT_FLOAT_EQ(win->volume(), 1);

  // A switched-off source is not stopped, but the name is forgotten.
  SoundsManager::COLLECT_ALL();  // no clip: held as nothing
  EXPECT_EQ(SoundsManager::audio(Name::COLLECT_ALL), nullptr);
  SoundsManager::PlayTImeNotice();
  notice = SoundsManager::audio(Name::TIME_NOTICE);
  notice->SetEnabled(false);
  SoundsManager::stopTimeNotice();
  EXPECT_EQ(SoundsManager::audio(Name::TIME_NOTICE), nullptr);
}

TEST_F(SoundsManagerTest, MusicStartsSwitchesAndStopsWithLastMusicFollowed) {
  auto sounds = Make();
  SoundsManager::PlayHallBg();
  auto music = SoundsManager::musicsource();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(ClipOn(music), "hall");
  EXPECT_TRUE(music->loop());
  EXPECT_EQ(SoundsManager::lastMusic, Name::HALL_BACK);

  // The background clip goes on the same source; the held lobby name then
  // only restarts that source as it stands.
  SoundsManager::PlayBackGround();
  // There is one music source, so starting another piece replaces the clip on it. PlayBackGround
  // does not change lastMusic, which therefore still names the lobby music.
  EXPECT_EQ(SoundsManager::musicsource(), music);
  EXPECT_EQ(ClipOn(music), "background");
  EXPECT_EQ(SoundsManager::lastMusic, Name::HALL_BACK);
  SoundsManager::StopMusic();
  SoundsManager::PlayHallBg();
  EXPECT_EQ(ClipOn(music), "background");
  EXPECT_TRUE(music->isPlaying());
  // Stopping by the lobby name stops the shared source even though the background clip is on it
  // now.
  SoundsManager::stopHallBg();
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(SoundsManager::lastMusic, Name::MUTE);

  SoundsManager::PlayGameBg();
  EXPECT_EQ(ClipOn(music), "game");
  SoundsManager::setMusicVolume(0.7f);
  EXPECT_FLOAT_EQ(music->volume(), 0.7f) << "the playing music follows the volume";
  SoundsManager::stopGameBg();
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(SoundsManager::lastMusic, Name::MUTE);

  // At music volume 0 the lobby music waits for the volume to come up.
  SoundsManager::setMusicVolume(0);
  // Nothing sounds at volume 0, but the request is recorded in lastMusic. Raising the volume to
  // 0.5 then finds HALL_BACK there and starts the hall clip, looping.
  SoundsManager::PlayHallBg();
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(SoundsManager::lastMusic, Name::HALL_BACK);
  SoundsManager::setMusicVolume(0.5f);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(ClipOn(music), "hall");
  EXPECT_TRUE(music->loop());
  EXPECT_FLOAT_EQ(music->volume(), 0.5f);
  SoundsManager::stopHallBg();
  // The stop has set lastMusic back to MUTE, so this rise in volume has nothing to start.
  SoundsManager::setMusicVolume(0.9f);
  EXPECT_FALSE(music->isPlaying()) << "nothing should be playing";

  // The music plays out on the engine clock only as long as it is told.
  SoundsManager::PlayMusic(Clip("jingle", 0.5), 1, false, 1);
  driver.steps(20);
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(SoundsManagerTest, EachClipSetDrawReachesEveryClipOfTheSet) {
  auto sounds = Make();
  sounds->flyCards = {Clip("card0"), Clip("card1"), Clip("card2")};
  std::map<std::string, int> drawn;
  for (int i = 0; i < 300; ++i) {
    SoundsManager::FLY_CARD();
    ++drawn[ClipOn(SoundsManager::soundsource())];
  }
  EXPECT_EQ(drawn.size(), 3u);
  // An even draw gives about 100 of the 300 plays to each of the three clips. The bound of 50 is
  // far enough below that for chance not to fail the test, yet a clip that is rarely drawn would.
  for (const auto& [clip, count] : drawn) EXPECT_GT(count, 50) << clip;

  SoundsManager::_soundvol = 0.8f;
  // Pairs a play function with a pointer to the set it draws from, so one loop can fill and empty
  // the right set for each.
  struct Case {
    void (*play)();
    SoundsManager::ClipSet SoundsManager::*set;
    float volume;
  };
  // With the effect volume at 0.8, cards play at the full 0.8, several chips at half of it, 0.4,
  // and a single chip at six tenths, 0.48.
  for (const Case& c : {Case{&SoundsManager::FLY_CARD, &SoundsManager::flyCards, 0.8f},
                        Case{&SoundsManager::FLY_MORECHIP, &SoundsManager::fllyMoreChip, 0.4f},
                        Case{&SoundsManager::FLY_CHIP, &SoundsManager::flyOneChip, 0.48f}}) {
    (*sounds).*c.set = {Clip("only")};
    // A set of one clip takes the chance out of the draw, so the clip and its volume can be
    // checked exactly.
    c.play();
    EXPECT_EQ(ClipOn(SoundsManager::soundsource()), "only");
    EXPECT_FLOAT_EQ(SoundsManager::soundsource()->volume(), c.volume);
    ((*sounds).*c.set).clear();
    auto before = SoundsManager::soundsource();
    c.play();
    EXPECT_EQ(SoundsManager::soundsource(), before) << "an empty set plays nothing";
  }

  sounds->VIPSound[2] = Clip("vip2");
  SoundsManager::vipSound(2);
  EXPECT_EQ(ClipOn(SoundsManager::soundsource()), "vip2");
  auto before = SoundsManager::soundsource();
  // The set has six places, so -1 and 6 fall just outside it, while 0 is a valid place that holds
  // no clip. All three must play nothing.
  for (int index : {-1, 6, 0}) SoundsManager::vipSound(index);
  SoundsManager::InteractivePropsSound(99);
  EXPECT_EQ(SoundsManager::soundsource(), before);
}

TEST_F(SoundsManagerTest, NoListenerOrCameraMeansNothingPlays) {
  // The camera has to be really gone before the service registers, hence the frame step after the
  // destruction.
  platform::Object::Destroy(camera.get());
  driver.step();
  auto sounds = Make();
  SoundsManager::Tap();
  SoundsManager::PlayHallBg();
  EXPECT_EQ(SoundsManager::soundsource(), nullptr);
  EXPECT_EQ(SoundsManager::musicsource(), nullptr);
  // A listener that turns up later is found.
  auto ears = platform::GameObject::Create("Ears")->AddComponent<platform::AudioListener>();
  // The listener is looked for again when something is played, so the failed attempts above do not
  // silence the service for good.
  SoundsManager::Tap();
  ASSERT_NE(SoundsManager::soundsource(), nullptr);
  EXPECT_EQ(SoundsManager::soundsource()->gameObject(), ears->gameObject());
}

// Volumes and switches survive a restart of the client: the settings file is
// written (at once for the volumes, at the app's quit for the switches) and a
// new service reads it back.
TEST(SoundsManagerSettings, VolumesAndSwitchesAreReadBackAfterARestart) {
  // No fixture is used here, because the settings file must outlast two separate runs. Each inner
  // block has its own driver and service and stands for one run of the client.
  support::ScratchDir scratch{"sounds-settings"};
  const auto file = scratch.path() / "settings.json";
  {
    support::FrameDriver driver;
    platform::Settings::SetCurrent(std::make_shared<platform::Settings>(file));
    platform::GameObject::Create("Sounds")->AddComponent<SoundsManager>();
    // The file does not exist yet, so these are the defaults: full volume and both switches on.
    EXPECT_FLOAT_EQ(SoundsManager::_soundvol, 1);
    EXPECT_TRUE(SoundsManager::soundOpen());
    EXPECT_TRUE(SoundsManager::vibrateOpen());
    SoundsManager::setSoundVolume(0.3f);
    SoundsManager::setMusicVolume(0.6f);
    SoundsManager::SetSoundOpen(false);
    SoundsManager::SetVibrateOpen(false);
    SoundsManager::_soundvol = 0.9f;  // a direct write is not saved
    ASSERT_TRUE(platform::Settings::Current().Save());
  }
  // The running values go back to their start, through a store of their own.
  platform::Settings::SetCurrent(std::make_shared<platform::Settings>(scratch.path() / "elsewhere.json"));
  // The other store is put in place first because the switch setters write to the current
  // settings; resetting through the old store would overwrite the values about to be read back.
  SoundsManager::_soundvol = SoundsManager::_musicvol = 1;
  SoundsManager::SetSoundOpen(true);
  SoundsManager::SetVibrateOpen(true);
  {
    support::FrameDriver driver;
    platform::Settings::SetCurrent(std::make_shared<platform::Settings>(file));
    platform::GameObject::Create("Sounds")->AddComponent<SoundsManager>();
    // 0.3 came through the setter. A 0.9 here would mean that the direct write had reached the
    // file.
    EXPECT_FLOAT_EQ(SoundsManager::_soundvol, 0.3f);
    EXPECT_FLOAT_EQ(SoundsManager::_musicvol, 0.6f);
    EXPECT_FALSE(SoundsManager::soundOpen());
    EXPECT_FALSE(SoundsManager::vibrateOpen());
    // The fallback is 1, so a 0 can only come from a stored value and not from a missing key.
    EXPECT_EQ(platform::Settings::Current().GetInt("soundOpen", 1), 0);
  }
  platform::Settings::SetCurrent(std::make_shared<platform::Settings>(scratch.path() / "elsewhere.json"));
  // The second run loaded the saved values into the static fields, so they are reset again for
  // later tests, once more away from the file under test.
  SoundsManager::_soundvol = SoundsManager::_musicvol = 1;
  SoundsManager::SetSoundOpen(true);
  SoundsManager::SetVibrateOpen(true);
  platform::Settings::SetCurrent(nullptr);
}

}  // namespace
