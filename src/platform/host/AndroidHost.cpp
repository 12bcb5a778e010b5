#include "platform/host/AndroidHost.h"

#include <memory>
#include <utility>

#include "platform/host/HostMessages.h"
#include "platform/host/LinuxAndroidHost.h"
#include "platform/runtime/ServiceSlot.h"
#include "platform/runtime/Value.h"
#include "platform/runtime/ValueJson.h"

namespace platform {
namespace {

ServiceSlot<AndroidHost>& Installed() {
  static ServiceSlot<AndroidHost> slot(
      [] { return std::shared_ptr<AndroidHost>(std::make_shared<LinuxAndroidHost>()); });
  return slot;
}

}  // namespace

AndroidHost& AndroidHost::Current() { return Installed().Get(); }

void AndroidHost::SetCurrent(std::shared_ptr<AndroidHost> host) { Installed().Set(std::move(host)); }

void AndroidHost::SendReply(int callId, std::string_view data) {
  ValueDict reply;
  reply.Set("cmdid", callId);
  reply.Set("data", std::string(data));
  HostMessages::Send(std::string(kBridgeObject), std::string(kReplyMethod), ToJson(Value(std::move(reply))));
}

}  // namespace platform
