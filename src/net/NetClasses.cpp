#include "net/NetClasses.h"

void RegisterNetClasses(platform::ClassRegistry& registry) {
  // Bases come before the classes that name them.
  Lbind::DeclareNDataPack(registry);
  Lbind::DeclareNChatInfo(registry);
  Lbind::DeclareChatDataHandler(registry);
  Lbind::DeclareWebClientEx(registry);
}
