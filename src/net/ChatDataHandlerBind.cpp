#include "net/ByteSocketHanler.h"
#include "net/ChatDataHandler.h"
#include "net/NChatMsg.h"
#include "net/NetClasses.h"
#include "platform/engine/ComponentClass.h"

namespace Lbind {

void DeclareChatDataHandler(platform::ClassRegistry& registry) {
  platform::ComponentClass<ChatDataHandler>()
      .StaticProperty("onlyone", [] { return ChatDataHandler::onlyone.lock(); })
      .StaticProperty("OnlinePlayer", [] { return ChatDataHandler::OnlinePlayer.lock(); })
      .StaticProperty("PINGTIME", [] { return ChatDataHandler::PINGTIME; })
      .StaticProperty("chatInfo", [] { return ChatDataHandler::chatInfo(); })
      .StaticField("talk", &ChatDataHandler::talk)
      .StaticField("tmpPrivate", &ChatDataHandler::tmpPrivate)
      .StaticField("tmpworld", &ChatDataHandler::tmpworld)
      .Property("socket", [](const ChatDataHandler& self) { return self.socket; })
      .Field("connected", &ChatDataHandler::connected)
      .Field("deltatime", &ChatDataHandler::deltatime)
      .Field("offlinemsgs", &ChatDataHandler::offlinemsgs)
      .Method("send", &ChatDataHandler::send)
      .Method("CHAT_CHANGE_INFO", &ChatDataHandler::CHAT_CHANGE_INFO)
      .Method("CHAT_SEND_MESSAGE", &ChatDataHandler::CHAT_SEND_MESSAGE)
      .Method("PRIVATE_SEND_MESSAGE", &ChatDataHandler::PRIVATE_SEND_MESSAGE)
      .Method("IDLE", &ChatDataHandler::IDLE)
      .Method("DiamondCard_SEND_MESSAGE", &ChatDataHandler::DiamondCard_SEND_MESSAGE)
      .Static("HandCharacter", &ChatDataHandler::HandCharacter)
      .Static("SetGameChatType", [](NChatMsg& body) { ChatDataHandler::SetGameChatType(body); })
      .Method("onSocketConnect", &ChatDataHandler::onSocketConnect)
      .Method("onSocketDisconnect", &ChatDataHandler::onSocketDisconnect)
      .Method("onReceive", &ChatDataHandler::onReceive)
      .Method("DelayChatBg", &ChatDataHandler::DelayChatBg)
      .Method("handleDone", &ChatDataHandler::handleDone)
      .Method("UPID_CLEAN_CHAT", &ChatDataHandler::UPID_CLEAN_CHAT)
      .Register(registry);
}

}  // namespace Lbind
