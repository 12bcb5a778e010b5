#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A random device id made once and kept in a file private to the user, so
// every run on this account reports the same id. It lives beside the
// settings file, not in the data folder or the settings themselves: both are
// wiped when a new package is unpacked, and the device stays the same device.
class DeviceId {
 public:
  // 32 lower-case hex digits: 128 random bits.
  static constexpr std::size_t kLength = 32;

  explicit DeviceId(std::filesystem::path file) : file_(std::move(file)) {}

  // The id in the file; when the file is missing or holds no id, a new one,
  // written atomically (0600, in a 0700 folder). When it cannot be written the
  // new id still holds for this run, and the failure is logged once.
  const std::string& Get();

  static std::string Generate();
  static bool IsValid(std::string_view text);
  // Beside the settings file: "device-id".
  static std::filesystem::path DefaultFile();

 private:
  std::filesystem::path file_;
  std::optional<std::string> id_;
};

}  // namespace platform
