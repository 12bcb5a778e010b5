#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "platform/host/AndroidHost.h"
#include "platform/host/DeviceId.h"
#include "platform/host/DeviceLocale.h"
#include "platform/host/PackageInfo.h"

namespace platform {

// The host as this machine can play it. The Java helper's getters answer from
// the built-in package identity; "getNewId" and the device id are a random id
// kept beside the settings; "encryptSHA" is the SHA-256 hex digest of the
// text; the device model comes from the firmware's product name. Of the
// activity's commands, the storage-permission request (201) is answered
// "granted" (the data folder is the user's own) and the device-language
// request (14) from the locale of the environment. Everything else a phone
// does (other commands, the login signature, the clipboard, the native web
// view) is not available here: the call is dropped and, once per kind, noted
// in the log without what it carried.
class LinuxAndroidHost final : public AndroidHost {
 public:
  static constexpr int kDeviceLanguageCommand = 14;
  static constexpr int kStoragePermissionCommand = 201;
  static constexpr const char* kProductNameFile = "/sys/devices/virtual/dmi/id/product_name";
  static constexpr const char* kRouteFile = "/proc/net/route";
  static constexpr const char* kUrlOpener = "xdg-open";

  struct Options {
    PackageInfo package;
    std::filesystem::path productNameFile = kProductNameFile;
    // The locale variables; null reads the process environment.
    DeviceLocale::Environment environment;
    std::filesystem::path deviceIdFile = DeviceId::DefaultFile();
    // The kernel's IPv4 routing table, read at each reachability question.
    std::filesystem::path routeFile = kRouteFile;
    // The program that opens web addresses (looked up on PATH when bare).
    std::string urlOpener = kUrlOpener;
  };

  LinuxAndroidHost();
  LinuxAndroidHost(PackageInfo package, const std::filesystem::path& productNameFile);
  explicit LinuxAndroidHost(Options options);

  void CallActivity(int command, int callId, const std::string& data) override;
  void CallActivityMethod(std::string_view method, std::span<const std::string> args) override;
  std::optional<std::string> CallHelperStatic(std::string_view className, std::string_view method,
                                              std::span<const std::string> args) override;
  void CallWithActivity(std::string_view className, std::string_view method,
                        std::span<const std::string> args) override;
  std::string DeviceModel() override { return deviceModel_; }
  std::string DeviceId() override;
  // A default route through a mobile-broadband interface ("wwan", "rmnet",
  // "ppp", "usb") is the carrier's network, any other default route the local
  // network; no default route: not reachable.
  Reachability InternetReachability() override;
  // Only http and https addresses are handed over, as one argument of the
  // opener program (no shell), which runs on its own; the address is not
  // logged (it may carry a session key).
  bool OpenURL(const std::string& url) override;

  // What a routing table in the kernel's text form says of reachability.
  static Reachability ReachabilityFromRoutes(std::string_view routes);

  // The product name in `file` without surrounding white space, or "Linux"
  // when the file is missing, unreadable or blank.
  static std::string ReadDeviceModel(const std::filesystem::path& file);

 private:
  void NotAvailable(const std::string& what);

  PackageInfo package_;
  std::string deviceModel_;
  DeviceLocale::Environment environment_;
  platform::DeviceId deviceId_;
  std::filesystem::path routeFile_;
  std::string urlOpener_;
  std::mutex reportedMutex_;
  std::set<std::string> reported_;
};

}  // namespace platform
