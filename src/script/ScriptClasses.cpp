#include "script/ScriptClasses.h"

#include "script/HostLookup.h"

void RegisterScriptClasses(platform::ClassRegistry& registry) {
  // Bases come before the classes that name them.
  Lbind::DeclareAPI(registry);
  Lbind::DeclareLuaBehaviour(registry);
  Lbind::DeclareYoTimer(registry);
  Lbind::DeclareYoLoadBundle(registry);
  Lbind::DeclareKX_API(registry);
  Lbind::Declare_KX_API(registry);
  Lbind::DeclareKX_LuaBehaviour(registry);
  Lbind::DeclareKX_LuaGameStarter(registry);
  Lbind::DeclareKX_Utils(registry);
  Lbind::DeclareDownloadGameResources(registry);
  Lbind::DeclareLuaHelper(registry);
  Lbind::DeclareKX_Tween(registry);
  HostLookup::Expect(registry);
}
