#include "platform/runtime/UnsetText.h"
#include "net/NetClasses.h"
#include "net/WGSocketNew.h"
#include "platform/runtime/ClassBuilder.h"

namespace Lbind {

// No constructor: a client needs an owner on the host side.
void DeclareWGSocketNew(platform::ClassRegistry& registry) {
  platform::ClassBuilder<WGSocketNew>()
      .StaticProperty("socketid", [] { return WGSocketNew::socketid.load(); })
      .Property("id", [](const WGSocketNew& self) { return self.id; })
      .Field("socketName", &WGSocketNew::socketName)
      .Field("timeoutMSec", &WGSocketNew::timeoutMSec)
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
      .Register(registry);
}

}  // namespace Lbind
