/*
 * Supplies the class registration that the shared test support declares, for tests that create
 * components by name. It registers layer by layer, from the engine up to the games, into the
 * registry the caller passes in.
 */
#include "support/TestLayers.h"

#include "core/CoreClasses.h"
#include "games/GamesClasses.h"
#include "model/ModelClasses.h"
#include "net/NetClasses.h"
#include "platform/engine/EngineClasses.h"
#include "platform/physics/PhysicsClasses.h"
#include "script/ScriptClasses.h"
#include "shell/ShellClasses.h"
#include "ui/UiClasses.h"

// The table games sit on every layer but the app.
void support::RegisterTestLayers(platform::ClassRegistry& registry) {
  platform::RegisterEngineClasses(registry);
  platform::RegisterPhysicsClasses(registry);
  RegisterCoreClasses(registry);
  RegisterModelClasses(registry);
  RegisterNetClasses(registry);
  RegisterScriptClasses(registry);
  RegisterShellClasses(registry);
  RegisterUiClasses(registry);
  RegisterGamesClasses(registry);
}
