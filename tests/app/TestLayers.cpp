#include "support/TestLayers.h"

#include "app/ClassRegistration.h"

// Everything, as the client registers it.
void support::RegisterTestLayers(platform::ClassRegistry& registry) {
  app::RegisterAllClasses(registry);
}
