#include "support/TestLayers.h"

#include "NetTestSupport.h"
#include "core/CoreClasses.h"
#include "model/ModelClasses.h"
#include "net/NetClasses.h"
#include "platform/engine/EngineClasses.h"
#include "platform/physics/PhysicsClasses.h"
#include "platform/runtime/ClassBuilder.h"
#include "script/ScriptClasses.h"

// The layers up to the script layer (the script cases drive the codec from
// Lua), and a stand-in for the shell's game type, which the chat handler
// reads by name.
void support::RegisterTestLayers(platform::ClassRegistry& registry) {
  platform::RegisterEngineClasses(registry);
  platform::RegisterPhysicsClasses(registry);
  RegisterCoreClasses(registry);
  RegisterModelClasses(registry);
  RegisterNetClasses(registry);
  RegisterScriptClasses(registry);
  platform::ClassBuilder<nettest::GameTypeStandIn>("GameTypeScript")
      .StaticField("_gameType", &nettest::GameTypeStandIn::_gameType)
      .Register(registry);
}
