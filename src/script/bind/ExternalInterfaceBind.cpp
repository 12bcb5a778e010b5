/*
 * Gives scripts the command channel to the host: sending commands, feeding back replies and
 * reaching the agent object. BindExternalInterface declares the class on first use and publishes
 * it into each state it is given.
 */
#include "platform/lua/LuaDelegate.h"
#include "platform/lua/LuaState.h"
#include "platform/runtime/ClassRegistry.h"
#include "script/bind/Binds.h"
#include "shell/ExternalInterface.h"

namespace Lbind {

void DeclareExternalInterface() {
  static const bool declared = [] {
    // callExtern is registered three times under one name: handler with data, handler only, and
    // data only. The lambdas name the parameters because a plain pointer to the overloaded
    // function would be ambiguous. mInstance gets a getter and no setter here.
    platform::ClassBuilder<ExternalInterface>("ExternalInterface")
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
        .Method("androidCallBack", &ExternalInterface::androidCallBack)
        .Register();
    return true;
  }();
  (void)declared;
}

void BindExternalInterface(platform::LuaState& state) {
  DeclareExternalInterface();
  Publish(state, "ExternalInterface");
}

}  // namespace Lbind
