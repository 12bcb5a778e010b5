#include <optional>
#include <string>
#include <string_view>

#include "platform/canvas/RectTransform.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ValueBox.h"

#include "platform/runtime/ClassBuilder.h"
#include "shell/ShellClasses.h"
#include "shell/WGTools.h"

namespace Lbind {

void DeclareWGTools(platform::ClassRegistry& registry) {
  platform::ClassBuilder<WGTools>()
      .StaticField("m_bundleVersion", &WGTools::m_bundleVersion)
      .Static("GetAndroidInfo", [](const std::string& method) { return WGTools::GetAndroidInfo(method); })
      .Static("GetPackageName", &WGTools::GetPackageName)
      .Static("GetVersion", &WGTools::GetVersion)
      .Static("GetNewId", &WGTools::GetNewId)
      .Static("GetCFBundleID", &WGTools::GetCFBundleID)
      .StaticProperty("BundleID", &WGTools::BundleID)
      .Static("GetDeviceModel", &WGTools::GetDeviceModel)
      .Static("GetDeviceID", &WGTools::GetDeviceID)
      .Static("GetDeviceLoginModel", &WGTools::GetDeviceLoginModel)
      .Static("GetDeviceName", &WGTools::GetDeviceName)
      .Static("GetAdvertiseID", &WGTools::GetAdvertiseID)
      .Static("GetMacAddress", &WGTools::GetMacAddress)
      .Static("GetNewID", &WGTools::GetNewID)
      .Static("GetToken", &WGTools::GetToken)
      .StaticProperty("IsWiFI", &WGTools::IsWiFI)
      .StaticProperty("Is3G", &WGTools::Is3G)
      .Static("OpenURL", &WGTools::OpenURL)
      .Static("FindChild", [](std::string_view root, std::string_view child) { return WGTools::FindChild(root, child); })
      .Static("FindChild", [](platform::GameObject* root, std::string_view child) { return WGTools::FindChild(root, child); })
      .Static("MoveYPanel", &WGTools::MoveYPanel)
      .Static("MoveXPanel", &WGTools::MoveXPanel)
      .Static("changeButtUI", [](platform::Transform* t, bool show, platform::Color c) { WGTools::changeButtUI(t, show, c); })
      .Static("changeButtUI", [](platform::Transform* t, platform::Color c) { WGTools::changeButtUI(t, c); })
      .Static("changeButtState", &WGTools::changeButtState)
      .Register(registry);
}

}  // namespace Lbind
