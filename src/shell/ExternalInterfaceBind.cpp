#include "platform/engine/ComponentClass.h"
#include "platform/lua/LuaDelegate.h"
#include "shell/ExternalInterface.h"
#include "shell/ShellClasses.h"

namespace Lbind {

void DeclareExternalInterface(platform::ClassRegistry& registry) {
  platform::ComponentClass<ExternalInterface>()
      .StaticProperty("kAgentName", [] { return std::string(ExternalInterface::kAgentName); })
      .StaticField("idcount", &ExternalInterface::idcount)
      .StaticProperty("mInstance", [] { return ExternalInterface::mInstance.lock(); })
      .Static("callExtern", [](int cmd, const ExternalInterfaceCallback& handler,
                               const std::string& data) { ExternalInterface::callExtern(cmd, handler, data); })
      .Static("callExtern",
              [](int cmd, const ExternalInterfaceCallback& handler) { ExternalInterface::callExtern(cmd, handler); })
      .Static("callExtern", [](int cmd, const std::string& data) { ExternalInterface::callExtern(cmd, data); })
      .Static("checkAgent", &ExternalInterface::checkAgent)
      .Static("iosCallBack", &ExternalInterface::iosCallBack)
      .Static("SetJPushAliasAndTags", &ExternalInterface::SetJPushAliasAndTags)
      .Static("sendPush", &ExternalInterface::sendPush)
      .Static("FinishPush", &ExternalInterface::FinishPush)
      .Static("needClearData", &ExternalInterface::needClearData)
      .Static("refreshVerInfo", &ExternalInterface::refreshVerInfo)
      .Static("clearCanche", [] { ExternalInterface::clearCanche(); })
      .Method("androidCallBack", &ExternalInterface::androidCallBack)
      .Register(registry);
}

}  // namespace Lbind
