#include "script/LuaBindList.h"

#include "platform/engine/Log.h"
#include "platform/lua/LuaState.h"
#include "script/bind/Binds.h"

namespace Lbind {

const std::vector<BindEntry>& BindCustom::GetBindList() {
  static const std::vector<BindEntry> list{
      {1, "GameTypeScript", "GameTypeScript", &BindGameTypeScript},
      {2, "GUIOnClickEvent", "", nullptr},
      {3, "GUIOnDownOrUpEvent", "", nullptr},
      {4, "NetworkReachabilityScript", "", nullptr},
      {5, "CANV_RootHelper", "", nullptr},
      {6, "HallFloatChatMsg", "HallFloatChatMsg", &BindHallFloatChatMsg},
      {7, "DownloadGameResources", "", nullptr},
      {8, "FixedTweenFunc", "", nullptr},
      {9, "TweenFunc", "", nullptr},
      {10, "API", "API", &BindAPI},
      {11, "DebugTools", "DebugTools", &BindDebugTools},
      {12, "LuaBehaviour", "", nullptr},
      {13, "YoTimer", "", nullptr},
      {14, "the platform's plain web client class", "WebClient", &BindWebClient},
      {15, "WebClientEx", "", nullptr},
      {16, "EventListener", "", nullptr},
      {17, "the second tween engine's ease-type enumeration", "", nullptr},
      {18, "that engine's tween descriptor", "", nullptr},
      {19, "that engine's rectangle type", "", nullptr},
      {20, "that engine's static facade", "", nullptr},
      {21, "FPComTools", "", nullptr},
      {22, "FPDateUtils", "", nullptr},
      {23, "FacebookPlugin", "", nullptr},
      {24, "WGTools", "", nullptr},
      {25, "GameItemInfo", "", nullptr},
      {26, "NDataObject", "", nullptr},
      {27, "ChatLogin", "", nullptr},
      {28, "NChatMsg", "", nullptr},
      {29, "NChatNotify", "", nullptr},
      {30, "NChatOnlineList", "", nullptr},
      {31, "NRoomInfo", "", nullptr},
      {32, "NRoomList", "", nullptr},
      {33, "NChatInfo", "", nullptr},
      {34, "FPanelHelper", "", nullptr},
      {35, "StringTools", "StringTools", &BindStringTools},
      {36, "ExternalInterface", "ExternalInterface", &BindExternalInterface},
      {37, "MessengerHelper", "MessengerHelper", &BindMessengerHelper},
      {38, "Base", "Base", &BindBase},
      {39, "Configs", "Configs", &BindConfigs},
      {40, "SoundsManager", "SoundsManager", &BindSoundsManager},
      {41, "UserData", "", nullptr},
      {42, "DataUtil", "DataUtil", &BindDataUtil},
      {43, "NumberUtil", "NumberUtil", &BindNumberUtil},
      {44, "RuntimeImage", "", nullptr},
      {45, "RouletteResultManager", "", nullptr},
      {46, "RouletteTools", "", nullptr},
      {47, "RouletteType", "", nullptr},
      {48, "BallType", "", nullptr},
      {49, "WheelSpeed", "", nullptr},
      {50, "CellType", "", nullptr},
      {51, "Track", "", nullptr},
      {52, "TrackList", "", nullptr},
      {53, "TrackListStore", "", nullptr},
      {54, "Wheel", "", nullptr},
      {55, "CameraHelperCanv", "", nullptr},
      {56, "Clock", "", nullptr},
      {57, "ComEvent", "ComEvent", &BindComEvent},
      {58, "CDragOnCard", "", nullptr},
      {59, "KX_API", "KX_API", &BindKX_API},
      {60, "_KX_API", "", nullptr},
      {61, "KX_LuaBehaviour", "", nullptr},
      {62, "KX_LuaGameStarter", "", nullptr},
      {63, "KX_Utils", "KX_Utils", &BindKX_Utils},
      {64, "CardType", "", nullptr},
      {65, "PokerUtil", "", nullptr},
      {66, "PokerInfo", "", nullptr},
      {67, "PokersInfo", "", nullptr},
      {68, "Loom", "Loom", &BindLoom},
      {69, "LuaHelper", "", nullptr},
      {70, "CircleShaderController", "", nullptr},
      {71, "EventPenetrate", "", nullptr},
      {72, "kx", "kx", &Bindkx},
      {73, "KXEventPenetrate", "", nullptr},
      {74, "UICutPageView", "", nullptr},
      {75, "Util", "Util", &BindUtil},
      {76, "GlimTouchUtil", "", nullptr},
      {77, "GlimTouchHandler", "", nullptr},
      {78, "KX_LuaTween", "", nullptr},
      {79, "KX_Tween", "", nullptr},
      {80, "EventTriggerListener", "", nullptr},
      {81, "ScrollHelper", "", nullptr},
      {82, "UUIEventListener", "", nullptr},
      {83, "the rotation-mode enumeration of the tween engine behind KX_Tween", "", nullptr},
      {84, "DererOzod.EaseType", "", nullptr},
      {85, "DererOzod.InterfaceType", "", nullptr},
      {86, "DererOzod.SelectGameType", "", nullptr},
      {87, "DererOzod.IEaseType", "", nullptr},
      {88, "LanguageManager", "LanguageManager", &BindLanguageManager},
      {89, "Vorno.Game.HallInfo", "", nullptr},
      {90, "Vorno.Game.RoomInfo", "", nullptr},
      {91, "a helper class of the HTTP client", "", nullptr},
      {92, "the platform's list of texts", "", nullptr},
      {93, "the platform's list of integers", "", nullptr},
      {94, "the platform's text class", "", nullptr},
      {95, "the HTTP client's request class", "", nullptr},
      {96, "the HTTP client's method enumeration", "", nullptr},
      {97, "the HTTP client's request-state enumeration", "", nullptr},
      {98, "the social-network SDK's static facade", "", nullptr},
      {99, "its mobile part", "", nullptr},
      {100, "its access-token class", "", nullptr},
      {101, "the push SDK's binding class", "", nullptr},
      {102, "the install-attribution SDK's facade", "", nullptr},
      {103, "its callback component", "", nullptr},
      {104, "its in-app event name constants", "", nullptr},
      {105, "its e-mail hashing enumeration", "", nullptr},
      {106, "AFStart", "", nullptr},
      {107, "the skeletal-animation runtime's armature component", "", nullptr},
      {108, "its mesh buffer", "", nullptr},
      {109, "its mesh combiner", "", nullptr},
      {110, "its data record", "", nullptr},
      {111, "its factory", "", nullptr},
      {112, "its slot", "", nullptr},
      {113, "its texture-atlas data", "", nullptr},
      {114, "its canvas display", "", nullptr},
      {115, "the ads SDK's base class", "", nullptr},
      {116, "its Android class", "", nullptr},
      {117, "its facade", "", nullptr},
      {118, "its manager", "", nullptr},
      {119, "its Android banner", "", nullptr},
      {120, "its Android interstitial", "", nullptr},
      {121, "its Android rewarded video", "", nullptr},
      {122, "its binding class", "", nullptr},
      {123, "its iPhone class", "", nullptr},
      {124, "FluteEventListener", "", nullptr},
  };
  return list;
}

void BindCustom::DeclareHostClasses() { DeclareDependencyObject(); }

void BindCustom::DeclareAll() {
  DeclareHostClasses();
  DeclareGameTypeScript();
  DeclareHallFloatChatMsg();
  DeclareAPI();
  DeclareDebugTools();
  DeclareWebClient();
  DeclareStringTools();
  DeclareExternalInterface();
  DeclareMessengerHelper();
  DeclareBase();
  DeclareConfigs();
  DeclareSoundsManager();
  DeclareDataUtil();
  DeclareNumberUtil();
  DeclareComEvent();
  DeclareKX_API();
  DeclareKX_Utils();
  DeclareLoom();
  Declarekx();
  DeclareUtil();
  DeclareLanguageManager();
}

void Publish(platform::LuaState& state, std::string_view fullName) {
  if (!state.BindClass(fullName)) platform::Log::Error("Lua: cannot install the class " + std::string(fullName));
}

const std::vector<BridgeInfo>& LuaDelegation::Bridges() {
  static const std::vector<BridgeInfo> bridges{
      {"Callback", "none", "none"},
      {"Callback<object>", "value", "none"},
      {"Callback<object,object>", "two values", "none"},
      {"Callback<object,object,object,object>", "four values", "none"},
      {"API.AssetRootProvider", "none", "text"},
      {"ExternalInterfaceCallback", "text", "none"},
      {"LangHandler.LangChangeHandler", "none", "none"},
      {"parameterless action", "none", "none"},
  };
  return bridges;
}

}  // namespace Lbind
