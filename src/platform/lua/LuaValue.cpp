/*
 * Converts values between the host and the Lua stack, by recursion in each direction. Going out,
 * Push tries the common scalars first, then PushOther picks a form by type and comes back to Push
 * through PushList and PushDict. Coming in, ToValue handles numbers and OtherToValue the rest,
 * with TableToValue descending into tables that are copied. Both directions carry a depth, and a
 * copy also shares one Budget. Host objects travel in LuaBox userdata, found again through a
 * registry table keyed by address. For calls, LuaArgShape classifies an argument and LuaToArgument
 * reads it for the parameter chosen.
 */
#include "platform/lua/LuaValue.h"

#include <lua.hpp>

#include <cmath>
#include <new>
#include <string>
#include <string_view>

#include "platform/lua/LuaClassBinding.h"
#include "platform/lua/LuaCore.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaTable.h"
#include "platform/runtime/OverloadRule.h"

namespace platform {

namespace {

// The outermost table has depth 0 and each level inside adds one. The test runs on entry to a
// table, so a table that holds itself ends in an error instead of exhausting the native stack.
constexpr int kMaxDepth = 64;

[[noreturn]] void TooDeep() { throw ScriptError("a value nested deeper than 64 levels (does it hold itself?)"); }

// What one copy of a script table into host values may still visit.
struct Budget {
  // One Budget is passed by reference through a whole copy, so the limit covers all nested tables
  // together. A sub-table reached by two paths is charged twice, because it is also copied twice.
  std::size_t left = kLuaMaxCopiedElements;
  void Charge() {
    if (left == 0) {
      throw ScriptError("a table too large to cross to the host (more than " +
                        std::to_string(kLuaMaxCopiedElements) + " elements)");
    }
    --left;
  }
};

// lua_checkstack reports failure by its result instead of raising a Lua error, so the failure can
// leave here as a C++ exception.
void Room(lua_State* L, int slots) {
  if (!lua_checkstack(L, slots)) throw ScriptError("Lua stack overflow");
}

// The bound 9.2e18 lies just under 2^63 (about 9.223e18), so a number accepted here also fits a
// signed 64-bit integer.
bool IsWhole(double d) { return std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.2e18; }

Value StringAt(lua_State* L, int index) {
  std::size_t length = 0;
  // lua_tolstring would convert a number in place on the stack, so callers check for a real string
  // first. The explicit length keeps embedded zero bytes.
  const char* text = lua_tolstring(L, index, &length);
  return Value(std::string(text, length));
}

// ---- host -> Lua ----

void PushBoxed(lua_State* L, std::shared_ptr<HostObject> object, bool callable) {
  Room(L, 4);
  // The cache maps an object's address to its userdata. Pushing the same object again finds that
  // userdata, so scripts can compare objects by identity.
  lua_rawgeti(L, LUA_REGISTRYINDEX, LuaCore::Of(L).objectCache);
  if (lua_rawgetp(L, -1, object.get()) == LUA_TUSERDATA) {
    lua_remove(L, -2);
    return;
  }
  lua_pop(L, 1);
  // The metatable first: once the box exists nothing may fail before it has its __gc.
  if (callable) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LuaCore::Of(L).callableMetatable);
  } else {
    LuaPushInstanceMetatable(L, object->ClassName());
  }
  // The address is taken now because the next statement moves the handle into the box, after which
  // object.get() would be null.
  const void* key = object.get();
  // The box is built inside memory Lua owns and holds a shared reference, so the object's memory
  // outlives the host's own handles until LuaBoxGc runs.
  new (lua_newuserdatauv(L, sizeof(LuaBox), 0)) LuaBox{callable ? LuaBox::kCallable : LuaBox::kObject, std::move(object)};
  // Swaps the box and its metatable, since lua_setmetatable takes the metatable from the top of
  // the stack.
  lua_rotate(L, -2, 1);
  lua_setmetatable(L, -2);
  lua_pushvalue(L, -1);
  // The stack is cache, box, box copy: the store consumes the copy, and removing the cache then
  // leaves just the box.
  lua_rawsetp(L, -3, key);
  lua_remove(L, -2);
}

void Push(lua_State* L, const Value& value, int depth);

void PushList(lua_State* L, const ValueList& list, int depth) {
  if (depth > kMaxDepth) TooDeep();
  Room(L, 3);
  lua_createtable(L, static_cast<int>(list.size()), 0);
  lua_Integer index = 0;
  for (const Value& item : list) {
    // The item lands above the table, which is why the table is at -2 when the item is stored. A
    // none item stores nil and leaves a hole: {5, none, 7} sets only t[1] and t[3].
    Push(L, item, depth + 1);
    lua_rawseti(L, -2, ++index);
  }
}

void PushDict(lua_State* L, const ValueDict& dict, int depth) {
  if (depth > kMaxDepth) TooDeep();
  Room(L, 4);
  lua_createtable(L, 0, static_cast<int>(dict.Size()));
  for (const auto& [key, item] : dict) {
    switch (key.kind()) {
      case DictKey::Kind::Integer: lua_pushinteger(L, key.integer()); break;
      case DictKey::Kind::Number: lua_pushnumber(L, key.number()); break;
      case DictKey::Kind::Flag: lua_pushboolean(L, key.flag()); break;
      case DictKey::Kind::Text: lua_pushlstring(L, key.text().data(), key.text().size()); break;
    }
    // The key is already on the stack and the value must follow it, since lua_rawset takes both
    // from the top. A none value therefore creates no entry.
    Push(L, item, depth + 1);
    lua_rawset(L, -3);
  }
}

void PushObjectValue(lua_State* L, const Value& value) {
  auto object = value.AsObject();
  if (!object) {
    lua_pushnil(L);
    return;
  }
  // A table handle is unwrapped so the script gets its own table back, not a box around it. When
  // the handle cannot push its table, nil takes its place, so one value is pushed on either path.
  if (object->ClassName() == LuaTable::kClassName) {
    auto* table = dynamic_cast<const LuaTable*>(object.get());
    if (!table || !table->Push(L)) lua_pushnil(L);
    return;
  }
  PushBoxed(L, std::move(object), false);
}

void PushCallable(lua_State* L, const Value& value) {
  auto callable = value.AsCallable();
  if (callable->ClassName() == LuaFunction::kClassName) {
    auto* function = dynamic_cast<const LuaFunction*>(callable.get());
    // Unlike a table handle, a function handle that cannot push falls through and crosses as a
    // boxed callable.
    if (function && function->Push(L)) return;
  }
  PushBoxed(L, std::static_pointer_cast<HostObject>(callable), true);
}

// Everything but the common scalars, which Push handles itself.
void PushOther(lua_State* L, const Value& value, int depth) {
  using T = Value::Type;
  switch (value.type()) {
    case T::None: lua_pushnil(L); return;
    case T::Bool: lua_pushboolean(L, value.AsBool()); return;
    case T::UInt64: {
      // AsInt hands the value over as signed, and the cast back restores the unsigned one.
      const auto u = static_cast<std::uint64_t>(value.AsInt());
      // INT64_MAX still crosses as an integer, while 2^63 and above go as floats and may round:
      // 2^64 - 1 arrives as 2^64.
      if (u > static_cast<std::uint64_t>(INT64_MAX)) {
        lua_pushnumber(L, static_cast<lua_Number>(u));
      } else {
        lua_pushinteger(L, static_cast<lua_Integer>(u));
      }
      return;
    }
    case T::Float:
    case T::Double:
    case T::Date: lua_pushnumber(L, value.AsDouble()); return;
    case T::Text: {
      const std::string& text = value.AsText();
      lua_pushlstring(L, text.data(), text.size());
      return;
    }
    case T::Bytes: {
      auto bytes = value.AsBytes();
      lua_pushlstring(L, reinterpret_cast<const char*>(bytes->data()), bytes->size());
      return;
    }
    // A weak link closes a cycle: a copy cannot hold it, and gets nil there.
    case T::List:
      if (value.IsWeak()) {
        lua_pushnil(L);
      } else {
        PushList(L, *value.AsList(), depth);
      }
      return;
    case T::Dict:
      if (value.IsWeak()) {
        lua_pushnil(L);
      } else {
        PushDict(L, *value.AsDict(), depth);
      }
      return;
    case T::Object: PushObjectValue(L, value); return;
    case T::Callable: PushCallable(L, value); return;
    default: lua_pushinteger(L, value.AsInt()); return;  // the signed integer kinds
  }
}

inline void Push(lua_State* L, const Value& value, int depth) {
  if (!LuaPushNumber(L, value)) PushOther(L, value, depth);
}

// ---- Lua -> host ----

Value ToValue(lua_State* L, int index, LuaTables tables, int depth, Budget* budget);

DictKey KeyAt(lua_State* L, int index) {
  // Switching on the actual type keeps lua_tolstring away from number keys. It would turn the key
  // on the stack into a string, and the caller's next lua_next would lose its place in the table.
  switch (lua_type(L, index)) {
    case LUA_TSTRING: {
      std::size_t length = 0;
      const char* text = lua_tolstring(L, index, &length);
      return DictKey(std::string_view(text, length));
    }
    case LUA_TNUMBER:
      // Lua keeps a whole float key as the integer, so a float key is never whole.
      if (lua_isinteger(L, index)) return DictKey::Integer(lua_tointeger(L, index));
      return DictKey::Number(lua_tonumber(L, index));
    case LUA_TBOOLEAN: return DictKey::Flag(lua_toboolean(L, index) != 0);
    default:
      throw ScriptError(std::string("a table key of type ") + lua_typename(L, lua_type(L, index)) +
                        " cannot cross to the host");
  }
}

// A copy of the table: a list when its keys are exactly 1..n, else a
// dictionary whose keys keep their kinds (so a sparse array keeps its holes).
Value TableToValue(lua_State* L, int index, int depth, Budget& budget) {
  if (depth > kMaxDepth) TooDeep();
  Room(L, 4);
  // Callers pass -1 for nested tables, and the traversal pushes keys and values on top, so a
  // relative index would soon point at something else.
  index = lua_absindex(L, index);
  // The raw length ignores __len. With holes in the table it may be any border, so it is only a
  // candidate for n until the keys have been checked.
  const lua_Unsigned length = lua_rawlen(L, index);
  if (length == 0) {
    // t[1] is nil: a dictionary unless the table is empty, read in one pass.
    ValueDict dict;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
      budget.Charge();
      DictKey key = KeyAt(L, -2);
      dict.Set(std::move(key), ToValue(L, -1, LuaTables::Copy, depth + 1, &budget));
      // Drops the value but keeps the key, which lua_next needs to find the following entry.
      lua_pop(L, 1);
    }
    // An empty table has no keys to tell list from dictionary, and is taken as a list.
    return dict.Empty() ? Value(ValueList{}) : Value(std::move(dict));
  }
  std::size_t count = 0;
  bool sequence = true;
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    // This counting pass charges every entry before anything is copied, so a table that is too
    // large fails early, and the passes below do not charge again.
    budget.Charge();
    ++count;
    if (sequence) {
      // A key that is not an integer becomes 0, which fails the range test below.
      const lua_Integer key = lua_isinteger(L, -2) ? lua_tointeger(L, -2) : 0;
      sequence = key >= 1 && static_cast<lua_Unsigned>(key) <= length;
    }
    lua_pop(L, 1);
  }
  // Keys are distinct, so n integer keys that all lie in 1..n must be exactly 1..n. {10, 20, 30}
  // has length 3 and count 3 and becomes a list; {10, 20, x = 1} fails on the key "x" and becomes
  // a dictionary with three entries.
  if (sequence && count == length) {
    ValueList list;
    list.reserve(count);
    for (lua_Unsigned i = 1; i <= length; ++i) {
      lua_rawgeti(L, index, static_cast<lua_Integer>(i));
      list.push_back(ToValue(L, -1, LuaTables::Copy, depth + 1, &budget));
      lua_pop(L, 1);
    }
    return Value(std::move(list));
  }
  ValueDict dict;
  dict.Reserve(count);
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    DictKey key = KeyAt(L, -2);
    dict.Set(std::move(key), ToValue(L, -1, LuaTables::Copy, depth + 1, &budget));
    lua_pop(L, 1);
  }
  return Value(std::move(dict));
}

[[noreturn]] void CannotCross(lua_State* L, int type) {
  throw ScriptError(std::string("a value of type ") + lua_typename(L, type) + " cannot cross to the host");
}

// A null budget means the value is not inside a copied table. There, a foreign userdata or a
// coroutine quietly becomes none; inside a copy it throws, so that no entry is lost unnoticed.
Value OtherToValue(lua_State* L, int index, int type, LuaTables tables, int depth, Budget* budget) {
  switch (type) {
    case LUA_TBOOLEAN: return Value(lua_toboolean(L, index) != 0);
    case LUA_TNUMBER:
      if (lua_isinteger(L, index)) return Value(static_cast<long long>(lua_tointeger(L, index)));
      return Value(static_cast<double>(lua_tonumber(L, index)));
    case LUA_TSTRING: return StringAt(L, index);
    case LUA_TTABLE: {
      if (tables == LuaTables::Reference) return Value(LuaTable::FromStack(L, index));
      if (budget) return TableToValue(L, index, depth, *budget);
      // The outermost table of a copy starts the budget that its nested tables then share.
      Budget fresh;
      return TableToValue(L, index, depth, fresh);
    }
    case LUA_TFUNCTION: return Value(std::shared_ptr<Callable>(LuaFunction::FromStack(L, index)));
    case LUA_TUSERDATA: {
      LuaBox* box = LuaToBox(L, index);
      if (!box) {
        if (budget) CannotCross(L, type);  // inside a copied table: a foreign userdata has no host form
        return {};
      }
      // The magic makes this cast valid: PushCallable is where boxes are marked callable, and it
      // starts from a Callable.
      if (box->magic == LuaBox::kCallable) return Value(std::static_pointer_cast<Callable>(box->object));
      return box->object->IsAlive() ? Value(box->object) : Value();
    }
    case LUA_TNIL:
    case LUA_TNONE: return {};
    default:
      if (budget) CannotCross(L, type);
      return {};
  }
}

inline Value ToValue(lua_State* L, int index, LuaTables tables, int depth, Budget* budget) {
  const int type = lua_type(L, index);
  if (type == LUA_TNUMBER) {
    if (lua_isinteger(L, index)) return Value(static_cast<long long>(lua_tointeger(L, index)));
    return Value(static_cast<double>(lua_tonumber(L, index)));
  }
  return OtherToValue(L, index, type, tables, depth, budget);
}

// Lua's own form of an argument error ("bad argument #2 to 'Name' (...)"),
// counting as the script wrote the call (obj:Name(x) makes x #1).
[[noreturn]] void BadArgument(lua_State* L, int index, const std::string& why) {
  std::string text = "bad argument #";
  lua_Debug ar;
  const char* name = nullptr;
  // Level 0 is the function now running, the one whose argument is bad. For obj:Name(x) the value
  // x sits at index 2 and is reported as #1; the test index > 1 keeps the object itself from
  // becoming #0.
  if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "n", &ar)) {
    if (ar.namewhat && std::string_view(ar.namewhat) == "method" && index > 1) --index;
    name = ar.name;
  }
  text += std::to_string(index);
  if (name) text += std::string(" to '") + name + "'";
  throw ScriptError(text + " (" + why + ")");
}

// The argument at index copied for a list or dictionary parameter.
Value CopiedArgument(lua_State* L, int index) {
  // Errors from deep inside a copy do not know which argument they belong to, so their text is
  // wrapped with its number here.
  try {
    return LuaToValue(L, index, LuaTables::Copy);
  } catch (const ScriptError& e) {
    BadArgument(L, index, e.what());
  }
}

}  // namespace

LuaBox* LuaToBox(lua_State* L, int index) {
  // The size is compared before the magic is read, so a smaller userdata from another library is
  // never read past its end.
  if (lua_type(L, index) != LUA_TUSERDATA || lua_rawlen(L, index) != sizeof(LuaBox)) return nullptr;
  auto* box = static_cast<LuaBox*>(lua_touserdata(L, index));
  return (box->magic == LuaBox::kObject || box->magic == LuaBox::kCallable) ? box : nullptr;
}

int LuaBoxGc(lua_State* L) {
  if (LuaBox* box = LuaToBox(L, 1)) {
    // Lua frees the block without running C++ destructors, so the shared reference has to be
    // released by hand.
    box->~LuaBox();
    box->magic = 0;
  }
  return 0;
}

void LuaPushOther(lua_State* L, const Value& value) { PushOther(L, value, 0); }

// Depth 0 and no budget mark the value as outermost.
Value LuaToValue(lua_State* L, int index, LuaTables tables) { return ToValue(L, index, tables, 0, nullptr); }

std::shared_ptr<HostObject> LuaToObject(lua_State* L, int index) {
  LuaBox* box = LuaToBox(L, index);
  // The kind of box is not tested, so a boxed callable is returned as well while it is alive.
  return box && box->object->IsAlive() ? box->object : nullptr;
}

void LuaPushObject(lua_State* L, const std::shared_ptr<HostObject>& object) { PushObjectValue(L, Value(object)); }

bool LuaPushKnownObject(lua_State* L, const HostObject& object) {
  if (!object.IsAlive()) return false;
  lua_rawgeti(L, LUA_REGISTRYINDEX, LuaCore::Of(L).objectCache);
  // The lookup needs the same address PushBoxed stored as the key. On a miss, both the result and
  // the cache table are popped.
  if (lua_rawgetp(L, -1, &object) == LUA_TUSERDATA) {
    lua_copy(L, -1, -2);  // over the cache table: cheaper than a rotation
    lua_pop(L, 1);
    return true;
  }
  lua_pop(L, 2);
  return false;
}

ArgShape LuaArgShape(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    case LUA_TBOOLEAN: return {ArgKind::Bool};
    case LUA_TNUMBER:
      if (lua_isinteger(L, index)) return {ArgKind::Integer};
      // 3.0 counts as IntegralFloat and 3.5 as Float, so overload choice can tell them apart.
      return {IsWhole(lua_tonumber(L, index)) ? ArgKind::IntegralFloat : ArgKind::Float};
    case LUA_TSTRING: return {ArgKind::Text};
    case LUA_TTABLE: return {ArgKind::Table};
    case LUA_TFUNCTION: return {ArgKind::Callable};
    case LUA_TUSERDATA: {
      LuaBox* box = LuaToBox(L, index);
      if (!box) return {ArgKind::Other};
      if (box->magic == LuaBox::kCallable) return {ArgKind::Callable};
      // The pointer is borrowed: it stays valid while the userdata keeps its box. A destroyed
      // object has the shape of nil, matching how OtherToValue reads it.
      return box->object->IsAlive() ? ArgShape{ArgKind::Object, box->object.get()} : ArgShape{ArgKind::None};
    }
    case LUA_TNONE:
    case LUA_TNIL: return {ArgKind::None};
    default: return {ArgKind::Other};
  }
}

Value LuaToArgument(lua_State* L, int index, const ParamSpec& param) {
  const int type = lua_type(L, index);
  // LUA_TNONE is -1 and LUA_TNIL is 0, so this covers both a missing argument and an explicit nil.
  if (param.nullable && type <= LUA_TNIL) return {};
  switch (param.kind) {
    // Lua's truth rule applies: only nil and false are false, so 0 and an empty string give true.
    case ParamKind::Bool: return Value(lua_toboolean(L, index) != 0);
    case ParamKind::Integer:
      if (lua_isinteger(L, index)) return Value(static_cast<long long>(lua_tointeger(L, index)));
      // The cast drops any fraction towards zero, so 3.0 gives 3.
      return Value(static_cast<long long>(lua_tonumber(L, index)));
    case ParamKind::Number: return Value(static_cast<double>(lua_tonumber(L, index)));
    case ParamKind::Text:
      // A number given for a text takes the host's one rule of number texts
      // (2.0 is "2", 1e15 "1E+15"), not Lua's own.
      if (type == LUA_TNUMBER) return CoerceArgument(param, ToValue(L, index, LuaTables::Reference, 0, nullptr));
      return type == LUA_TSTRING ? StringAt(L, index) : Value();
    case ParamKind::Bytes: {
      if (type != LUA_TSTRING) return {};
      std::size_t length = 0;
      const auto* data = reinterpret_cast<const std::uint8_t*>(lua_tolstring(L, index, &length));
      return Value::FromBytes(ByteVector(data, data + length));
    }
    case ParamKind::ScriptTable:
      if (type == LUA_TTABLE) return Value(LuaTable::FromStack(L, index));
      return LuaToValue(L, index);
    case ParamKind::List: {
      Value value = CopiedArgument(L, index);
      // TableToValue yields a dictionary as soon as the keys are not exactly 1..n, so sparse
      // arrays are refused here too.
      if (value.IsDict() && !value.AsDict()->Empty()) {
        BadArgument(L, index, "a list is expected, got a table with other keys than 1..n");
      }
      return value.IsDict() ? Value(ValueList{}) : value;
    }
    case ParamKind::Dict: return CoerceArgument(param, CopiedArgument(L, index));
    default: return LuaToValue(L, index);
  }
}

}  // namespace platform
