#include "support/TestLayers.h"

#include "core/CoreClasses.h"
#include "model/ModelClasses.h"
#include "net/NetClasses.h"
#include "platform/engine/EngineClasses.h"
#include "platform/physics/PhysicsClasses.h"
#include "script/ScriptClasses.h"
#include "ui/UiClasses.h"

// The screens' layer and the layers below it.
void support::RegisterTestLayers(platform::ClassRegistry& registry) {
  platform::RegisterEngineClasses(registry);
  platform::RegisterPhysicsClasses(registry);
  RegisterCoreClasses(registry);
  RegisterModelClasses(registry);
  RegisterNetClasses(registry);
  RegisterScriptClasses(registry);
  RegisterUiClasses(registry);
}
