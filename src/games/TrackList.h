#pragma once

#include <memory>
#include <string>
#include <vector>

#include "games/RouletteTypes.h"
#include "platform/engine/Math.h"
#include "platform/runtime/HostObject.h"

class Track;
class TrackReader;

// The tracks of one built-in asset "Tracks/Roulette" + wheel + ball + speed:
// the list's ball start point and wheel start speed, then the track records.
class TrackList : public platform::HostObject {
  PLATFORM_CLASS("TrackList")

 public:
  // Loads the asset; throws when it is missing, cut short or holds a bad
  // track (the tracks read so far are dropped with the list).
  TrackList(bool persistent, RouletteType type, BallType ball, WheelSpeed speed);

  // A reader over the asset's bytes, or null when there is no such asset.
  static std::shared_ptr<TrackReader> GetReader(bool persistent, RouletteType type, BallType ball, WheelSpeed speed);
  static std::string GetListFileName(RouletteType type, BallType ball, WheelSpeed speed);
  static std::string GetPartNameByRoulette(RouletteType type);
  static std::string GetPartNameByBall(BallType ball);
  static std::string GetPartNameByWheelSpeed(WheelSpeed speed);

  // The track at magic modulo the count; null when the list is empty.
  std::shared_ptr<Track> GetTrack(int magic) const;
  void Add(std::shared_ptr<Track> track) { Tracks.push_back(std::move(track)); }

  RouletteType Type;
  BallType Ball;
  WheelSpeed wheelSpeed;
  platform::Vector3 StartBallPoint;
  float StartWheelSpeed = 0;  // rad/s
  std::vector<std::shared_ptr<Track>> Tracks;
};
