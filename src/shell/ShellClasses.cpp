#include "shell/ShellClasses.h"

#include "shell/NamesAbove.h"

void RegisterShellClasses(platform::ClassRegistry& registry) {
  // Bases come before the classes that name them.
  Lbind::DeclareGameTypeScript(registry);
  Lbind::DeclareWGTools(registry);
  Lbind::DeclareExternalInterface(registry);
  Lbind::DeclareBase(registry);
  Lbind::DeclareSoundsManager(registry);
  Lbind::DeclareLanguageManager(registry);
  Lbind::DeclareGlobal(registry);
  Lbind::DeclareLangPack(registry);
  Lbind::DeclareLoginSceneManager(registry);
  Lbind::DeclareMusicManager(registry);
  Lbind::DeclareWGSceneManager(registry);
  shell::above::Expect(registry);
}
