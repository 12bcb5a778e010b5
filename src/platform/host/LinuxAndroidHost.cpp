#include "platform/host/LinuxAndroidHost.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/native/Digest.h"

namespace platform {
namespace {

constexpr std::string_view kSpace = " \t\r\n\f\v";
// A firmware product name is a short line; anything longer is not one.
constexpr std::size_t kMaxProductName = 256;

std::optional<std::string> ProcessEnvironment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}

LinuxAndroidHost::Options OptionsFor(PackageInfo package, const std::filesystem::path& productNameFile) {
  LinuxAndroidHost::Options options;
  options.package = std::move(package);
  options.productNameFile = productNameFile;
  return options;
}

}  // namespace

LinuxAndroidHost::LinuxAndroidHost() : LinuxAndroidHost(PackageInfo::BuiltIn(), kProductNameFile) {}

LinuxAndroidHost::LinuxAndroidHost(PackageInfo package, const std::filesystem::path& productNameFile)
    : LinuxAndroidHost(OptionsFor(std::move(package), productNameFile)) {}

LinuxAndroidHost::LinuxAndroidHost(Options options)
    : package_(std::move(options.package)),
      deviceModel_(ReadDeviceModel(options.productNameFile)),
      environment_(options.environment ? std::move(options.environment) : DeviceLocale::Environment(&ProcessEnvironment)),
      deviceId_(std::move(options.deviceIdFile)) {}

void LinuxAndroidHost::NotAvailable(const std::string& what) {
  {
    std::lock_guard lock(reportedMutex_);
    if (!reported_.insert(what).second) return;
  }
  Log::Info("host: " + what + " is not available on this machine");
}

void LinuxAndroidHost::CallActivity(int command, int callId, const std::string& /*data*/) {
  switch (command) {
    case kStoragePermissionCommand:
      SendReply(callId, "granted");
      return;
    case kDeviceLanguageCommand:
      // Read at each call: the answer is what the device says now.
      SendReply(callId, DeviceLocale::FromEnvironment(environment_).ToJson());
      return;
    default:
      NotAvailable("command " + std::to_string(command));
  }
}

void LinuxAndroidHost::CallActivityMethod(std::string_view method, std::span<const std::string> /*args*/) {
  // The arguments stay out of the log: a page address carries a user's id and name.
  NotAvailable("the activity method " + std::string(method));
}

void LinuxAndroidHost::CallWithActivity(std::string_view className, std::string_view method,
                                        std::span<const std::string> /*args*/) {
  NotAvailable(std::string(className) + "." + std::string(method));
}

std::optional<std::string> LinuxAndroidHost::CallHelperStatic(std::string_view className, std::string_view method,
                                                              std::span<const std::string> args) {
  if (className != kHelperClass) return std::nullopt;
  if (args.empty()) {
    if (method == "getPackageName") return package_.packageName;
    if (method == "getVersionName") return package_.versionName;
    if (method == "getVersionCode") return std::to_string(package_.versionCode);
    if (method == "getNewId") return DeviceId();
  } else if (args.size() == 1 && method == "encryptSHA") {
    return Sha256Hex(args[0]);
  }
  // The login signature is the maker's own and has no stand-in here: without
  // it the login query goes unsigned, as the client does when the host fails.
  NotAvailable("the helper method " + std::string(method));
  return std::nullopt;
}

std::string LinuxAndroidHost::DeviceId() { return deviceId_.Get(); }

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
