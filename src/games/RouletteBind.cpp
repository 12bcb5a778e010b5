/*
 * Describes the roulette classes to the script registry, so that scripts can load tracks, set up
 * wheels and drive the result manager. The helpers at the top translate between host structures
 * and script values; the Declare functions use them wherever a member's type has no direct script
 * form, and bind the other members by pointer. Such translated values are copies, so a script
 * changes a vector or a key list by assigning a whole new one. DeclareRouletteClasses runs the
 * Declare functions in turn.
 */
#include "games/Ball.h"
#include "games/GamesClasses.h"
#include "games/RouMusicManager.h"
#include "games/RouletteResultManager.h"
#include "games/RouletteTools.h"
#include "games/Track.h"
#include "games/TrackList.h"
#include "games/TrackListStore.h"
#include "games/TrackStream.h"
#include "games/Wheel.h"
#include "platform/engine/ComponentClass.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/HeldTable.h"

namespace Lbind {

namespace {

using platform::Value;
using platform::ValueDict;
using platform::ValueList;

// Vectors and rotations cross as records {x, y, z} and {x, y, z, w}.
Value VectorValue(platform::Vector3 v) {
  ValueDict record;
  record.Set("x", Value(v.x));
  record.Set("y", Value(v.y));
  record.Set("z", Value(v.z));
  return Value(std::move(record));
}

Value RotationValue(platform::Quaternion q) {
  ValueDict record;
  record.Set("x", Value(q.x));
  record.Set("y", Value(q.y));
  record.Set("z", Value(q.z));
  record.Set("w", Value(q.w));
  return Value(std::move(record));
}

// A missing key gives the fallback instead of an error, so partial records are accepted: a vector
// given as {x = 1} is read as (1, 0, 0). Values are narrowed from double to float.
float Number(const ValueDict& record, std::string_view key, float fallback = 0) {
  const Value v = record.Get(key);
  return v.IsNull() ? fallback : static_cast<float>(v.AsDouble());
}

// Brings a script value into its host form and insists on a record; what is the wording that names
// the wanted thing in the error. The shared pointer keeps the record alive after the temporary
// host value is gone.
std::shared_ptr<const ValueDict> Record(const Value& v, const char* what) {
  auto record = platform::HostForm(v).AsDict();
  if (!record) throw platform::ScriptError(std::string("a record is required for ") + what);
  return record;
}

// Single coordinates may be missing and count as 0, but a value that is not a record throws.
platform::Vector3 VectorFrom(const Value& v) {
  auto r = Record(v, "a vector");
  return {Number(*r, "x"), Number(*r, "y"), Number(*r, "z")};
}

// Builds a new list on every read, so a script that edits the list or one of its records leaves
// the track as it was. To change keys it must assign the list back, which goes through
// SetBallKeys. The field names here and there have to match, or a key would not survive the round
// trip.
Value BallKeysValue(const Track& track) {
  ValueList keys;
  for (const Track::BallAnimKey& key : track.BallKeys) {
    ValueDict record;
    record.Set("Time", Value(key.Time));
    record.Set("Position", VectorValue(key.Position));
    record.Set("Rotation", RotationValue(key.Rotation));
    record.Set("Sound", Value(static_cast<std::int64_t>(key.Sound)));
    record.Set("Volume", Value(key.Volume));
    keys.push_back(Value(std::move(record)));
  }
  return Value(std::move(keys));
}

// Replaces all ball keys with those of a script list, in the list's order; nothing is sorted or
// checked against the times.
void SetBallKeys(Track& track, const Value& value) {
  auto list = platform::HostForm(value).AsList();
  if (!list) throw platform::ScriptError("a list of ball keys is required");
  // Collected apart from the track: if any item throws, the track still has its old keys.
  std::vector<Track::BallAnimKey> keys;
  for (const Value& item : *list) {
    auto r = Record(item, "a ball key");
    Track::BallAnimKey key;
    key.Time = Number(*r, "Time");
    key.Position = VectorFrom(r->Get("Position"));
    // The rotation may be left out, and the key then keeps its default one. If a record is given,
    // a missing w counts as 1 and the rest as 0, so an empty record reads as (0, 0, 0, 1), the
    // identity rotation.
    if (const Value rot = r->Get("Rotation"); !rot.IsNull()) {
      auto q = Record(rot, "a rotation");
      key.Rotation = {Number(*q, "x"), Number(*q, "y"), Number(*q, "z"), Number(*q, "w", 1)};
    }
    // The sound crosses as the enum's number, the form BallKeysValue writes. The cast does not
    // check that the number names a known sound.
    key.Sound = static_cast<BallSoundType>(r->Get("Sound").AsInt());
    key.Volume = Number(*r, "Volume");
    keys.push_back(key);
  }
  track.BallKeys = std::move(keys);
}

// A fresh copy, as for the ball keys: edits reach the track only when the list is assigned back.
Value WheelKeysValue(const Track& track) {
  ValueList keys;
  for (const Track::WheelAnimKey& key : track.WheelKeys) {
    ValueDict record;
    record.Set("Time", Value(key.Time));
    record.Set("Angle", Value(key.Angle));
    keys.push_back(Value(std::move(record)));
  }
  return Value(std::move(keys));
}

// Replaces all wheel keys at once, and like SetBallKeys leaves the track unchanged if an item is
// not a record. A missing Time or Angle counts as 0.
void SetWheelKeys(Track& track, const Value& value) {
  auto list = platform::HostForm(value).AsList();
  if (!list) throw platform::ScriptError("a list of wheel keys is required");
  std::vector<Track::WheelAnimKey> keys;
  for (const Value& item : *list) {
    auto r = Record(item, "a wheel key");
    keys.emplace_back(Number(*r, "Time"), Number(*r, "Angle"));
  }
  track.WheelKeys = std::move(keys);
}

// Cells go out as a list of their enum numbers. The WheelType37 setter and
// GetNumberIndexByCellType take the same integer form back, so a script can pass on what it was
// given.
Value CellsValue(const Wheel::Cells& cells) {
  ValueList list;
  for (CellType c : cells) list.push_back(Value(static_cast<std::int64_t>(c)));
  return Value(std::move(list));
}

// Declares the track together with the reader, writer and edit range that go with it.
void DeclareTrack(platform::ClassRegistry& registry) {
  // Registered without a constructor or members: scripts can hold a reader and hand it to a Track
  // constructor, but not build one here.
  platform::ClassBuilder<TrackReader>().Register(registry);
  // ToArray copies the bytes, so the array a script holds does not follow later writes.
  platform::ClassBuilder<TrackWriter>()
      .Constructor<>()
      .Property("Length", [](const TrackWriter& w) { return static_cast<std::int64_t>(w.Bytes().size()); })
      .Method("ToArray", [](const TrackWriter& w) { return platform::ByteVector(w.Bytes().begin(), w.Bytes().end()); })
      .Register(registry);
  platform::ClassBuilder<TrackEdit>()
      .Constructor<std::int32_t, std::int32_t>()
      .ReadOnlyField("StartKey", &TrackEdit::StartKey)
      .ReadOnlyField("EndKey", &TrackEdit::EndKey)
      .Register(registry);
  using T = Track;
  // The constructors differ in their number of arguments: none, a reader, or a reader and an
  // index. The position, rotation and velocity queries are wrapped because their results have to
  // become records; the volume, sound and angle queries need no wrapping. FPS belongs to the
  // class, yet it is bound as a property of an instance, so scripts need a track to read it.
  platform::ClassBuilder<Track>()
      .Constructor<>()
      .Constructor([](TrackReader& reader, std::int32_t index) { return std::make_shared<Track>(reader, index); })
      .Constructor([](TrackReader& reader) { return std::make_shared<Track>(reader); })
      .Method("LoadFromFile", &T::LoadFromFile)
      .Method("SaveToFile", &T::SaveToFile)
      .Method("Optimize", &T::Optimize)
      .Method("ApproximateBallPosition", [](const T& t, float time) { return VectorValue(t.ApproximateBallPosition(time)); })
      .Method("ApproximateBallRotation", [](const T& t, float time) { return RotationValue(t.ApproximateBallRotation(time)); })
      .Method("ApproximateBallVelocity", [](const T& t, float time) { return VectorValue(t.ApproximateBallVelocity(time)); })
      .Method("ApproximateBallVolume", &T::ApproximateBallVolume)
      .Method("GetBallSound", &T::GetBallSound)
      .Method("ApproximateWhellAngle", &T::ApproximateWhellAngle)
      .Method("IsCompleteBallAnim", &T::IsCompleteBallAnim)
      .Method("IsCompleteWheelAnim", &T::IsCompleteWheelAnim)
      .Method("LogBallKeys", &T::LogBallKeys)
      .Property("AnimationDuration", &T::AnimationDuration)
      .Property("OriginDuration", &T::OriginDuration)
      .Property("LastKeyIndex", &T::LastKeyIndex)
      .Property("FPS", [](const T&) { return T::FPS; })
      .Property("BallKeys", &BallKeysValue, &SetBallKeys)
      .Property("WheelKeys", &WheelKeysValue, &SetWheelKeys)
      .Property("TrackEdit", [](const T& t) { return t.trackEdit; })
      .ReadOnlyField("Optimized", &T::Optimized)
      .Field("WinZone", &T::WinZone)
      .Field("LastWheelSpeed", &T::LastWheelSpeed)
      .Field("_index", &T::_index)
      .Field("_WheelSpeed", &T::_WheelSpeed)
      .Register(registry);
}

void DeclareTrackLists(platform::ClassRegistry& registry) {
  using L = TrackList;
  // StartBallPoint is read and written as a whole record: setting x on the record just read
  // changes that copy alone. Type, Ball and WheelSpeed are read-only, so a script chooses them
  // through the constructor.
  platform::ClassBuilder<TrackList>()
      .Constructor<bool, RouletteType, BallType, WheelSpeed>()
      .Method("Add", &L::Add)
      .Static("GetListFileName", &L::GetListFileName)
      .Static("GetPartNameByRoulette", &L::GetPartNameByRoulette)
      .Static("GetPartNameByBall", &L::GetPartNameByBall)
      .Static("GetPartNameByWheelSpeed", &L::GetPartNameByWheelSpeed)
      .Static("GetReader", &L::GetReader)
      .Method("GetTrack", &L::GetTrack)
      .Property("StartBallPoint", [](const L& l) { return VectorValue(l.StartBallPoint); },
                [](L& l, const Value& v) { l.StartBallPoint = VectorFrom(v); })
      .Field("StartWheelSpeed", &L::StartWheelSpeed)
      .Property("Tracks", [](const L& l) { return l.Tracks; })
      .ReadOnlyField("Type", &L::Type)
      .ReadOnlyField("Ball", &L::Ball)
      .ReadOnlyField("WheelSpeed", &L::wheelSpeed)
      .Register(registry);
  using D = TrackListStore::TrackDesc;
  // Descriptions have no constructor here and no setters, so scripts receive them ready made and
  // can only read them. The two start values are methods in C++ but plain properties to a script.
  platform::ClassBuilder<D>()
      .ReadOnlyField("WheelSpeed", &D::wheelSpeed)
      .ReadOnlyField("Track", &D::track)
      .ReadOnlyField("WheelStartSpeed", &D::WheelStartSpeed)
      .ReadOnlyField("FreeSpinDuration", &D::FreeSpinDuration)
      .Property("StartBallPoint", [](const D& d) { return VectorValue(d.StartBallPoint()); })
      .Property("StartWheelAngle", &D::StartWheelAngle)
      .Register(registry);
  // _index is static, so one value is shared by all stores, whatever roulette and ball type they
  // were made for.
  platform::ClassBuilder<TrackListStore>()
      .Constructor<RouletteType, BallType>()
      .Method("GetTrack", &TrackListStore::GetTrack)
      .Method("GetTrackWin", &TrackListStore::GetTrackWin)
      .StaticField("_index", &TrackListStore::_index)
      .Register(registry);
}

void DeclareRouletteEnums(platform::ClassRegistry& registry) {
  platform::ClassBuilder<RouletteType>("RouletteType")
      .Enum("French", RouletteType::French)
      .Enum("American", RouletteType::American)
      .Enum("European", RouletteType::European)
      .Register(registry);
  platform::ClassBuilder<BallType>("BallType").Enum("B18", BallType::B18).Enum("B21", BallType::B21).Register(registry);
  platform::ClassBuilder<WheelSpeed>("WheelSpeed")
      .Enum("FAST", WheelSpeed::FAST)
      .Enum("SLOW", WheelSpeed::SLOW)
      .Register(registry);
  // Kept in a variable, unlike the builders above, because the loop has to add to it before
  // Register closes the chain.
  platform::ClassBuilder<CellType> cells("CellType");
  cells.Enum("Unknown", CellType::Unknown);
  // Relies on the cells 0 to 36 having consecutive enum values that start at 1: Number0 is 1,
  // Number17 is 18 and Number36 is 37. Reordering CellType would silently give scripts wrong
  // cells.
  for (int n = 0; n <= 36; ++n) cells.Enum("Number" + std::to_string(n), static_cast<CellType>(n + 1));
  // The double zero is not part of that run and is named by itself.
  cells.Enum("Number00", CellType::Number00).Register(registry);
}

void DeclareRoulettePlayers(platform::ClassRegistry& registry) {
  using W = Wheel;
  // The signature written out at Play fixes the form scripts call: a float, a track description
  // and two more floats. GetCells turns a missing layout into nil. CurrentTrack ignores the wheel
  // it is asked on and reads the shared description in RouletteTools, so every wheel gives the
  // same answer.
  platform::ComponentClass<Wheel>()
      .Method<void(float, const W::Desc&, float, float)>("Play", &W::Play)
      .Method("Sample", &W::Sample)
      .Method("Stop", &W::Stop)
      .Method("OnReset", &W::OnReset)
      .Method("PlaySound", &W::PlaySound)
      .Static("GetCells", [](RouletteType type) { auto cells = W::GetCells(type); return cells ? CellsValue(*cells) : Value(); })
      .Static("GetNumberIndexByCellType", [](const std::vector<std::int64_t>& cells, CellType cell) {
        // The script's list arrives as integers and is cast one by one into the typed list that
        // the search needs.
        Wheel::Cells typed;
        for (std::int64_t c : cells) typed.push_back(static_cast<CellType>(c));
        return W::GetNumberIndexByCellType(typed, cell);
      })
      .StaticField("_addTime", &W::_addTime)
      .StaticProperty("WheelType37", [] { return CellsValue(W::WheelType37); },
                      [](const std::vector<std::int64_t>& cells) {
                        // Refills the static list in place, so the new layout applies to the whole
                        // class and not to one wheel. The numbers are cast without a check.
                        W::WheelType37.clear();
                        for (std::int64_t c : cells) W::WheelType37.push_back(static_cast<CellType>(c));
                      })
      .Field("m_Free", &W::m_Free)
      .ReadOnlyField("WorldAngularVelocity", &W::WorldAngularVelocity)
      .Property("CurrentTrack", [](const W&) { return RouletteTools::CurrentTrackDesc; })
      .Property("Ball", [](const W&) { return Value(); })
      .Register(registry);
  // The ball and its voice are not seen by the scripts; templates add them by name.
  platform::ComponentClass<Ball>().Register(registry);
  platform::ComponentClass<RouMusicManager>().Register(registry);
}

void DeclareRouletteManager(platform::ClassRegistry& registry) {
  using R = RouletteResultManager;
  // ToPlayBallAnimal is registered twice: two differently named C++ methods share one script name,
  // so their parameters must stay distinguishable. Ball and Wheel have getters alone and cannot be
  // replaced by a script, while assigning TrackBallType runs SetTrackBallType. _instance is
  // fetched at each read, so it gives the manager that is current at that moment.
  platform::ComponentClass<RouletteResultManager>()
      .StaticProperty("_instance", [] { return R::_instance; })
      .Field("_RouType", &R::_RouType)
      .Property("TrackBallType", &R::TrackBallType, &R::SetTrackBallType)
      .ReadOnlyField("CurrentTrackDesc", &R::CurrentTrackDesc)
      .Property("Ball", [](const R& r) { return r.ball; })
      .Property("Wheel", [](const R& r) { return r.wheel; })
      .Field("TrackReverse", &R::TrackReverse)
      .ReadOnlyField("totalTime", &R::totalTime)
      .Field("pointInput", &R::pointInput)
      .Property("ZoneAngle", &R::ZoneAngle)
      .Property("TrackAnimation", &R::TrackAnimation)
      .Method("PrepareForStartOtherSpin", &R::PrepareForStartOtherSpin)
      .Method("PlayClick", &R::PlayClick)
      .Method("PlayStop", &R::PlayStop)
      .Method("ToPlayBallAnimal", &R::ToPlayBallAnimal)
      .Method("ToPlayBallAnimal", &R::ToPlayBallAnimalFromInput)
      .Method("BackTrack", &R::BackTrack)
      .Method("PlayPointAnimal", &R::PlayPointAnimal)
      .Method("ReSet", &R::ReSet)
      .Method("ToReSetDelay", &R::ToReSetDelay)
      .Method("NumClick", &R::NumClick)
      .Method("otherReSet", &R::otherReSet)
      .Method("GetTracks", &R::GetTracks)
      .Method("InitpointArray", &R::InitpointArray)
      .Register(registry);
  using RT = RouletteTools;
  // GetTargetPlatform is bound as a property in spite of its name: scripts read it without calling
  // it. CurrentTrackDesc is the same variable that a wheel's CurrentTrack reads.
  platform::ClassBuilder<RouletteTools>()
      .StaticField("_TrackReverse", &RT::_TrackReverse)
      .StaticField("CurrentTrackDesc", &RT::CurrentTrackDesc)
      .Static("GetTracks", &RT::GetTracks)
      .Static("GetTrackKey", &RT::GetTrackKey)
      .Static("GetCurrentTrack", &RT::GetCurrentTrack)
      .Static("GetCurrentTime", &RT::GetCurrentTime)
      .Static("GetMinusTime", &RT::GetMinusTime)
      .Static("GetChildObj", &RT::GetChildObj)
      .Static("GetNoSortChildObj", &RT::GetNoSortChildObj)
      .Static("SetByteConnActive", &RT::SetByteConnActive)
      .Static("MathfApproximately", &RT::MathfApproximately)
      .StaticProperty("GetTargetPlatform", &RT::GetTargetPlatform)
      .Static("ShowShopPanel", &RT::ShowShopPanel)
      .Register(registry);
}

}  // namespace

// The only function here visible to other source files. A newly written Declare function has no
// effect until it is called from this list.
void DeclareRouletteClasses(platform::ClassRegistry& registry) {
  DeclareRouletteEnums(registry);
  DeclareTrack(registry);
  DeclareTrackLists(registry);
  DeclareRoulettePlayers(registry);
  DeclareRouletteManager(registry);
}

}  // namespace Lbind
