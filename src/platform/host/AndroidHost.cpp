#include "platform/host/AndroidHost.h"

#include <utility>

#include "platform/host/HostMessages.h"
#include "platform/host/LinuxAndroidHost.h"
#include "platform/runtime/Value.h"
#include "platform/runtime/ValueJson.h"

namespace platform {
namespace {

std::shared_ptr<AndroidHost>& Installed() {
  static std::shared_ptr<AndroidHost> host;
  return host;
}

}  // namespace

AndroidHost& AndroidHost::Current() {
  auto& host = Installed();
  if (!host) host = std::make_shared<LinuxAndroidHost>();
  return *host;
}

void AndroidHost::SetCurrent(std::shared_ptr<AndroidHost> host) { Installed() = std::move(host); }

void AndroidHost::SendReply(int callId, std::string_view data) {
  ValueDict reply;
  reply.Set("cmdid", callId);
  reply.Set("data", std::string(data));
  HostMessages::Send(std::string(kBridgeObject), std::string(kReplyMethod), ToJson(Value(std::move(reply))));
}

}  // namespace platform
