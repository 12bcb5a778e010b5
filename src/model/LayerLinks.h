#pragma once

#include <string>

#include "platform/runtime/Delegate.h"
#include "platform/runtime/RegistryName.h"
#include "platform/runtime/Value.h"

// How the session and the room data reach what sits in the layers above them:
// the native command bridge and push registration, the language tables, the
// scene flow of entering a table, the game type, the game starter's
// gamblers'-duel flag, the chat handler and the chat frame. They are reached
// by full name through the class registry (which every layer fills) and by
// object name in the scene, never by include. A target that is not registered
// is a wiring fault: every name is declared to the registry when the model
// registers (ExpectLinks), so the app's start-up check finds a missing one;
// at run time it is logged and the call is dropped (or, for a call that must
// give a result, fails). Main thread only.
namespace platform {
class ClassRegistry;
}

namespace model::links {

// Declares every name below to the registry's start-up check.
void ExpectLinks(platform::ClassRegistry& registry);

using ReplyHandler = platform::Delegate<void(const std::string&)>;

// ExternalInterface.callExtern(command, handler, data).
void CallExtern(int command, const ReplyHandler& handler, const std::string& data);
// ExternalInterface.SetPushAliasAndTags and ExternalInterface.sendPush.
void SetPushAliasAndTags(const std::string& alias, const std::string& language, const std::string& platformName,
                         const std::string& version);
void SendPush(const std::string& text);

// LangPack.defaultLang, the current language code.
std::string LanguageCode();
// LangPack.GameSettingLang, the atlas-UI text table's current language; the
// empty text while no layer offers it.
std::string TextTableLanguage();

// LoginSceneManager.IsTaskSever := on.
void SetTaskServer(bool on);
// GameTypeScript._gameType := gameType (a GameTypeScript.GameType number).
void SetGameType(int gameType);
// DownloadGameResources.GamblersDuel := on.
void SetGamblersDuel(bool on);
// Global.goToGame and Global.goToBaccGame: enter the current table.
void GoToGame();
void GoToBaccGame();

// When a scene object named "Socket" exists, its ChatDataHandler announces the
// player's change of game and room (CHAT_CHANGE_INFO) with this game number.
void AnnounceRoomChange(int gameNumber);

// A new chat frame NDataPack(type, result, body record or none).
platform::Value NewChatPack(int type, int result, const platform::Value& body);

}  // namespace model::links
