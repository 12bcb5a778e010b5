#pragma once

#include <string>

namespace platform {

// The identity this build installs as: the package name, the version name and
// the version code that the host reports and that the client falls back to
// when the host reports nothing. Built in here; each part can be overridden at
// start by the environment (PALVRENCO_PACKAGE_NAME, PALVRENCO_VERSION_NAME,
// PALVRENCO_VERSION_CODE), read once on first use.
struct PackageInfo {
  static constexpr const char* kDefaultPackageName = "riz.ozuzozave.palvrenco";
  static constexpr const char* kDefaultVersionName = "2.5.0";
  static constexpr int kDefaultVersionCode = 1;

  std::string packageName = kDefaultPackageName;
  std::string versionName = kDefaultVersionName;
  int versionCode = kDefaultVersionCode;

  static const PackageInfo& BuiltIn();
  // The built-in identity with the overrides that `lookup` (an environment
  // reader: a value or null) gives; an empty value or an unreadable version
  // code keeps the built-in part.
  static PackageInfo FromEnvironment(const char* (*lookup)(const char* name));
};

}  // namespace platform
