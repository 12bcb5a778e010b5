#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace platform {
class AudioClip;
class AudioListener;
class AudioSource;
}  // namespace platform

// The one sound service: short effects on a ring of audio sources, the music
// on one source, and named sounds whose source is remembered so they can be
// stopped by name. It keeps the effect and music volumes and the effect and
// vibration switches in the saved settings. A scene or template provides the
// component with its clips; the first one created registers itself and keeps
// itself across scene loads, and the static operations work on it. Every
// source it makes sits on the scene object of the audio listener it found, so
// the sources live and die with it. Nothing happens per frame. Main thread
// only.
class SoundsManager : public platform::GameBehaviour {
  PLATFORM_CLASS("SoundsManager")

 public:
  using Clip = std::shared_ptr<platform::AudioClip>;
  using ClipSet = std::vector<Clip>;
  using Source = std::shared_ptr<platform::AudioSource>;

  enum class SoundsName {
    MUTE = 0,
    HALL_BACK = 1,
    GAME_BACK = 2,
    WIN_CHIP = 3,
    LEVEL_UP = 4,
    COLLECT_ALL = 5,
    KILL_ALL = 6,
    FLY_CHIP = 7,
    TIME_NOTICE = 8,
  };

  // ---- Static state

  // Effect volume 0..1 (saved as "soundvol" by setSoundVolume; a direct
  // write is not saved); the other sound players take it as their base.
  static float _soundvol;
  // Music volume 0..1 (saved as "musicvol" by setMusicVolume).
  static float _musicvol;
  // The next slot of the effect ring; not reset by a registration.
  static int soundsStep;
  // The named music that should be playing: MUTE, HALL_BACK or GAME_BACK.
  static SoundsName lastMusic;

  // The registered component; while none is, a detached one with the
  // defaults and no clips, which a registration replaces.
  static SoundsManager* instance();
  // Effects on/off and vibration on/off; a write saves "soundOpen" or
  // "vibrateOpen" (1 or 0).
  static bool soundOpen() { return soundOpen_; }
  static void SetSoundOpen(bool open);
  static bool vibrateOpen() { return vibrateOpen_; }
  static void SetVibrateOpen(bool open);

  // The effect ring (empty before the first registration), the source of the
  // most recent effect, the music source and the listener; null where none
  // is alive.
  static std::vector<Source> sounds();
  static Source soundsource();
  static Source musicsource();
  static std::shared_ptr<platform::AudioListener> mListener();
  // The source a named sound was started on, while the name is held.
  static Source audio(SoundsName name);

  // ---- Core operations

  // One effect on the ring; a volume of exactly -1 means _soundvol. None
  // when effects are off, without a clip, before registration or without a
  // listener or camera.
  static Source PlaySound(const Clip& clip, float volume, bool isloop, float pitch);
  // The clip on the music source (made on first use). No switch gates it.
  static Source PlayMusic(const Clip& clip, float volume, bool isloop, float pitch);
  // Stops the source of the most recent effect.
  static void Stop();
  static void StopMusic();
  // Saves the volume (and the settings file), sets it, and applies it to
  // every ring source (effects) or to the music source; a music volume
  // change also starts lastMusic when it is not playing by name.
  static void setSoundVolume(float vol);
  static void setMusicVolume(float vol);

  // ---- Named sounds

  static void WIN_CHIP() { play(SoundsName::WIN_CHIP, false); }
  static void COLLECT_ALL() { play(SoundsName::COLLECT_ALL, false); }
  static void PlayTImeNotice() { play(SoundsName::TIME_NOTICE, false); }
  static void stopTimeNotice() { stop(SoundsName::TIME_NOTICE); }
  static void PlayHallBg();
  static void stopHallBg();
  static void PlayGameBg();
  static void stopGameBg();
  // The background clip on the music source, looping, at _musicvol; names
  // nothing (lastMusic and the named sounds are left as they are).
  static void PlayBackGround();

  // ---- Plain effects: one clip of the registered instance at _soundvol

  static void TIME_NOTICE() { PlayEffect(&SoundsManager::timeNotice); }
  static void BONUS() { PlayEffect(&SoundsManager::bonus); }
  static void FANYE() { PlayEffect(&SoundsManager::fanYe); }
  static void SMALL_NOTICE() { PlayEffect(&SoundsManager::smallNotice); }
  static void NEW_MESSAGE() { PlayEffect(&SoundsManager::newMessage); }
  static void ROUND_NOTICE() { PlayEffect(&SoundsManager::newRound); }
  static void LEVEL_UP() { PlayEffect(&SoundsManager::levelup); }
  static void Tap() { PlayEffect(&SoundsManager::tap); }
  static void Start_Game() { PlayEffect(&SoundsManager::StartGame); }
  static void Player_Bet() { PlayEffect(&SoundsManager::PlayerBet); }
  static void Collect_Pokers() { PlayEffect(&SoundsManager::CollectPokers); }
  static void Fly_Pokers() { PlayEffect(&SoundsManager::FlyPokers); }
  static void Black_Jack() { PlayEffect(&SoundsManager::BlackJack); }
  static void Five_Dragon() { PlayEffect(&SoundsManager::FiveDragon); }
  static void Bet_Down() { PlayEffect(&SoundsManager::BetDown); }
  static void Player_In() { PlayEffect(&SoundsManager::PlayerIn); }
  static void Burst_() { PlayEffect(&SoundsManager::Burst); }
  static void Insurance_() { PlayEffect(&SoundsManager::Insurance); }
  static void ShiledSound() { PlayEffect(&SoundsManager::Shiled); }
  static void PolishCardSound() { PlayEffect(&SoundsManager::PolishingCardSound); }
  static void PlayDiamondDropSound() { PlayEffect(&SoundsManager::DiamondDropSound); }
  static void PlayChipsDropSound() { PlayEffect(&SoundsManager::ChipsSounds); }
  static void PlayTurnPlanteSound() { PlayEffect(&SoundsManager::TurnTableSound); }
  static void PlayRewardDiamondCardSound() { PlayEffect(&SoundsManager::RewardDiamondCardSound); }
  static void RewardLottoySound() { PlayEffect(&SoundsManager::RewradLottoy); }
  static void RewardDowncoinSound() { PlayEffect(&SoundsManager::DownCoins); }
  static void RewardDismissSound() { PlayEffect(&SoundsManager::dismiss); }
  static void RewardUpgradeSound() { PlayEffect(&SoundsManager::UpGrade); }
  static void CrazyTaskOpenSound() { PlayEffect(&SoundsManager::crazyOpen); }
  static void CrazyTaskOpenShowSound() { PlayEffect(&SoundsManager::crazyOpenShow); }
  static void CrazyMusicSound() { PlayEffect(&SoundsManager::crazyMusic); }
  static void GamberduelWin() { PlayEffect(&SoundsManager::gamberduelWin); }
  static void GamberduelLose() { PlayEffect(&SoundsManager::gamberduelLose); }
  static void GamberduelTie() { PlayEffect(&SoundsManager::gamberduelTie); }
  // Entry `index` of Interactive_Props or VIPSound; nothing outside the set.
  static void InteractivePropsSound(int index) { PlayEntry(&SoundsManager::Interactive_Props, index); }
  static void vipSound(int index) { PlayEntry(&SoundsManager::VIPSound, index); }

  // ---- Effects drawn from a clip set, every clip of the set alike

  static void FLY_CARD() { PlayDrawn(&SoundsManager::flyCards, 1.0f); }
  static void FLY_MORECHIP() { PlayDrawn(&SoundsManager::fllyMoreChip, 0.5f); }
  static void FLY_CHIP() { PlayDrawn(&SoundsManager::flyOneChip, 0.6f); }

  // ---- Instance fields, set on the scene object or by the scripts

  int maxSoundCount = 10;
  Clip BetDown, BlackJack, Burst, CollectPokers, FiveDragon, FlyPokers, Insurance, PlayerBet, PlayerIn, StartGame;
  Clip bonus, collectAll, fanYe, flyMoreChip, flychip, gamebgs, hallbgs, kilall, levelup, newMessage, newRound;
  Clip smallNotice, timeNotice, win, tap, dismiss, UpGrade, Shiled, RewradLottoy, DiamondDropSound;
  Clip RewardDiamondCardSound, PolishingCardSound, ChipsSounds, TurnTableSound, DownCoins, background;
  Clip crazyOpen, crazyOpenShow, crazyMusic, gamberduelWin, gamberduelLose, gamberduelTie;
  ClipSet fllyMoreChip, flyCards, flyOneChip, hallbacks;
  ClipSet Interactive_Props = ClipSet(6);
  ClipSet VIPSound = ClipSet(6);

  // Registration: the first component made becomes the instance.
  void Awake() override;

 private:
  static void play(SoundsName name, bool isloop);
  static void stop(SoundsName name);
  static void PlayEffect(Clip SoundsManager::*clip);
  static void PlayEntry(ClipSet SoundsManager::*set, int index);
  static void PlayDrawn(ClipSet SoundsManager::*set, float share);
  // The clip `play` uses for a name; none for MUTE and FLY_CHIP.
  static Clip ClipOf(SoundsName name);
  static bool FindListener();
  static Source MakeSource();

  static platform::Handle<SoundsManager> instance_;
  static std::shared_ptr<SoundsManager> detached_;
  static bool soundOpen_;
  static bool vibrateOpen_;
  static std::optional<std::vector<platform::Handle<platform::AudioSource>>> sounds_;
  static platform::Handle<platform::AudioSource> soundsource_;
  static platform::Handle<platform::AudioSource> musicsource_;
  static platform::Handle<platform::AudioListener> mListener_;
  static std::map<SoundsName, platform::Handle<platform::AudioSource>> audios_;
};
