#include "support/TestLayers.h"

#include "core/CoreClasses.h"
#include "model/ModelClasses.h"
#include "net/NetClasses.h"
#include "platform/engine/EngineClasses.h"
#include "platform/physics/PhysicsClasses.h"
#include "script/ScriptClasses.h"
#include "shell/ShellClasses.h"
#include "ui/UiClasses.h"

// The model and the layers its links reach by name: the chat frame and
// handler (net), the game starter's flag (script), the scene flow, the native
// bridge and the language tables (shell) and the lobby's scene tracker (ui).
void support::RegisterTestLayers(platform::ClassRegistry& registry) {
  platform::RegisterEngineClasses(registry);
  platform::RegisterPhysicsClasses(registry);
  RegisterCoreClasses(registry);
  RegisterModelClasses(registry);
  RegisterNetClasses(registry);
  RegisterScriptClasses(registry);
  RegisterShellClasses(registry);
  RegisterUiClasses(registry);
}
