#include "shell/WGTools.h"

#include <charconv>
#include <cstdint>
#include <span>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/host/AndroidHost.h"
#include "platform/host/PackageInfo.h"
#include "shell/ExternalInterface.h"

std::optional<std::string> WGTools::m_bundleVersion;

namespace {

std::string OrFallback(std::optional<std::string> answer, const std::string& fallback) {
  return answer && !answer->empty() ? std::move(*answer) : fallback;
}

}  // namespace

std::optional<std::string> WGTools::GetAndroidInfo(std::string_view method) {
  return platform::AndroidHost::Current().CallHelperStatic(platform::AndroidHost::kHelperClass, method,
                                                           std::span<const std::string>());
}

std::string WGTools::GetPackageName() {
  return OrFallback(GetAndroidInfo("getPackageName"), platform::PackageInfo::BuiltIn().packageName);
}

std::string WGTools::GetVersion() { return OrFallback(GetAndroidInfo("getVersionName"), kFallbackVersion); }

std::optional<std::string> WGTools::GetNewId() { return GetAndroidInfo("getNewId"); }

std::optional<std::string> WGTools::GetCFBundleID() { return GetAndroidInfo("getPackageName"); }

std::optional<std::string> WGTools::BundleID() {
  if (!m_bundleVersion) m_bundleVersion = GetCFBundleID();
  return m_bundleVersion;
}

std::string WGTools::GetDeviceModel() { return platform::AndroidHost::Current().DeviceModel(); }

std::string WGTools::GetDeviceID() { return ExternalInterface::VornoUDID(); }

bool WGTools::IsWiFI() {
  return platform::AndroidHost::Current().InternetReachability() ==
         platform::AndroidHost::Reachability::ViaLocalAreaNetwork;
}

bool WGTools::Is3G() {
  return platform::AndroidHost::Current().InternetReachability() ==
         platform::AndroidHost::Reachability::ViaCarrierDataNetwork;
}

bool WGTools::IsInt64Text(std::string_view text) {
  std::string_view digits = text;
  const bool negative = digits.starts_with('-');
  if (negative || digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty()) return false;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  // from_chars takes the minus sign itself, never a plus sign.
  const std::string_view number = negative ? text : digits;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  return error == std::errc() && end == number.data() + number.size();
}

void WGTools::OpenURL(const std::string& url) {
  if (IsInt64Text(url)) {
    ExternalInterface::callExtern(ExternalInterface::CMDID_SHOW_APP_PAGE, url);
    return;
  }
  platform::AndroidHost::Current().OpenURL(url);
}

std::shared_ptr<platform::GameObject> WGTools::FindChild(std::string_view rootName, std::string_view childName) {
  const std::shared_ptr<platform::GameObject> root = platform::GameObject::Find(rootName);
  if (!root) return nullptr;
  for (const platform::Transform* child : root->transform()->children()) {
    if (child->gameObject()->name() == childName) return child->gameObjectShared();
  }
  return nullptr;
}

std::shared_ptr<platform::GameObject> WGTools::FindChild(const platform::GameObject* root, std::string_view childName) {
  if (!root) return nullptr;
  if (const platform::Transform* found = root->transform()->Find(childName)) return found->gameObjectShared();
  for (const platform::Transform* child : root->transform()->children()) {
    if (child->childCount() == 0) continue;
    if (auto found = FindChild(child->gameObject(), childName)) return found;
  }
  return nullptr;
}
