#include "core/CoreClasses.h"

void RegisterCoreClasses(platform::ClassRegistry& registry) {
  // Bases come before the classes that name them.
  Lbind::DeclareDependencyObject(registry);
  Lbind::DeclareDebugTools(registry);
  Lbind::DeclareWebTransfer(registry);
  Lbind::DeclareStringTools(registry);
  Lbind::DeclareMessengerHelper(registry);
  Lbind::DeclareConfigs(registry);
  Lbind::DeclareDataUtil(registry);
  Lbind::DeclareNumberUtil(registry);
  Lbind::DeclareComEvent(registry);
  Lbind::DeclareLoom(registry);
  Lbind::Declarekx(registry);
  Lbind::DeclareUtil(registry);
  Lbind::DeclareObjectUtils(registry);
  Lbind::DeclareBinding(registry);
}
