#include "net/NetClasses.h"

void RegisterNetClasses(platform::ClassRegistry& registry) {
  // Bases come before the classes that name them.
  Lbind::DeclareASObject(registry);
  Lbind::DeclareByteArray(registry);
}
