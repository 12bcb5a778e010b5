#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/host/AndroidHost.h"
#include "platform/host/PackageInfo.h"

namespace platform {

// The host as this machine can play it. The package getters of the Java
// helper answer from the built-in package identity; the device model comes
// from the firmware's product name. Of the activity's commands only the
// storage-permission request (201) is answered ("granted": the data folder is
// the user's own); every other command is dropped, as a phone without the
// feature would; so is every other activity method (there is no native web
// view here). Nothing a command carries is logged.
class LinuxAndroidHost final : public AndroidHost {
 public:
  static constexpr int kStoragePermissionCommand = 201;
  static constexpr const char* kProductNameFile = "/sys/devices/virtual/dmi/id/product_name";

  LinuxAndroidHost();
  LinuxAndroidHost(PackageInfo package, const std::filesystem::path& productNameFile);

  void CallActivity(int command, int callId, const std::string& data) override;
  void CallActivityMethod(std::string_view method, std::span<const std::string> args) override;
  std::optional<std::string> CallHelperStatic(std::string_view className, std::string_view method,
                                              std::span<const std::string> args) override;
  std::string DeviceModel() override { return deviceModel_; }

  // The product name in `file` without surrounding white space, or "Linux"
  // when the file is missing, unreadable or blank.
  static std::string ReadDeviceModel(const std::filesystem::path& file);

 private:
  PackageInfo package_;
  std::string deviceModel_;
};

}  // namespace platform
