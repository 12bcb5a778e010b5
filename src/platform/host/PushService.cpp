#include "platform/host/PushService.h"

#include <utility>

namespace platform {
namespace {

std::shared_ptr<PushService>& Installed() {
  static std::shared_ptr<PushService> service;
  return service;
}

}  // namespace

PushService& PushService::Current() {
  auto& service = Installed();
  if (!service) service = std::make_shared<DesktopPushService>();
  return *service;
}

void PushService::SetCurrent(std::shared_ptr<PushService> service) { Installed() = std::move(service); }

void DesktopPushService::SetAlias(int sequence, const std::string& alias) {
  aliasSequence_ = sequence;
  alias_ = alias;
}

void DesktopPushService::SetTags(int sequence, const std::vector<std::string>& tags) {
  tagsSequence_ = sequence;
  tags_ = tags;
}

}  // namespace platform
