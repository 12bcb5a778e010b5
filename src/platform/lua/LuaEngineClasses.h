#pragma once

#include <span>
#include <string_view>
#include <vector>

struct lua_State;

namespace platform {

class ClassRegistry;

// The binding layer's own list beside the export list: the engine's classes
// the scripts use, by full name ("Engine.GameObject"), bases first.
std::span<const std::string_view> LuaEngineClassList();

// The listed names the registry does not hold.
std::vector<std::string_view> LuaMissingEngineClasses(const ClassRegistry& registry);

// Installs every listed class the state's registry holds and publishes it
// under its full name and, as the engine's scripts write them, under its
// short name as a global ("GameObject"). Returns the listed names the
// registry does not hold.
std::vector<std::string_view> LuaBindEngineClasses(lua_State* L);

}  // namespace platform
