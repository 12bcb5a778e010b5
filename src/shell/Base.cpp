#include "shell/Base.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "core/Configs.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/host/AndroidHost.h"
#include "platform/host/PackageInfo.h"

bool Base::IOS_IPAD = false;
bool Base::IOS_IPHONE = false;
bool Base::PC = false;
bool Base::inited = false;

namespace {

// What the app's Java helper says of the installed package; an empty or
// missing answer gives the built-in value.
std::string AskPackage(const char* method, const std::string& fallback) {
  std::optional<std::string> answer =
      platform::AndroidHost::Current().CallHelperStatic(platform::AndroidHost::kHelperClass, method, {});
  return answer && !answer->empty() ? *answer : fallback;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return text;
}

}  // namespace

void Base::init() {
  if (inited) return;
  inited = true;

  const std::string model = Lower(platform::AndroidHost::Current().DeviceModel());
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
  Configs::bundleid = AskPackage("getPackageName", platform::PackageInfo::BuiltIn().packageName);
  Configs::version = AskPackage("getVersionName", platform::PackageInfo::kDefaultVersionName);
  Configs::downloadURL = Configs::HttpServerUrl + "/mobile/download/android.php";

  if (!platform::GameObject::Find("Camera")) platform::SceneManager::LoadScene("Login");
}
