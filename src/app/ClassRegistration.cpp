#include "app/ClassRegistration.h"

#include <string>

#include "core/CoreClasses.h"
#include "net/NetClasses.h"
#include "platform/engine/Log.h"
#include "platform/runtime/ClassRegistry.h"
#include "script/LuaBindList.h"
#include "script/ScriptClasses.h"
#include "shell/ShellClasses.h"
#include "ui/UiClasses.h"

namespace app {

bool RegisterAllClasses(platform::ClassRegistry& registry) {
  RegisterCoreClasses(registry);
  RegisterNetClasses(registry);
  RegisterScriptClasses(registry);
  RegisterShellClasses(registry);
  RegisterUiClasses(registry);
  const auto missing = Lbind::BindCustom::Missing(registry);
  for (std::string_view name : missing) {
    platform::Log::Error("palvrenco: the export list names " + std::string(name) + ", which no layer registers");
  }
  return missing.empty();
}

}  // namespace app
