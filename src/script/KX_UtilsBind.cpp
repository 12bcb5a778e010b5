#include <vector>

#include "platform/runtime/DelegateConvert.h"
#include "platform/runtime/ClassBuilder.h"
#include "script/KX_Utils.h"
#include "script/ScriptClasses.h"

namespace Lbind {

void DeclareKX_Utils(platform::ClassRegistry& registry) {
  platform::ClassBuilder<KX_Utils>()
      .StaticField("currPersistentExist", &KX_Utils::currPersistentExist)
      .Static("GetURLFileSuffix", &KX_Utils::GetURLFileSuffix)
      .Static("GetURLFileName", &KX_Utils::GetURLFileName)
      .Static("GetKeyURLFileName", &KX_Utils::GetKeyURLFileName)
      .Static("GetURLFullFileName", &KX_Utils::GetURLFullFileName)
      .Static("GetFileFullPath", &KX_Utils::GetFileFullPath)
      .Static("GetFileFullPathNoProtocol", &KX_Utils::GetFileFullPathNoProtocol)
      .Static("GetDirectoryFullPathNoProtocol", &KX_Utils::GetDirectoryFullPathNoProtocol)
      .Static("GetAssetPath", &KX_Utils::GetAssetPath)
      .Static("GetAssetFullPath", &KX_Utils::GetAssetFullPath)
      .StaticProperty("dataPath", &KX_Utils::dataPath)
      .Static("GetPlatformFolderForAssetBundles", &KX_Utils::GetPlatformFolderForAssetBundles)
      .Static("Collect", &KX_Utils::Collect)
      // A script's list arrives as a copy: its callbacks run in order, and
      // changes they make to the script's own table are not seen here.
      .Static("Execute", [](std::vector<KX_Utils::Action> list) { KX_Utils::Execute(&list); })
      .Register(registry);
}

}  // namespace Lbind
