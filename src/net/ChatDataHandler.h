#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "net/NDataPack.h"
#include "platform/engine/Component.h"
#include "platform/runtime/Value.h"

// The host side of the chat protocol. So far it builds the player's
// change-of-info pack and keeps what it would send in its waiting list, as the
// handler does while it is not connected; the login, pings, presence and
// message handling come with the chat session.
class ChatDataHandler : public platform::GameBehaviour {
  PLATFORM_CLASS("ChatDataHandler")

 public:
  // NDataPack(cmd, 0, body) into the waiting list.
  void send(std::int32_t cmd, const platform::Value& body);
  // The player's presence for game `gameid` (online when above 0) as pack 7.
  void CHAT_CHANGE_INFO(std::int32_t gameid);

  // Packs built while not connected, oldest first.
  std::vector<std::shared_ptr<NDataPack>> offlinemsgs;
};
