#include "support/TestLayers.h"

#include "core/CoreClasses.h"
#include "model/ModelClasses.h"
#include "net/NetClasses.h"
#include "platform/atlas/AtlasClasses.h"
#include "platform/canvas/CanvasClasses.h"
#include "platform/engine/EngineClasses.h"
#include "platform/media/MediaClasses.h"
#include "platform/physics/PhysicsClasses.h"
#include "script/ScriptClasses.h"

// The script layer and the layers below it, with the platform's colliders
// and canvas toolkit.
void support::RegisterTestLayers(platform::ClassRegistry& registry) {
  platform::RegisterEngineClasses(registry);
  platform::RegisterMediaClasses(registry);
  platform::RegisterPhysicsClasses(registry);
  platform::RegisterCanvasClasses(registry);
  platform::RegisterAtlasClasses(registry);
  RegisterCoreClasses(registry);
  RegisterModelClasses(registry);
  RegisterNetClasses(registry);
  RegisterScriptClasses(registry);
}
