/*
 * Picks recorded tracks and has the ball and wheel play them. Awake finds the two players, and
 * Start loads the stores and plays a first spin. Later requests go through
 * PrepareForStartOtherSpin, which leaves its choice in CurrentTrackDesc and Wheel::_addTime;
 * PlayClick then hands that description to both players. So preparation has to come before play,
 * and a play without a new preparation repeats the last choice.
 */
#include "games/RouletteResultManager.h"

#include <charconv>
#include <stdexcept>

#include "games/Ball.h"
#include "games/RouletteTools.h"
#include "games/Track.h"
#include "games/Wheel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/runtime/NumberText.h"
#include "script/KX_LuaBehaviour.h"

RouletteResultManager* RouletteResultManager::_instance = nullptr;

namespace {

constexpr float kMin = 6.4f;
constexpr float kMax = 6.6f;
// A marker, not an offset: PrepareForStartOtherSpin tests for it with == and then looks the offset
// up by track. 1000 is exact in a float, so the comparison is reliable.
constexpr float kPerTrack = 1000;

// Takes the whole name as one int. from_chars does not accept a leading '+', so one is skipped
// first: "12" and "+12" give 12, while "", "+", "12a" and a value too large for int throw, as does
// a null object.
int ParseName(const platform::GameObject* object) {
  if (object == nullptr) throw std::invalid_argument("an object is required");
  const std::string& name = object->name();
  int value = 0;
  const char* begin = name.data();
  const char* end = name.data() + name.size();
  if (begin != end && *begin == '+') ++begin;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end || begin == end) {
    throw std::invalid_argument("Input string was not in a correct format: \"" + name + "\"");
  }
  return value;
}

// A fixed choice that otherReSet finds by object name; its offset goes to the wheel as it stands,
// without the per-track lookup.
struct Preset {
  const char* name;
  int magic;
  float offset;
};

constexpr Preset kPresets[] = {{"TO0", 18, -6.5f},  {"TO5", 33, -3},    {"TO11", 31, -12.5f}, {"TO8", 15, -8},
                               {"TO23", 14, -7},    {"TO31", 19, -3},   {"TO34", 29, -6.5f},  {"TO10", 10, -12.5f}};

}  // namespace

RouletteResultManager::~RouletteResultManager() {
  // Cleared only while it still points here, so a manager that took over in Awake keeps its place
  // when an older one goes.
  if (_instance == this) _instance = nullptr;
}

void RouletteResultManager::Awake() {
  // The tracks are recorded on the 1/60 s grid, and the players advance by the physics step.
  platform::Time::SetFixedDeltaTime(1.0 / 60);
  InitpointArray();
  ball = gameObject()->GetComponentInChildren<Ball>(true);
  wheel = gameObject()->GetComponentInChildren<Wheel>(true);
  _instance = this;
}

void RouletteResultManager::OnDestroy() {
  if (_instance == this) _instance = nullptr;
}

void RouletteResultManager::Start() {
  try {
    // If the second store fails to load, the first stays in m_Tracks, and a repeated GetTracks
    // then throws on its key.
    GetTracks();
  } catch (const std::exception& e) {
    platform::Log::Error(std::string("RouletteResultManager: no tracks: ") + e.what());
    return;
  }
  PrepareForStartOtherSpin(BallType::B18, 0, kMin, kMax, 12, kPerTrack);
  PlayClick();
}

void RouletteResultManager::InitpointArray() {
  tables = roulette::SingleZeroTables();
}

// French and European wheels share the member that InitpointArray fills, so Awake must have run
// before their numbers can be found.
const RouletteNumberTables& RouletteResultManager::Tables() const {
  return _RouType == RouletteType::American ? roulette::DoubleZeroTables() : tables;
}

void RouletteResultManager::GetTracks() {
  for (BallType type : {BallType::B18, BallType::B21}) {
    const std::string name = type == BallType::B18 ? "B18" : "B21";
    const std::string key = RouletteTools::GetTrackKey(type);
    platform::Log::Error("___BallType:" + name);
    platform::Log::Error("_____:" + key);
    if (m_Tracks.count(key) != 0) throw std::runtime_error("An item with the same key has already been added: " + key);
    // The store is built before the map slot is created, so a constructor that throws leaves no
    // null entry behind.
    m_Tracks[key] = std::make_shared<TrackListStore>(_RouType, type);
  }
}

void RouletteResultManager::SetTrackBallType(BallType type) {
  trackBallType_ = type;
  if (ball) ball->ValidateView();
}

std::shared_ptr<TrackListStore> RouletteResultManager::TrackAnimation() const {
  const std::string key = RouletteTools::GetTrackKey(trackBallType_);
  platform::Log::Info(std::string("___BallType:") + (trackBallType_ == BallType::B18 ? "B18" : "B21"));
  platform::Log::Error("______trackKey:" + key);
  platform::Log::Error("___m_Tracks.length:" + std::to_string(m_Tracks.size()));
  // Uses find because operator[] would add a null store for a missing key, and GetTracks would
  // later take it for a duplicate.
  const auto it = m_Tracks.find(key);
  return it == m_Tracks.end() ? nullptr : it->second;
}

// About 9.47 degrees for 38 pockets and 9.73 for 37.
float RouletteResultManager::ZoneAngle() const { return 360.0f / (_RouType == RouletteType::American ? 38 : 37); }

bool RouletteResultManager::PrepareForStartOtherSpin(BallType type, int /*direction*/, float min, float max,
                                                     std::int64_t magic, float additionalTime) {
  // Must come first, since TrackAnimation picks the store by this type. It also stays changed when
  // no track is found, while CurrentTrackDesc and Wheel::_addTime then keep the values of the last
  // spin.
  SetTrackBallType(type);
  std::shared_ptr<TrackListStore> store = TrackAnimation();
  Desc desc = store ? store->GetTrack(magic, min, max) : nullptr;
  if (!desc) {
    platform::Log::Error("RouletteResultManager: no track to choose for magic " + std::to_string(magic));
    return false;
  }
  CurrentTrackDesc = desc;
  const Track& track = *desc->track;
  platform::Log::Warning("___magic:" + std::to_string(magic) + "___additionalTime:" + platform::NumberText(additionalTime));
  platform::Log::Warning("__index:" + std::to_string(track._index) + "___WheelStartSpeed:" +
                         platform::NumberText(desc->WheelStartSpeed) + "____winZone:" + std::to_string(track.WinZone) +
                         "____LastKeyIndex:" + std::to_string(track.LastKeyIndex()));
  // Only the marker is replaced; another value, 0 included, is used as given. With the marker, a
  // track whose _index is 7 gets an offset of 6.
  if (additionalTime == kPerTrack) {
    bool warned = false;
    additionalTime = roulette::PerTrackOffset(track._index, track.WinZone, &warned);
    if (warned) platform::Log::Warning("===");
  }
  // A static member, so this offset replaces the previous one for all wheels.
  Wheel::_addTime = additionalTime;
  return true;
}

// Gives both players the same description, zone angle and total time, so that they follow one
// choice. The description is null until a preparation has succeeded.
void RouletteResultManager::PlayClick() {
  platform::Log::Info("PlayClick____totalTime:" + platform::NumberText(totalTime));
  if (ball) ball->Play(3, CurrentTrackDesc, ZoneAngle(), totalTime);
  if (wheel) wheel->Play(3, CurrentTrackDesc, ZoneAngle(), totalTime);
}

void RouletteResultManager::PlayStop() {
  if (ball) ball->Stop(17);
  if (wheel) wheel->Stop(17);
}

void RouletteResultManager::ResetPlayers() {
  if (ball) ball->OnReset();
  if (wheel) wheel->OnReset();
}

bool RouletteResultManager::ToPlayBallAnimal(const std::string& pointStr, float total, bool isReverse) {
  TrackReverse = isReverse;
  platform::Log::Error("___pointStr:" + pointStr + "___TrackReverse:" + (TrackReverse ? "True" : "False"));
  const RouletteNumberTables& t = Tables();
  // Keys are compared as text, so "0" and "00" are different numbers. On the double-zero wheel
  // "36" gives magic 21 with offset 16, or magic 26 with offset 1 when reversed.
  const auto& indexTable = TrackReverse ? t.reversePointIndex : t.pointIndex;
  const auto& offsetTable = TrackReverse ? t.reversePointAddTime : t.pointAddTime;
  const auto index = indexTable.find(pointStr);
  const auto offset = offsetTable.find(pointStr);
  if (index == indexTable.end() || offset == offsetTable.end()) {
    platform::Log::Error("RouletteResultManager: no spin for the number \"" + pointStr + "\" on this wheel");
    return false;
  }
  // The key is written out here and has to match what GetTrackKey returns for B18, the type
  // prepared below.
  std::shared_ptr<TrackListStore> store = m_Tracks.count("BB18") != 0 ? m_Tracks.at("BB18") : nullptr;
  if (!store || store->Tracks().empty()) {
    platform::Log::Error("RouletteResultManager: no tracks for the number \"" + pointStr + "\"");
    return false;
  }
  // Set before PlayClick and BackTrack, which both read it.
  totalTime = total;
  platform::Log::Error("___index:" + std::to_string(index->second) + "___addTime:" + platform::NumberText(offset->second));
  ResetPlayers();
  PrepareForStartOtherSpin(BallType::B18, 0, kMin, kMax, index->second, offset->second);
  PlayClick();
  BackTrack();
  StartCoroutine(StopLater());
  return true;
}

bool RouletteResultManager::ToPlayBallAnimalFromInput() { return ToPlayBallAnimal(pointInput, 17, false); }

platform::Routine RouletteResultManager::StopLater() {
  co_await platform::WaitForSeconds{1};
  PlayStop();
}

// Reports the track's duration less the amount by which totalTime exceeds 17: a 20 s track with
// totalTime 19 gives 18, and the default of 17 gives the full 20. Without a description, the UI
// object or its behaviour, nothing is sent.
void RouletteResultManager::BackTrack() {
  if (!CurrentTrackDesc) return;
  const float d = CurrentTrackDesc->track->AnimationDuration() - (totalTime - 17);
  platform::Log::Info("___durationAnimal:" + platform::NumberText(d) + "___totalTime:" + platform::NumberText(totalTime));
  std::shared_ptr<platform::GameObject> ui = platform::GameObject::Find("RouletteUI(Clone)");
  if (!ui) return;
  if (auto behaviour = ui->GetComponent<KX_LuaBehaviour>()) {
    behaviour->CallMethod("BackDuration", platform::ValueList{platform::Value(static_cast<double>(d))});
  }
}

// Only prepares; the spin starts with a later PlayClick.
void RouletteResultManager::PlayPointAnimal(int num, float additionalTime) {
  PrepareForStartOtherSpin(BallType::B18, 0, kMin, kMax, num, additionalTime);
}

void RouletteResultManager::ReSet(const platform::GameObject* object) { ToReSetDelay(ParseName(object)); }

// Resets, prepares and plays within the call, with no wait. The index is used directly as the
// magic, and the offset follows from the chosen track.
void RouletteResultManager::ToReSetDelay(int index) {
  ResetPlayers();
  PrepareForStartOtherSpin(BallType::B18, 0, kMin, kMax, index, kPerTrack);
  PlayClick();
}

// The parsed number is the magic itself and is not looked up in the number tables. Unlike
// ToReSetDelay, this leaves the players without a reset before playing.
void RouletteResultManager::NumClick(const platform::GameObject* object) {
  const int n = ParseName(object);
  PrepareForStartOtherSpin(BallType::B18, n, kMin, kMax, n, kPerTrack);
  PlayClick();
}

void RouletteResultManager::otherReSet(const platform::GameObject* object) {
  if (object == nullptr) return;
  ResetPlayers();
  platform::Log::Warning("____objName:" + object->name());
  // "TO5" prepares magic 33 with offset -3. A name outside the list prepares nothing, so PlayClick
  // below replays the last description with the last offset.
  for (const Preset& preset : kPresets) {
    if (object->name() == preset.name) {
      PrepareForStartOtherSpin(BallType::B18, 0, kMin, kMax, preset.magic, preset.offset);
      break;
    }
  }
  PlayClick();
}
