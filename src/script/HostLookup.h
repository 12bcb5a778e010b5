#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/runtime/RegistryName.h"
#include "platform/runtime/Value.h"

namespace platform {
class ClassRegistry;
}

// Static members of classes in the layers above, reached by name through the
// class registry, as the scripts reach them. Each name this layer uses is one
// of the constants below, declared to the registry's start-up check when the
// layer registers (Expect). At run time each gives nothing (and logs) when
// the class or member is not registered or the call fails.
namespace HostLookup {

using Kind = platform::RegistryName::Kind;
inline constexpr platform::RegistryName kGameType{"GameTypeScript", "_gameType", Kind::StaticProperty};
inline constexpr platform::RegistryName kAddLangHandler{"LanguageManager", "AddHandler", Kind::StaticMethod};
inline constexpr platform::RegistryName kRemoveLangHandler{"LanguageManager", "RemoveHandler", Kind::StaticMethod};
inline constexpr platform::RegistryName kPlayBackGround{"SoundsManager", "PlayBackGround", Kind::StaticMethod};
inline constexpr platform::RegistryName kStopMusic{"SoundsManager", "StopMusic", Kind::StaticMethod};

// Declares every name above to the registry's start-up check.
void Expect(platform::ClassRegistry& registry);

bool CallStatic(const platform::RegistryName& method, std::span<const platform::Value> args);
std::optional<platform::Value> GetStatic(const platform::RegistryName& property);

}  // namespace HostLookup
