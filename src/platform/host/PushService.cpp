#include "platform/host/PushService.h"

#include <memory>
#include <utility>

#include "platform/runtime/ServiceSlot.h"

namespace platform {
namespace {

ServiceSlot<PushService>& Installed() {
  static ServiceSlot<PushService> slot(
      [] { return std::shared_ptr<PushService>(std::make_shared<DesktopPushService>()); });
  return slot;
}

}  // namespace

PushService& PushService::Current() { return Installed().Get(); }

void PushService::SetCurrent(std::shared_ptr<PushService> service) { Installed().Set(std::move(service)); }

void DesktopPushService::SetAlias(int sequence, const std::string& alias) {
  aliasSequence_ = sequence;
  alias_ = alias;
}

void DesktopPushService::SetTags(int sequence, const std::vector<std::string>& tags) {
  tagsSequence_ = sequence;
  tags_ = tags;
}

}  // namespace platform
