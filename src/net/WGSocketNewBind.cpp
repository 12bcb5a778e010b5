#include "platform/runtime/UnsetText.h"
#include "net/NetClasses.h"
#include "net/WGSocketNew.h"
#include "platform/runtime/ClassBuilder.h"

namespace Lbind {

// No constructor: a client needs an owner on the host side.
void DeclareWGSocketNew(platform::ClassRegistry& registry) {
  platform::ClassBuilder<WGSocketState>("WGSocketState")
      .Enum("idle", WGSocketState::idle)
      .Enum("connected", WGSocketState::connected)
      .Enum("received", WGSocketState::received)
      .Enum("disconnected", WGSocketState::disconnected)
      .Enum("pleaseDisconnect", WGSocketState::pleaseDisconnect)
      .Enum("connectFail", WGSocketState::connectFail)
      .Register(registry);
  platform::ClassBuilder<WGSocketNew>()
      .StaticProperty("socketid", [] { return WGSocketNew::socketid.load(); })
      .Property("id", [](const WGSocketNew& self) { return self.id; })
      .Field("socketName", &WGSocketNew::socketName)
      .Field("timeoutMSec", &WGSocketNew::timeoutMSec)
      .Field("zerotimes", &WGSocketNew::zerotimes)
      .Property("sendfail", [](const WGSocketNew& self) { return self.sendfail.load(); })
      .Property("state", [](const WGSocketNew& self) { return static_cast<std::int32_t>(self.state()); })
      .Property("connected", &WGSocketNew::connected)
      .Property("Connected", &WGSocketNew::Connected)
      .Method("sendString",
              [](WGSocketNew& self, const platform::Value& text) {
                std::optional<std::string> data;
                platform::AssignText(data, text);
                self.sendString(data);
              })
      .Method("disconnect", &WGSocketNew::disconnect)
      .Method("connect", &WGSocketNew::connect)
      .Method("onUpdate", &WGSocketNew::onUpdate)
      .Method("sendData", [](WGSocketNew& self, const platform::ByteVector& data) { self.sendData(data); })
      .Method("sendData2", [](WGSocketNew& self, const platform::ByteVector& data) { self.sendData2(data); })
      .Method("sendCallback", &WGSocketNew::sendCallback)
      .Method("Closed", &WGSocketNew::Closed)
      .Method("release", &WGSocketNew::release)
      .Register(registry);
}

}  // namespace Lbind
