#include "net/ChatDataHandler.h"
#include "net/NetClasses.h"
#include "platform/engine/ComponentClass.h"

namespace Lbind {

void DeclareChatDataHandler(platform::ClassRegistry& registry) {
  platform::ComponentClass<ChatDataHandler>()
      .Method("send", &ChatDataHandler::send)
      .Method("CHAT_CHANGE_INFO", &ChatDataHandler::CHAT_CHANGE_INFO)
      .Field("offlinemsgs", &ChatDataHandler::offlinemsgs)
      .Register(registry);
}

}  // namespace Lbind
