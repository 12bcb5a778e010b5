#include "platform/runtime/UnsetText.h"
#include "net/BlackJackSocketHandler.h"
#include "net/NetClasses.h"
#include "net/WGSocketNew.h"
#include "platform/engine/ComponentClass.h"

namespace Lbind {

void DeclareBlackJackSocketHandler(platform::ClassRegistry& registry) {
  platform::ComponentClass<BlackJackSocketHandler>()
      .StaticProperty("onlyone", [] { return BlackJackSocketHandler::onlyone.lock(); })
      .StaticField("retrytimes", &BlackJackSocketHandler::retrytimes)
      .StaticProperty("PINGPONGTIME", [] { return BlackJackSocketHandler::PINGPONGTIME; })
      .StaticProperty("MAX_RETRY_TIMES", [] { return BlackJackSocketHandler::MAX_RETRY_TIMES; })
      .Property("wgSocket", [](const BlackJackSocketHandler& self) { return self.wgSocket; })
      .Property("pkeyStr", platform::TextGetter(&BlackJackSocketHandler::pkeyStr),
                platform::TextSetter(&BlackJackSocketHandler::pkeyStr))
      .Field("roomServiceIndex", &BlackJackSocketHandler::roomServiceIndex)
      .Field("startSendPingPong", &BlackJackSocketHandler::startSendPingPong)
      .Field("pingpongTimer", &BlackJackSocketHandler::pingpongTimer)
      .Field("pingtime", &BlackJackSocketHandler::pingtime)
      .Field("pingTimeoutTimes", &BlackJackSocketHandler::pingTimeoutTimes)
      .Field("receivePongTimer", &BlackJackSocketHandler::receivePongTimer)
      .Property("handleStatus",
                [](const BlackJackSocketHandler& self) { return static_cast<std::int32_t>(self.handleStatus()); })
      .Method("testBreak", &BlackJackSocketHandler::testBreak)
      .Method("reAwake", &BlackJackSocketHandler::reAwake)
      .Method("connectServer", &BlackJackSocketHandler::connectServer)
      .Method("GetDeltaDiff", &BlackJackSocketHandler::GetDeltaDiff)
      .Register(registry);
}

}  // namespace Lbind
