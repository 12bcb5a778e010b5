#pragma once

#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/RegistryName.h"

// Names of the layers above that this layer reaches through the class
// registry: the scene flow sets the screens' scene tracker. The lookups use these
// constants and the layer's registration declares them, so the app's
// start-up check finds one that no layer registers.
namespace shell::above {

inline constexpr platform::RegistryName kCurrGameScene{"HallFloatChatMsg", "_currGameScene",
                                                        platform::RegistryName::Kind::WritableStaticProperty};

inline void Expect(platform::ClassRegistry& registry) { registry.Expect(kCurrGameScene, "shell"); }

}  // namespace shell::above
