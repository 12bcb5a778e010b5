#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/NDataPack.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/runtime/Value.h"

class ByteSocketHanler;
class NChatInfo;
class NChatMsg;

// The host side of the chat protocol, beside the chat session on the scene
// object "Socket" (the name every part of the client knows the chat
// session's object by): it logs in with the chat login record when the session
// reports the connection, pings every 10 s, builds public and private chat
// messages and the player's change-of-info record from bus requests, and
// decodes what the server sends (messages and notices for the chat view,
// presence changes against the online list, room counts). It hears the
// session through the session's three events; while not connected, what it
// builds waits in a bounded list.
//
// One handler is registered: the first one made while none is. Main thread only.
class ChatDataHandler : public platform::GameBehaviour {
  PLATFORM_CLASS("ChatDataHandler")

 public:
  static constexpr float PINGTIME = 10;
  // Packs kept while not connected; beyond it the oldest goes.
  static constexpr std::size_t kMaxOfflineMsgs = 64;

  static platform::Handle<ChatDataHandler> onlyone;
  static platform::Handle<platform::GameObject> OnlinePlayer;
  // Kept for the scripts; the handler itself uses none of them. chatInfo is
  // three empty chat messages, made on first use; the others start unset.
  static std::vector<std::shared_ptr<NChatMsg>>& chatInfo();
  static std::shared_ptr<NChatMsg> talk;
  static std::shared_ptr<NChatMsg> tmpPrivate;
  static std::shared_ptr<NChatMsg> tmpworld;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // NDataPack(cmd, 0, body): handed to the session when connected, else kept.
  void send(std::int32_t cmd, const platform::Value& body);
  // The player's presence for game `gameid` (online when above 0) as pack 7.
  void CHAT_CHANGE_INFO(std::int32_t gameid);
  void CHAT_SEND_MESSAGE(const std::string& msg, std::uint8_t type);
  void PRIVATE_SEND_MESSAGE(std::int32_t toid, const std::string& toname, const std::string& tonick,
                            const std::string& msg);
  // Tags the message with the current game (9, 10 or 21) in a new `other`.
  static void SetGameChatType(NChatMsg& body);
  // One idle ping.
  void IDLE() { send(0, platform::Value()); }
  // A public message without the log lines and without the game master's type.
  void DiamondCard_SEND_MESSAGE(const std::string& msg, std::uint8_t type);
  // The text cut to `len` display columns (each ideograph U+4E00 to U+9FA5
  // counts two), "..." after a cut one.
  static std::string HandCharacter(const std::string& s, std::int32_t len);
  // Destroys the object 2 s of game time later.
  void DelayChatBg(const std::shared_ptr<platform::GameObject>& obj);
  void handleDone() {}
  void UPID_CLEAN_CHAT(const std::shared_ptr<NDataPack>& /*pack*/) {}

  // The session's events.
  void onSocketConnect();
  void onSocketDisconnect();
  void onReceive(std::shared_ptr<NDataPack> pack);

  // The bus listeners.
  void OnSendPublic(const platform::Value& text, const platform::Value& type);
  void OnSendPrivate(const platform::Value& toid, const platform::Value& toname, const platform::Value& tonick,
                     const platform::Value& text);
  void OnChangeInfo(const platform::Value& gameid);

  std::shared_ptr<ByteSocketHanler> socket;
  std::int32_t connected = 0;
  // Packs built while not connected, oldest first.
  std::vector<std::shared_ptr<NDataPack>> offlinemsgs;
  float deltatime = PINGTIME;

 private:
  std::shared_ptr<ChatDataHandler> Self();
  void HandlePresence(const NDataPack& pack);
  platform::Routine DelayedConnect();
  platform::Routine DestroyLater(std::shared_ptr<platform::GameObject> obj);
  void StartListening();
  void StopListening();
  void Subscribe(bool on);

  bool registered_ = false;
  bool listening_ = false;
};
