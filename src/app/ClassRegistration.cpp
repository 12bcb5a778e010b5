#include "app/ClassRegistration.h"

#include <string>
#include <vector>

#include "core/CoreClasses.h"
#include "games/GamesClasses.h"
#include "model/ModelClasses.h"
#include "net/NetClasses.h"
#include "platform/atlas/AtlasClasses.h"
#include "platform/canvas/CanvasClasses.h"
#include "platform/engine/EngineClasses.h"
#include "platform/engine/Log.h"
#include "platform/lua/LuaEngineClasses.h"
#include "platform/media/MediaClasses.h"
#include "platform/physics/PhysicsClasses.h"
#include "platform/runtime/ClassRegistry.h"
#include "scenes/ScenesClasses.h"
#include "script/LuaBindList.h"
#include "script/ScriptClasses.h"
#include "shell/ShellClasses.h"
#include "ui/UiClasses.h"

namespace app {

bool RegisterAllClasses(platform::ClassRegistry& registry) {
  // The platform's classes the scripts and templates name, then the layers'.
  platform::RegisterEngineClasses(registry);
  platform::RegisterMediaClasses(registry);
  platform::RegisterPhysicsClasses(registry);
  platform::RegisterAtlasClasses(registry);
  platform::RegisterCanvasClasses(registry);
  RegisterCoreClasses(registry);
  RegisterModelClasses(registry);
  RegisterNetClasses(registry);
  RegisterScriptClasses(registry);
  RegisterShellClasses(registry);
  RegisterUiClasses(registry);
  RegisterGamesClasses(registry);
  RegisterScenesClasses(registry);
  // Every name reached through the registry resolves now or the client
  // does not start: the export list's built entries, the names the lower
  // layers look up in the layers above them, and every declared base.
  const auto missing = Lbind::BindCustom::Missing(registry);
  for (std::string_view name : missing) {
    platform::Log::Error("palvrenco: the export list names " + std::string(name) + ", which no layer registers");
  }
  const auto missingEngine = platform::LuaMissingEngineClasses(registry);
  for (std::string_view name : missingEngine) {
    platform::Log::Error("palvrenco: the engine's class list names " + std::string(name) + ", which is not registered");
  }
  const std::vector<std::string> unresolved = registry.Unresolved();
  for (const std::string& name : unresolved) {
    platform::Log::Error("palvrenco: no layer registers " + name);
  }
  return missing.empty() && missingEngine.empty() && unresolved.empty();
}

}  // namespace app
