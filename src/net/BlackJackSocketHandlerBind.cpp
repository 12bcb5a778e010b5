#include "platform/runtime/UnsetText.h"
#include "net/BlackJackSocketHandler.h"
#include "net/NetClasses.h"
#include "net/WGSocketNew.h"
#include "platform/engine/ComponentClass.h"
#include "platform/runtime/DelegateConvert.h"

namespace Lbind {

void DeclareBlackJackSocketHandler(platform::ClassRegistry& registry) {
  platform::ClassBuilder<BlackJackSocketHandler::HandleStatus>("BlackJackSocketHandler.HandleStatus")
      .Enum("IDLE", BlackJackSocketHandler::HandleStatus::IDLE)
      .Enum("HANDLING", BlackJackSocketHandler::HandleStatus::HANDLING)
      .Register(registry);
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
      .Field("startupT", &BlackJackSocketHandler::startupT)
      .Field("deltaT", &BlackJackSocketHandler::deltaT)
      .Field("recordDelta", &BlackJackSocketHandler::recordDelta)
      .Property("handleStatus",
                [](const BlackJackSocketHandler& self) { return static_cast<std::int32_t>(self.handleStatus()); })
      .Method("testBreak", &BlackJackSocketHandler::testBreak)
      .Method("reAwake", &BlackJackSocketHandler::reAwake)
      .Method("connectServer", &BlackJackSocketHandler::connectServer)
      .Method("GetDeltaDiff", &BlackJackSocketHandler::GetDeltaDiff)
      .Method("OnUpdate", &BlackJackSocketHandler::OnUpdate)
      .Method("add_OnReceive",
              [](BlackJackSocketHandler& self, const GameDataHandler& handler) { self.OnReceive.Add(handler); })
      .Method("remove_OnReceive",
              [](BlackJackSocketHandler& self, const GameDataHandler& handler) { self.OnReceive.Remove(handler); })
      .Register(registry);
}

}  // namespace Lbind
