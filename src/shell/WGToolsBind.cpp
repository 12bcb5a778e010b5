#include <optional>
#include <string>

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
      .Register(registry);
}

}  // namespace Lbind
