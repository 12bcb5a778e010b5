#pragma once

// Values crossing between the host and Lua.
//
//   host Value                      Lua
//   none                      <->   nil
//   flag                      <->   boolean
//   any integer kind          <->   integer (a UInt64 above the int64 range becomes a float)
//   float, double, date       <->   float (a date as milliseconds since the epoch)
//   text                      <->   string (binary-safe)
//   bytes                      ->   string; a string comes back as text, and a
//                                   parameter of bytes takes it as bytes
//   list                      <->   sequence table {1..n}
//   dictionary                <->   any other table; keys keep their kind (integer,
//                                   float, boolean, string), so a sparse array keeps
//                                   its holes; an empty table comes back as an
//                                   empty list
//   host object               <->   userdata holding a shared handle (one userdata per
//                                   object); a destroyed object crosses as nil
//   callable                  <->   function; a LuaFunction pushes its own function,
//                                   a host callable crosses as a callable userdata
//   LuaTable                  <->   the table itself
//
// A table reaches the host as a LuaTable handle (the same table, metatable
// and live contents) unless the host asks for a copy: parameters of lists
// and dictionaries, HostForm, LuaTable::Copy. A copy is lossless or an
// error (ScriptError): a key of another kind (a table, a function), a value
// with no host form (a coroutine), nesting deeper than 64 levels (a table
// that holds itself), or more than kLuaMaxCopiedElements entries in all.

#include <lua.hpp>

#include <cstddef>
#include <memory>

#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Value.h"

namespace platform {

enum class LuaTables {
  Copy,       // tables become lists and dictionaries
  Reference,  // tables become LuaTable handles
};

// The most table entries one copy of a script table visits, nested tables
// included: past it the copy stops with an error, so a table of shared
// sub-tables cannot make the host build an exponential tree.
inline constexpr std::size_t kLuaMaxCopiedElements = 1'000'000;

// Pushes one value into a free stack slot (as every Lua push, it needs one:
// a C function has them, host code makes room with lua_checkstack). Throws
// ScriptError when it nests too deeply or the stack cannot grow for a
// table's contents, leaving partial work on the stack for the caller's stack
// restore (or the Lua error) to drop.
inline void LuaPush(lua_State* L, const Value& value);
void LuaPushOther(lua_State* L, const Value& value);  // all but the common scalars
Value LuaToValue(lua_State* L, int index, LuaTables tables = LuaTables::Reference);

// The host object at index when it is alive, else null.
std::shared_ptr<HostObject> LuaToObject(lua_State* L, int index);
void LuaPushObject(lua_State* L, const std::shared_ptr<HostObject>& object);
// Pushes the userdata a live host object already has in this state (the one
// LuaPush of its Value would push) and returns true; false, with nothing
// pushed, when it has none or is destroyed. Needs two free stack slots.
bool LuaPushKnownObject(lua_State* L, const HostObject& object);

// For overload choice: what the argument at index is, and the argument read
// for the parameter chosen (a copy for a list or dictionary parameter, whose
// failure is Lua's "bad argument #n to 'name' (...)").
ArgShape LuaArgShape(lua_State* L, int index);
Value LuaToArgument(lua_State* L, int index, const ParamSpec& param);

// The common scalars, pushed inline; false (nothing pushed) for every other kind.
inline bool LuaPushNumber(lua_State* L, const Value& value) {
  using T = Value::Type;
  const T type = value.type();
  if (type >= T::Int8 && type <= T::Int64) {
    lua_pushinteger(L, value.AsInt());
    return true;
  }
  if (type == T::Double || type == T::Float) {
    lua_pushnumber(L, value.AsDouble());
    return true;
  }
  return false;
}

inline void LuaPush(lua_State* L, const Value& value) {
  if (!LuaPushNumber(L, value)) LuaPushOther(L, value);
}

}  // namespace platform
