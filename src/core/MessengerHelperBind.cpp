#include "core/MessengerHelper.h"
#include "platform/engine/ComponentClass.h"
#include "core/CoreClasses.h"

namespace Lbind {

// A component with no members of its own for the scripts: only its name.
void DeclareMessengerHelper(platform::ClassRegistry& registry) {
  platform::ComponentClass<MessengerHelper>().Register(registry);
}


}  // namespace Lbind
