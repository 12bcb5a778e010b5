#include "platform/host/PackageInfo.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "platform/engine/Log.h"

namespace platform {
namespace {

const char* ReadEnvironment(const char* name) { return std::getenv(name); }

}  // namespace

PackageInfo PackageInfo::FromEnvironment(const char* (*lookup)(const char* name)) {
  PackageInfo info;
  if (const char* name = lookup("PALVRENCO_PACKAGE_NAME"); name && *name) info.packageName = name;
  if (const char* version = lookup("PALVRENCO_VERSION_NAME"); version && *version) info.versionName = version;
  if (const char* code = lookup("PALVRENCO_VERSION_CODE"); code && *code) {
    const std::string_view text(code);
    int parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error == std::errc() && end == text.data() + text.size() && parsed >= 0) {
      info.versionCode = parsed;
    } else {
      Log::Warning("PALVRENCO_VERSION_CODE is not a version code: " + std::string(text) + "; using " +
                   std::to_string(info.versionCode));
    }
  }
  return info;
}

const PackageInfo& PackageInfo::BuiltIn() {
  static const PackageInfo info = FromEnvironment(&ReadEnvironment);
  return info;
}

}  // namespace platform
