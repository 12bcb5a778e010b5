#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/HostObject.h"

// The installed package's identity and version as the Android host reports
// them, with the fallbacks the client uses when the host reports nothing.
// Static only; main thread.
class WGTools {
  PLATFORM_CLASS_NAME("WGTools")

 public:
  WGTools() = delete;

  // The built-in version name used when the host names none.
  static constexpr const char* kFallbackVersion = "2.5.0";

  // Cache of BundleID; the scripts may read and write it.
  static std::optional<std::string> m_bundleVersion;

  // What the helper class's static method `method` (no arguments) returns;
  // nothing when the host has no such method. A host that fails throws
  // through: callers decide what a failure means for them.
  static std::optional<std::string> GetAndroidInfo(std::string_view method);

  // The package name; an empty or missing answer gives the built-in package
  // identifier.
  static std::string GetPackageName();
  // The version name; an empty or missing answer gives "2.5.0".
  static std::string GetVersion();
  // The device id for login requests, as the host gives it.
  static std::optional<std::string> GetNewId();
  // The package name straight from the host, without a fallback.
  static std::optional<std::string> GetCFBundleID();
  // m_bundleVersion when set; otherwise GetCFBundleID, kept in m_bundleVersion.
  static std::optional<std::string> BundleID();
};
