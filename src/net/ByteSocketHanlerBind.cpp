#include "net/ByteSocketHanler.h"
#include "net/NetClasses.h"
#include "net/WGSocketNew.h"
#include "platform/engine/ComponentClass.h"
#include "platform/runtime/DelegateConvert.h"

namespace Lbind {

void DeclareByteSocketHanler(platform::ClassRegistry& registry) {
  platform::ClassBuilder<ByteSocketHanler::HandleStatus>("ByteSocketHanler.HandleStatus")
      .Enum("IDLE", ByteSocketHanler::HandleStatus::IDLE)
      .Enum("HANDLING", ByteSocketHanler::HandleStatus::HANDLING)
      .Register(registry);
  platform::ComponentClass<ByteSocketHanler>()
      .StaticProperty("onlyone", [] { return ByteSocketHanler::onlyone.lock(); })
      .Property("wgSocket", [](const ByteSocketHanler& self) { return self.wgSocket; })
      .Field("roomServiceIndex", &ByteSocketHanler::roomServiceIndex)
      .Field("isConnected", &ByteSocketHanler::isConnected)
      .Field("disconnectManal", &ByteSocketHanler::disconnectManal)
      .Field("allowConnect", &ByteSocketHanler::allowConnect)
      .Property("handleStatus", [](const ByteSocketHanler& self) { return static_cast<std::int32_t>(self.handleStatus()); })
      .Method("connectServer", &ByteSocketHanler::connectServer)
      .Method("disconnectServer", &ByteSocketHanler::disconnectServer)
      .Method("send", &ByteSocketHanler::send)
      .Method("SetAllowConnect", &ByteSocketHanler::SetAllowConnect)
      .Method("testBreak", &ByteSocketHanler::testBreak)
      .Method("onReceive", &ByteSocketHanler::onReceive)
      .Method("add_onSocketConnect",
              [](ByteSocketHanler& self, const SocketEventHandler& handler) { self.onSocketConnect.Add(handler); })
      .Method("remove_onSocketConnect",
              [](ByteSocketHanler& self, const SocketEventHandler& handler) { self.onSocketConnect.Remove(handler); })
      .Method("add_onSocketDisconnect",
              [](ByteSocketHanler& self, const SocketEventHandler& handler) { self.onSocketDisconnect.Add(handler); })
      .Method("remove_onSocketDisconnect",
              [](ByteSocketHanler& self, const SocketEventHandler& handler) { self.onSocketDisconnect.Remove(handler); })
      .Method("add_OnReceive", [](ByteSocketHanler& self, const DataReceiver& handler) { self.OnReceive.Add(handler); })
      .Method("remove_OnReceive",
              [](ByteSocketHanler& self, const DataReceiver& handler) { self.OnReceive.Remove(handler); })
      .Register(registry);
}

}  // namespace Lbind
