#include "script/LuaBindList.h"

#include "platform/runtime/ClassRegistry.h"

namespace Lbind {

std::span<const std::string_view> BindCustom::GetBindList() {
  static constexpr std::string_view kList[] = {
      "GameTypeScript",
      "CANV_RootHelper",
      "HallFloatChatMsg",
      "DownloadGameResources",
      "API",
      "DebugTools",
      "LuaBehaviour",
      "YoTimer",
      "WebClient",
      "WebClientEx",
      "WGTools",
      "GameItemInfo",
      "NDataObject",
      "ChatLogin",
      "NChatMsg",
      "NChatNotify",
      "NChatOnlineList",
      "NRoomInfo",
      "NRoomList",
      "NChatInfo",
      "StringTools",
      "ExternalInterface",
      "MessengerHelper",
      "Base",
      "Configs",
      "SoundsManager",
      "UserData",
      "DataUtil",
      "NumberUtil",
      "CameraHelperCanv",
      "ComEvent",
      "KX_API",
      "_KX_API",
      "KX_LuaBehaviour",
      "KX_LuaGameStarter",
      "KX_Utils",
      "CardType",
      "PokerUtil",
      "PokerInfo",
      "PokersInfo",
      "Loom",
      "LuaHelper",
      "kx",
      "Util",
      "KX_Tween",
      "DererOzod.RotateMode",
      "DererOzod.EaseType",
      "DererOzod.InterfaceType",
      "DererOzod.SelectGameType",
      "LanguageManager",
      "Vorno.Game.HallInfo",
      "Vorno.Game.RoomInfo",
  };
  return kList;
}

std::vector<std::string_view> BindCustom::Missing(const platform::ClassRegistry& registry) {
  std::vector<std::string_view> missing;
  for (std::string_view name : GetBindList()) {
    if (registry.Find(name) == nullptr) missing.push_back(name);
  }
  return missing;
}

}  // namespace Lbind
