#include "shell/WGTools.h"

#include <span>

#include "platform/host/AndroidHost.h"
#include "platform/host/PackageInfo.h"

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
