#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "games/RouletteTables.h"
#include "games/RouletteTypes.h"
#include "games/TrackListStore.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class Ball;
class Wheel;
namespace platform {
class GameObject;
}

// Turns a result number from the game server into a spin that ends on it:
// the number's entries in the number tables give a track of the B18 store
// and a wheel offset; the ball and wheel players below this object are
// reset and armed, the scripts are told the animation time that remains,
// and one second later the players are freed at play time 17.
class RouletteResultManager : public platform::GameBehaviour {
  PLATFORM_CLASS("RouletteResultManager")

 public:
  using Desc = std::shared_ptr<TrackListStore::TrackDesc>;

  static RouletteResultManager* _instance;

  ~RouletteResultManager() override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Chooses the track and sets Wheel::_addTime; false (logged) without a store.
  bool PrepareForStartOtherSpin(BallType ball, int direction, float min, float max, std::int64_t magic,
                                float additionalTime);
  void PlayClick();
  void PlayStop();
  // False, with a logged error, for a number the wheel's tables do not know
  // or when no track can be chosen; nothing changes then but TrackReverse.
  bool ToPlayBallAnimal(const std::string& pointStr, float total, bool isReverse);
  bool ToPlayBallAnimalFromInput();
  void BackTrack();
  void PlayPointAnimal(int num, float additionalTime);
  void ReSet(const platform::GameObject* object);
  void ToReSetDelay(int index);
  void NumClick(const platform::GameObject* object);
  void otherReSet(const platform::GameObject* object);
  // Loads the stores "BB18" and "BB21"; throws when a store is already there
  // or an asset is missing or bad.
  void GetTracks();
  void InitpointArray();

  float ZoneAngle() const;
  std::shared_ptr<TrackListStore> TrackAnimation() const;
  BallType TrackBallType() const { return trackBallType_; }
  void SetTrackBallType(BallType ball);
  // The tables of the wheel kind: the single-zero ones, or the double-zero
  // ones (which also know "00").
  const RouletteNumberTables& Tables() const;

  RouletteType _RouType = RouletteType::American;
  Desc CurrentTrackDesc;
  std::shared_ptr<Ball> ball;
  std::shared_ptr<Wheel> wheel;
  bool TrackReverse = false;
  float totalTime = 17;
  std::string pointInput;  // the test input's text
  std::map<std::string, std::shared_ptr<TrackListStore>> m_Tracks;
  RouletteNumberTables tables;

 private:
  platform::Routine StopLater();
  void ResetPlayers();
  BallType trackBallType_ = BallType::B18;
};
