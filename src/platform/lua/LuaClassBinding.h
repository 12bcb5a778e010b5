#pragma once

// Host classes of the ClassRegistry as the scripts see them.
//
// A class "A.B.C" becomes the table A.B.C (namespace tables are plain
// tables, made as needed). On the class table: its static methods and its
// bases' (a derived class's first), its enumeration values as integers,
// `New(...)` and a call of the table itself for the constructors; static
// properties and fields read and written through its metatable, and instance
// methods reachable as Class.Method(object, ...). Host objects are userdata
// with one metatable per class: `obj:Method(...)`, `obj.property`,
// `obj.property = v`. Members are looked up in the class first, then in its
// bases in order. Every object answers obj:ToString() (its text form) unless
// its class declares its own; static methods named as Lua's operators
// ("__add", "__sub", "__mul", "__div", "__unm", "__eq", ...) are the
// operators of the class's objects. A destroyed object reads as nil for
// every member; calling a method on it, or writing to it, is an error.
// Writing a read-only property, a method, or a member the class does not
// have is an error with a clear message.

#include <string_view>

struct lua_State;

namespace platform {

// Installs the metatables every state shares (objects of unknown classes,
// host callables). Called once when the state opens.
void LuaInstallBinding(lua_State* L);

// Installs a registered class in the state (once) and, when publish is set,
// places its class table under its full name. False when the registry does
// not know the name. Throws ScriptError when a part of the name is taken by a
// value that is not a table.
bool LuaBindClass(lua_State* L, std::string_view fullName, bool publish);

// Pushes the class table of a registered class, installing it (unpublished)
// when needed; false, and nothing pushed, for a name the registry does not know.
bool LuaPushClassTable(lua_State* L, std::string_view fullName);

// Pushes the metatable for objects whose ClassName() is className.
void LuaPushInstanceMetatable(lua_State* L, std::string_view className);

// Makes the published classes of one namespace reachable by their short
// names as globals; returns how many.
int LuaImportNamespace(lua_State* L, std::string_view ns);

// The scripts' lookup of a class by full name: (name) -> class table, or nil
// for a name the host did not register.
int LuaClassLookup(lua_State* L);

}  // namespace platform
