#pragma once

namespace platform {
class ClassRegistry;
}

namespace app {

// Every layer's classes into the registry, in layer order, so a class's base
// is always known before it. Returns false (and logs which) when a name
// reached through the registry is missing: a built entry of the scripts'
// export list, a name a lower layer looks up in a layer above it, or a
// declared base class.
bool RegisterAllClasses(platform::ClassRegistry& registry);

}  // namespace app
