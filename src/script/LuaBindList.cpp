/*
 * Builds the scripts' export list at compile time and checks it against a class registry. Four
 * small helpers make the rows of kEntries, each row either built or a marked place. kBuilt counts
 * the built rows, BuiltNames copies their names in table order, and kBuiltNames keeps the result,
 * so the names cannot drift from the table. Entries and GetBindList hand out views of these
 * constants, while Missing looks each built name up in the registry it is given. Nothing here
 * changes at run time, so no call has to come before another.
 */
#include "script/LuaBindList.h"

#include <algorithm>
#include <array>

#include "platform/runtime/ClassRegistry.h"

namespace Lbind {

namespace {

// The braces fill BindEntry by position: origin, name, kind, built. Reordering the struct's fields
// means changing all four helpers.
constexpr BindEntry Class(std::string_view name) { return {BindEntry::Origin::Own, name, {}, true}; }
constexpr BindEntry Place(std::string_view name) { return {BindEntry::Origin::Own, name, {}, false}; }
// The arguments come as kind, then name, but the struct stores name before kind, hence the swap in
// the braces. Both are string views, so the compiler would not notice them being exchanged.
constexpr BindEntry Platform(std::string_view kind, std::string_view name) {
  return {BindEntry::Origin::Platform, name, kind, true};
}
// The name stays empty because the class has none to register under yet. With built false the row
// is left out of kBuiltNames, so an empty name from here never reaches a registry lookup.
constexpr BindEntry PlatformPlace(std::string_view kind) { return {BindEntry::Origin::Platform, {}, kind, false}; }

// Fill a place by turning Place("X") into Class("X") (or PlatformPlace(kind)
// into Platform(kind, "Its.Name")) once X is registered by its layer.
constexpr std::array kEntries{
    Class("GameTypeScript"),
    Class("GUIOnClickEvent"),
    Class("GUIOnDownOrUpEvent"),
    Place("NetworkReachabilityScript"),
    Class("CANV_RootHelper"),
    Class("HallFloatChatMsg"),
    Class("DownloadGameResources"),
    Class("FixedTweenFunc"),
    Class("TweenFunc"),
    Class("API"),
    Class("DebugTools"),
    Class("LuaBehaviour"),
    Class("YoTimer"),
    Platform("the platform's plain web client class", "WebClient"),
    Class("WebClientEx"),
    Class("EventListener"),
    PlatformPlace("the second tween engine's ease-type enumeration"),
    PlatformPlace("that engine's tween descriptor"),
    PlatformPlace("that engine's rectangle type"),
    PlatformPlace("that engine's static facade"),
    Place("FPComTools"),
    Place("FPDateUtils"),
    Place("FacebookPlugin"),
    Class("WGTools"),
    Class("GameItemInfo"),
    Class("NDataObject"),
    Class("ChatLogin"),
    Class("NChatMsg"),
    Class("NChatNotify"),
    Class("NChatOnlineList"),
    Class("NRoomInfo"),
    Class("NRoomList"),
    Class("NChatInfo"),
    Place("FPanelHelper"),
    Class("StringTools"),
    Class("ExternalInterface"),
    Class("MessengerHelper"),
    Class("Base"),
    Class("Configs"),
    Class("SoundsManager"),
    Class("UserData"),
    Class("DataUtil"),
    Class("NumberUtil"),
    Place("RuntimeImage"),
    Class("RouletteResultManager"),
    Class("RouletteTools"),
    Class("RouletteType"),
    Class("BallType"),
    Class("WheelSpeed"),
    Class("CellType"),
    Class("Track"),
    Class("TrackList"),
    Class("TrackListStore"),
    Class("Wheel"),
    Class("CameraHelperCanv"),
    Place("Clock"),
    Class("ComEvent"),
    Place("CDragOnCard"),
    Class("KX_API"),
    Class("_KX_API"),
    Class("KX_LuaBehaviour"),
    Class("KX_LuaGameStarter"),
    Class("KX_Utils"),
    Class("CardType"),
    Class("PokerUtil"),
    Class("PokerInfo"),
    Class("PokersInfo"),
    Class("Loom"),
    Class("LuaHelper"),
    Place("CircleShaderController"),
    Place("EventPenetrate"),
    Class("kx"),
    Place("KXEventPenetrate"),
    Place("UICutPageView"),
    Class("Util"),
    Place("GlimTouchUtil"),
    Place("GlimTouchHandler"),
    Place("KX_LuaTween"),
    Class("KX_Tween"),
    Class("EventTriggerListener"),
    Place("ScrollHelper"),
    Class("UUIEventListener"),
    Platform("the rotation-mode enumeration of the tween engine behind KX_Tween", "DererOzod.RotateMode"),
    Class("DererOzod.EaseType"),
    Class("DererOzod.InterfaceType"),
    Class("DererOzod.SelectGameType"),
    Place("DererOzod.IEaseType"),
    Class("LanguageManager"),
    Class("Vorno.Game.HallInfo"),
    Class("Vorno.Game.RoomInfo"),
    PlatformPlace("a helper class of the HTTP client"),
    PlatformPlace("the platform's list of texts"),
    PlatformPlace("the platform's list of integers"),
    PlatformPlace("the platform's text class"),
    PlatformPlace("the HTTP client's request class"),
    PlatformPlace("the HTTP client's method enumeration"),
    PlatformPlace("the HTTP client's request-state enumeration"),
    PlatformPlace("the social-network SDK's static facade"),
    PlatformPlace("its mobile part"),
    PlatformPlace("its access-token class"),
    PlatformPlace("the push SDK's binding class"),
    PlatformPlace("the install-attribution SDK's facade"),
    PlatformPlace("its callback component"),
    PlatformPlace("its in-app event name constants"),
    PlatformPlace("its e-mail hashing enumeration"),
    Place("AFStart"),
    PlatformPlace("the skeletal-animation runtime's armature component"),
    PlatformPlace("its mesh buffer"),
    PlatformPlace("its mesh combiner"),
    PlatformPlace("its data record"),
    PlatformPlace("its factory"),
    PlatformPlace("its slot"),
    PlatformPlace("its texture-atlas data"),
    PlatformPlace("its canvas display"),
    PlatformPlace("the ads SDK's base class"),
    PlatformPlace("its Android class"),
    PlatformPlace("its facade"),
    PlatformPlace("its manager"),
    PlatformPlace("its Android banner"),
    PlatformPlace("its Android interstitial"),
    PlatformPlace("its Android rewarded video"),
    PlatformPlace("its binding class"),
    PlatformPlace("its iPhone class"),
    Place("FluteEventListener"),
};

// Has to be a constant expression, since it is the size of the arrays below. The cast is there
// because count_if returns a signed difference.
constexpr std::size_t kBuilt =
    static_cast<std::size_t>(std::count_if(kEntries.begin(), kEntries.end(), [](const BindEntry& e) { return e.built; }));

// Packs the built names to the front without gaps. It tests the same flag that kBuilt counted, so
// next ends exactly at kBuilt and no slot is left empty or written past.
constexpr std::array<std::string_view, kBuilt> BuiltNames() {
  std::array<std::string_view, kBuilt> names{};
  std::size_t next = 0;
  for (const BindEntry& entry : kEntries) {
    // The index moves on for built rows alone. The rows at 0, 1 and 2 are built and take names[0]
    // to names[2]; the place at row 3 is skipped, so CANV_RootHelper from row 4 lands in names[3].
    if (entry.built) names[next++] = entry.name;
  }
  return names;
}

// Kept at namespace scope so that it has static storage: the span GetBindList returns points into
// it and stays valid for the whole run.
constexpr std::array<std::string_view, kBuilt> kBuiltNames = BuiltNames();

}  // namespace

// A view of the static table, not a copy; callers may keep it.
std::span<const BindEntry> BindCustom::Entries() { return kEntries; }

std::span<const std::string_view> BindCustom::GetBindList() { return kBuiltNames; }

// Walks the built names alone, so a marked place is not reported. The result keeps the list's
// order, and its views point at string literals, so they outlive both the vector and the registry.
std::vector<std::string_view> BindCustom::Missing(const platform::ClassRegistry& registry) {
  std::vector<std::string_view> missing;
  for (std::string_view name : GetBindList()) {
    if (registry.Find(name) == nullptr) missing.push_back(name);
  }
  return missing;
}

}  // namespace Lbind
