#include "platform/host/LinuxAndroidHost.h"

#include <fstream>
#include <utility>

#include "platform/engine/Log.h"

namespace platform {
namespace {

constexpr std::string_view kSpace = " \t\r\n\f\v";
// A firmware product name is a short line; anything longer is not one.
constexpr std::size_t kMaxProductName = 256;

}  // namespace

LinuxAndroidHost::LinuxAndroidHost() : LinuxAndroidHost(PackageInfo::BuiltIn(), kProductNameFile) {}

LinuxAndroidHost::LinuxAndroidHost(PackageInfo package, const std::filesystem::path& productNameFile)
    : package_(std::move(package)), deviceModel_(ReadDeviceModel(productNameFile)) {}

void LinuxAndroidHost::CallActivity(int command, int callId, const std::string& /*data*/) {
  if (command == kStoragePermissionCommand) {
    SendReply(callId, "granted");
    return;
  }
  Log::Debug("LinuxAndroidHost: command " + std::to_string(command) + " (call " + std::to_string(callId) +
             ") has no handler on this machine");
}

void LinuxAndroidHost::CallActivityMethod(std::string_view method, std::span<const std::string> /*args*/) {
  Log::Debug("LinuxAndroidHost: the activity method " + std::string(method) + " has no handler on this machine");
}

std::optional<std::string> LinuxAndroidHost::CallHelperStatic(std::string_view className, std::string_view method,
                                                              std::span<const std::string> args) {
  if (className != kHelperClass || !args.empty()) return std::nullopt;
  if (method == "getPackageName") return package_.packageName;
  if (method == "getVersionName") return package_.versionName;
  if (method == "getVersionCode") return std::to_string(package_.versionCode);
  return std::nullopt;
}

std::string LinuxAndroidHost::ReadDeviceModel(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string text;
  if (in) {
    text.resize(kMaxProductName);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
  }
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string::npos) return "Linux";
  const std::size_t last = text.find_last_not_of(kSpace);
  return text.substr(first, last - first + 1);
}

}  // namespace platform
