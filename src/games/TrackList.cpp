#include "games/TrackList.h"

#include <stdexcept>

#include "games/Track.h"
#include "games/TrackListStore.h"
#include "games/TrackStream.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/runtime/NumberText.h"

TrackList::TrackList(bool /*persistent*/, RouletteType type, BallType ball, WheelSpeed speed)
    : Type(type), Ball(ball), wheelSpeed(speed) {
  std::shared_ptr<TrackReader> reader = GetReader(false, type, ball, speed);
  if (!reader) throw std::runtime_error("no track asset Tracks/" + GetListFileName(type, ball, speed));
  StartBallPoint.x = reader->ReadSingle();
  StartBallPoint.y = reader->ReadSingle();
  StartBallPoint.z = reader->ReadSingle();
  StartWheelSpeed = reader->ReadSingle();
  const std::int32_t count = reader->ReadInt32();
  platform::Log::Warning("TrackList________TrackList:" + std::to_string(count) +
                         "___StartWheelSpeed:" + platform::NumberText(StartWheelSpeed));
  // The smallest record is the old form with no keys: 13 bytes.
  reader->Require(count, 13);
  for (std::int32_t i = 0; i < count; ++i) {
    auto track = std::make_shared<Track>(*reader, ++TrackListStore::_index);
    track->_WheelSpeed = speed;
    Tracks.push_back(std::move(track));
  }
}

std::shared_ptr<TrackReader> TrackList::GetReader(bool /*persistent*/, RouletteType type, BallType ball,
                                                  WheelSpeed speed) {
  std::optional<platform::TextAsset> asset = platform::Resources::LoadText("Tracks/" + GetListFileName(type, ball, speed));
  if (!asset) return nullptr;
  return std::make_shared<TrackReader>(std::move(asset->bytes));
}

std::string TrackList::GetListFileName(RouletteType type, BallType ball, WheelSpeed speed) {
  return "Roulette" + GetPartNameByRoulette(type) + GetPartNameByBall(ball) + GetPartNameByWheelSpeed(speed);
}

std::string TrackList::GetPartNameByRoulette(RouletteType type) {
  switch (type) {
    case RouletteType::French:
    case RouletteType::European:
      return "R37";
    case RouletteType::American:
      return "R38";
  }
  return "";
}

std::string TrackList::GetPartNameByBall(BallType ball) {
  switch (ball) {
    case BallType::B18:
      return "B18";
    case BallType::B21:
      return "B21";
  }
  return "";
}

std::string TrackList::GetPartNameByWheelSpeed(WheelSpeed speed) {
  switch (speed) {
    case WheelSpeed::FAST:
      return "FAST";
    case WheelSpeed::SLOW:
      return "SLOW";
  }
  return "";
}

std::shared_ptr<Track> TrackList::GetTrack(int magic) const {
  if (Tracks.empty()) return nullptr;
  const int count = static_cast<int>(Tracks.size());
  return Tracks[static_cast<std::size_t>(((magic % count) + count) % count)];
}
