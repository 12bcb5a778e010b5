#include <string>

#include "core/ComEvent.h"
#include "platform/runtime/ClassBuilder.h"
#include "core/CoreClasses.h"

namespace Lbind {

// Every constant as a read-only static text.
void DeclareComEvent(platform::ClassRegistry& registry) {
  platform::ClassBuilder<ComEvent> builder;
  for (const auto& [name, value] : ComEvent::All()) {
    builder.StaticProperty(name, [value = value] { return std::string(value); });
  }
  builder.Register(registry);
}

}  // namespace Lbind
