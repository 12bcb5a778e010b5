#pragma once

#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/RegistryName.h"

// Names of the layers above that this layer reaches through the class
// registry: the chat handler reads the shell's game type. The lookups use these
// constants and the layer's registration declares them, so the app's
// start-up check finds one that no layer registers.
namespace net::above {

inline constexpr platform::RegistryName kGameType{"GameTypeScript", "_gameType",
                                                   platform::RegistryName::Kind::StaticProperty};

inline void Expect(platform::ClassRegistry& registry) { registry.Expect(kGameType, "net"); }

}  // namespace net::above
