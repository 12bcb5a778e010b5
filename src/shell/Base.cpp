/*
 * Runs the one-time start: it derives the device flags from the model name, fills the shared
 * configuration and goes to the login scene if needed. Failures of the guarded host queries are
 * logged and replaced, so the start goes on.
 */
#include "shell/Base.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <string>

#include "core/Configs.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/host/AndroidHost.h"
#include "platform/host/PackageInfo.h"
#include "shell/Global.h"
#include "shell/WGTools.h"

bool Base::IOS_IPAD = false;
bool Base::IOS_IPHONE = false;
bool Base::PC = false;
bool Base::inited = false;

namespace {

// A host getter that fails must not stop the start: the value falls back as
// it would for an empty answer.
std::string Guarded(std::string (*getter)(), const char* what, const std::string& fallback) {
  try {
    return getter();
  } catch (const std::exception& error) {
    platform::Log::Error(std::string("Base.init: the host could not give the ") + what + ": " + error.what());
    return fallback;
  }
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return text;
}

}  // namespace

void Base::init() {
  if (inited) return;
  // Set before the work, so a nested call returns at once.
  inited = true;

  // Stays empty if the host throws; then neither search below matches and the flags keep their
  // values.
  std::string model;
  try {
    model = Lower(platform::AndroidHost::Current().DeviceModel());
  } catch (const std::exception& error) {
    platform::Log::Error(std::string("Base.init: the host could not give the device model: ") + error.what());
  }
  if (model.find("ipad") != std::string::npos) {
    IOS_IPAD = true;
    IOS_IPHONE = false;
    PC = false;
  } else if (model.find("iphone") != std::string::npos) {
    IOS_IPAD = false;
    IOS_IPHONE = true;
    PC = false;
  }

  Configs::devicetype = "android";
  Configs::bundleid = Guarded(&WGTools::GetPackageName, "package name", platform::PackageInfo::BuiltIn().packageName);
  Configs::version = Guarded(&WGTools::GetVersion, "version name", WGTools::kFallbackVersion);
  Configs::downloadURL = Configs::HttpServerUrl + "/mobile/download/android.php";

  // Comes last, so the configuration is filled before the login scene is requested.
  if (!platform::GameObject::Find("Camera")) Global::goToLogin();
}
