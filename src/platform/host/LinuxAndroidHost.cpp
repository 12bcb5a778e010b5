#include "platform/host/LinuxAndroidHost.h"

#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/native/Digest.h"

namespace platform {
namespace {

constexpr std::string_view kSpace = " \t\r\n\f\v";
// A firmware product name is a short line; anything longer is not one.
constexpr std::size_t kMaxProductName = 256;
// A routing table is a few lines; a web address a few kilobytes at most.
constexpr std::size_t kMaxRouteBytes = 64 * 1024;
constexpr std::size_t kMaxUrlBytes = 8 * 1024;
// RTF_UP: the route is in use.
constexpr unsigned long kRouteUp = 0x1;

bool IsCarrierInterface(std::string_view name) {
  for (std::string_view prefix : {"wwan", "rmnet", "ppp", "usb"}) {
    if (name.starts_with(prefix)) return true;
  }
  return false;
}

bool IsWebAddress(std::string_view url) {
  if (url.empty() || url.size() > kMaxUrlBytes) return false;
  for (const char c : url) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;  // no spaces or control characters
  }
  std::string lower(url.substr(0, 8));
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.starts_with("http://") || lower.starts_with("https://");
}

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
      deviceId_(std::move(options.deviceIdFile)),
      routeFile_(std::move(options.routeFile)),
      urlOpener_(std::move(options.urlOpener)) {}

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

AndroidHost::Reachability LinuxAndroidHost::ReachabilityFromRoutes(std::string_view routes) {
  std::istringstream lines{std::string(routes)};
  std::string line;
  std::getline(lines, line);  // the column names
  Reachability best = Reachability::NotReachable;
  unsigned long bestMetric = std::numeric_limits<unsigned long>::max();
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string iface, destination, gateway, flags, refCount, use, metric, mask;
    if (!(fields >> iface >> destination >> gateway >> flags >> refCount >> use >> metric >> mask)) continue;
    if (destination != "00000000" || mask != "00000000" || iface == "lo") continue;
    unsigned long flagBits = 0;
    unsigned long metricValue = 0;
    try {
      flagBits = std::stoul(flags, nullptr, 16);
      metricValue = std::stoul(metric);
    } catch (const std::exception&) {
      continue;
    }
    if ((flagBits & kRouteUp) == 0 || metricValue >= bestMetric) continue;
    bestMetric = metricValue;
    best = IsCarrierInterface(iface) ? Reachability::ViaCarrierDataNetwork : Reachability::ViaLocalAreaNetwork;
  }
  return best;
}

AndroidHost::Reachability LinuxAndroidHost::InternetReachability() {
  std::ifstream in(routeFile_, std::ios::binary);
  if (!in) return Reachability::NotReachable;
  std::string text(kMaxRouteBytes, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return ReachabilityFromRoutes(text);
}

bool LinuxAndroidHost::OpenURL(const std::string& url) {
  if (!IsWebAddress(url)) {
    Log::Warning("host: only http and https addresses are opened; this one was refused");
    return false;
  }
  std::vector<char*> argv{urlOpener_.data(), const_cast<char*>(url.c_str()), nullptr};  // NOLINT: spawn's signature
  pid_t pid = 0;
  const int failed = ::posix_spawnp(&pid, urlOpener_.c_str(), nullptr, nullptr, argv.data(), environ);
  if (failed != 0) {
    NotAvailable("the URL opener " + urlOpener_);
    return false;
  }
  // The opener runs on its own; a waiting thread reaps it.
  std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  return true;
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
