#pragma once

namespace platform {
class ClassRegistry;
}

namespace app {

// Every layer's classes into the registry, in layer order, so a class's base
// is always known before it. Returns false (and logs which) when a class the
// scripts' export list names is missing.
bool RegisterAllClasses(platform::ClassRegistry& registry);

}  // namespace app
