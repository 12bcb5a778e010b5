#include "support/TestLayers.h"

#include "core/CoreClasses.h"
#include "model/ModelClasses.h"
#include "net/NetClasses.h"
#include "platform/engine/EngineClasses.h"
#include "platform/physics/PhysicsClasses.h"
#include "script/ScriptClasses.h"

// The script layer and the layers below it, with the platform's colliders.
void support::RegisterTestLayers(platform::ClassRegistry& registry) {
  platform::RegisterEngineClasses(registry);
  platform::RegisterPhysicsClasses(registry);
  RegisterCoreClasses(registry);
  RegisterModelClasses(registry);
  RegisterNetClasses(registry);
  RegisterScriptClasses(registry);
}
