/*
 * Turns the classes of a registry into Lua tables and metatables, and carries calls and property
 * access from scripts to host code. Install builds four tables per class (members, statics, object
 * metatable, class table) and keeps the last two in the Lua registry. Their closures hold bare
 * pointers to MethodInfo, PropertyInfo or ClassInfo records as upvalues. A call reads that
 * upvalue, checks its receiver if it has one, and goes through CallOverloads to a typed entry or
 * to a call with converted Values. Failures found here are thrown as ScriptError, which is why the
 * function bodies are registered through LuaSafe. LuaInstallBinding has to run before objects of
 * unregistered classes can get a metatable.
 */
#include "platform/lua/LuaClassBinding.h"

#include <lua.hpp>

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/lua/LuaCore.h"
#include "platform/lua/LuaSafe.h"
#include "platform/lua/LuaValue.h"
#include "platform/runtime/OverloadRule.h"

namespace platform {

namespace {

// The arguments of one call, built in place: a handful inline, more on the heap.
template <class T, std::size_t N>
class SmallVector {
 public:
  // The capacity decides once where the elements live: with N = 8, eight go inline and nine go to
  // the heap. The choice is never revisited, so callers must pass a capacity that covers every
  // later Emplace.
  explicit SmallVector(std::size_t capacity) : inline_(capacity <= N) {
    if (!inline_) heap_.reserve(capacity);
  }
  // Only inline elements need destroying by hand; those on the heap belong to the vector.
  ~SmallVector() {
    if (inline_) std::destroy_n(data(), size_);
  }
  // A copy would duplicate the raw bytes of storage_ without running T's copy constructor, so
  // copying is ruled out.
  SmallVector(const SmallVector&) = delete;
  SmallVector& operator=(const SmallVector&) = delete;

  template <class... A>
  void Emplace(A&&... a) {
    if (inline_) {
      // Nothing checks for room here: an inline element beyond N would be built past the end of
      // storage_.
      new (data() + size_) T(std::forward<A>(a)...);
      ++size_;
    } else {
      heap_.emplace_back(std::forward<A>(a)...);
    }
  }
  // The view points into this object and must not outlive it.
  std::span<const T> span() const { return inline_ ? std::span<const T>(data(), size_) : std::span<const T>(heap_); }

 private:
  // The elements are made by placement new inside a byte array, so the pointer is laundered before
  // it is used as a T*.
  T* data() { return std::launder(reinterpret_cast<T*>(storage_)); }
  const T* data() const { return std::launder(reinterpret_cast<const T*>(storage_)); }

  alignas(T) std::byte storage_[N * sizeof(T)];
  std::vector<T> heap_;
  // Counts inline elements only; it stays 0 when the heap is used.
  std::size_t size_ = 0;
  bool inline_;
};

// The cast is unchecked: T must be the type whose address was given to PushClosure for this
// function.
template <class T>
const T* Upvalue(lua_State* L, int index) {
  return static_cast<const T*>(lua_touserdata(L, lua_upvalueindex(index)));
}

std::string KeyName(lua_State* L, int index) {
  // The type is tested first because lua_tolstring would turn a number into a string in place.
  // Keys of other types are shown by type, so a boolean key gives "(boolean)".
  if (lua_type(L, index) == LUA_TSTRING) {
    std::size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return std::string(text, length);
  }
  return std::string("(") + luaL_typename(L, index) + ")";
}

std::size_t ArgumentCount(lua_State* L, int first) {
  const int top = lua_gettop(L);
  // With first = 2, a top of 3 gives 2 arguments. A top of 1 gives 0, where the plain subtraction
  // would go wrong for smaller tops once cast to an unsigned type.
  return top >= first ? static_cast<std::size_t>(top - first + 1) : 0;
}

// Describes the arguments again from the stack, since the fast path in CallOverloads reaches this
// point without having built any shapes.
[[noreturn]] void ThrowNoOverload(lua_State* L, const std::string& name, std::span<const Overload> overloads, int first) {
  const std::size_t count = ArgumentCount(L, first);
  std::vector<ArgShape> shapes;
  shapes.reserve(count);
  for (std::size_t i = 0; i < count; ++i) shapes.push_back(LuaArgShape(L, first + static_cast<int>(i)));
  throw ScriptError(NoOverloadMessage(name, overloads, shapes));
}

// Puts the member's name in front of the host's message, so a script error tells which call
// failed. Exceptions not derived from std::exception pass through unchanged.
Value Invoke(const std::string& name, const Overload& overload, std::span<const Value> args) {
  try {
    return overload.invoke(args);
  } catch (const std::exception& e) {
    throw ScriptError(name + ": " + e.what());
  }
}

// The typed entry's view of the call's arguments: the stack from `first` on.
class StackArgs final : public CallArgs {
 public:
  StackArgs(lua_State* L, int first, std::size_t count) : L_(L), first_(first), count_(count) {}

  std::size_t Count() const override { return count_; }
  // The type test keeps out numeric strings, which lua_tointegerx would accept. So 3 and 3.0 both
  // read as 3, while 3.5 and "3" are refused.
  bool Integer(std::size_t i, std::int64_t& out) override {
    if (lua_type(L_, Index(i)) != LUA_TNUMBER) return false;
    int exact = 0;
    out = lua_tointegerx(L_, Index(i), &exact);  // integers and whole floats
    return exact != 0;
  }
  bool Number(std::size_t i, double& out) override {
    if (lua_type(L_, Index(i)) != LUA_TNUMBER) return false;
    out = static_cast<double>(lua_tonumber(L_, Index(i)));
    return true;
  }
  // Only real booleans fit; Lua's truthiness is not applied, so nil or 0 is refused instead of
  // being read as false or true.
  bool Bool(std::size_t i, bool& out) override {
    if (lua_type(L_, Index(i)) != LUA_TBOOLEAN) return false;
    out = lua_toboolean(L_, Index(i)) != 0;
    return true;
  }
  // The view points at memory owned by Lua and holds only while the string stays on the stack.
  bool Text(std::size_t i, std::string_view& out) override {
    if (lua_type(L_, Index(i)) != LUA_TSTRING) return false;
    std::size_t length = 0;
    const char* text = lua_tolstring(L_, Index(i), &length);
    out = std::string_view(text, length);
    return true;
  }
  // For parameters handled as a Value: a negative MatchScore means the argument does not fit, and
  // nothing is converted in that case.
  bool Read(std::size_t i, const ParamSpec& param, Value& out) override {
    const int index = Index(i);
    if (MatchScore(param, LuaArgShape(L_, index)) < 0) return false;
    out = LuaToArgument(L_, index, param);
    return true;
  }

 private:
  // Argument numbers start at 0 and stack slots at first_, so with first_ = 2 argument 0 is slot
  // 2, just after a receiver.
  int Index(std::size_t i) const { return first_ + static_cast<int>(i); }
  lua_State* L_;
  int first_;
  std::size_t count_;
};

// Where the typed entry's result goes: pushed onto the stack.
class StackResult final : public CallResult {
 public:
  explicit StackResult(lua_State* L) : L_(L) {}
  void Bool(bool value) override { lua_pushboolean(L_, value); }
  void Integer(std::int64_t value) override { lua_pushinteger(L_, value); }
  void Number(double value) override { lua_pushnumber(L_, value); }
  void Text(std::string_view value) override { lua_pushlstring(L_, value.data(), value.size()); }
  void Put(const Value& value) override { LuaPush(L_, value); }

 private:
  lua_State* L_;
};

// Calls an overload through its typed entry; false when an argument does not fit.
bool CallTyped(lua_State* L, const std::string& name, const Overload& overload, int first, std::size_t count,
               const std::shared_ptr<HostObject>* receiver) {
  StackArgs args(L, first, count);
  StackResult result(L);
  return overload.typed(name, receiver, args, result);
}

// Returns the number of values pushed, which the C functions hand on to Lua as their result count.
int PushResult(lua_State* L, const Overload& overload, const Value& result) {
  if (!overload.returnsValue) return 0;
  LuaPush(L, result);
  return 1;
}

// Chooses the overload for the arguments from `first` on, converts them for
// it and calls it; the result is pushed unless the overload has none.
[[gnu::noinline]] int CallChosenOverload(lua_State* L, const std::string& name, std::span<const Overload> overloads,
                                         int first, const std::shared_ptr<HostObject>* receiver) {
  const std::size_t count = ArgumentCount(L, first);
  // The receiver takes one place ahead of the script's arguments. For obj:Move(1, 2) the stack top
  // is 3 and first is 2, so count is 2 and total is 3.
  const std::size_t total = count + (receiver ? 1 : 0);
  SmallVector<ArgShape, 8> shapes(count);
  // Shapes are gathered before anything is converted, because the conversion depends on the
  // parameters of the overload they select.
  for (std::size_t i = 0; i < count; ++i) shapes.Emplace(LuaArgShape(L, first + static_cast<int>(i)));
  const Overload* chosen = ChooseOverload(overloads, shapes.span());
  if (!chosen) throw ScriptError(NoOverloadMessage(name, overloads, shapes.span()));
  if (chosen->typed) {
    // A match by shape can still be refused by the typed entry when it reads the actual values;
    // that is reported in the same way as finding no overload.
    if (!CallTyped(L, name, *chosen, first, count, receiver)) throw ScriptError(NoOverloadMessage(name, overloads, shapes.span()));
    return chosen->returnsValue ? 1 : 0;
  }
  SmallVector<Value, 8> args(total);
  // The receiver must be added first: an instance overload's invoke finds it at args[0], with the
  // script's arguments from args[1] on.
  if (receiver) args.Emplace(*receiver);
  for (std::size_t i = 0; i < count; ++i) {
    const int index = first + static_cast<int>(i);
    // A variadic overload takes its arguments by their Lua type alone, since params need not have
    // an entry for each of them.
    args.Emplace(chosen->variadic ? LuaToValue(L, index) : LuaToArgument(L, index, chosen->params[i]));
  }
  return PushResult(L, *chosen, Invoke(name, *chosen, args.span()));
}

// The usual member, one typed overload, goes straight to it; anything else
// chooses first.
inline int CallOverloads(lua_State* L, const std::string& name, std::span<const Overload> overloads, int first,
                         const std::shared_ptr<HostObject>* receiver) {
  // Choosing is skipped only when there is a single overload and it has a typed entry. An empty
  // list also takes the slow path, so front() is never called on it.
  if (overloads.size() != 1 || !overloads.front().typed) return CallChosenOverload(L, name, overloads, first, receiver);
  const Overload& only = overloads.front();
  const std::size_t count = ArgumentCount(L, first);
  // The count is compared before the call, so the typed entry runs only with as many arguments as
  // it has parameters.
  if (only.params.size() != count || !CallTyped(L, name, only, first, count, receiver)) {
    ThrowNoOverload(L, name, overloads, first);
  }
  return only.returnsValue ? 1 : 0;
}

// A property's value written from the stack: the typed setter when the
// value reads as its parameter, else through the Value setter.
void SetProperty(lua_State* L, const PropertyInfo& property, const std::shared_ptr<HostObject>* self, int valueIndex) {
  if (property.readOnly()) throw ScriptError("property '" + property.qualifiedName + "' is read-only");
  const ArgShape shape = LuaArgShape(L, valueIndex);
  // The type is checked ahead of both setters, so a wrong type gives one message that names the
  // expected and the actual kind.
  if (MatchScore(property.type, shape) < 0) {
    throw ScriptError("bad value for '" + property.qualifiedName + "' (" + std::string(ParamKindName(property.type.kind)) +
                      " expected, got " + std::string(ArgKindName(shape.kind)) + ")");
  }
  if (property.typedSet) {
    // A view of exactly one argument that starts at the value itself, so the setter reads it as
    // argument 0 wherever it sits on the stack.
    StackArgs args(L, valueIndex, 1);
    StackResult unused(L);
    if (property.typedSet(property.qualifiedName, self, args, unused)) return;
  }
  try {
    // Reached when there is no typed setter or it declined the value. A static property has no
    // object, so an empty Value stands in the receiver's place.
    property.set(self ? Value(*self) : Value(), LuaToArgument(L, valueIndex, property.type));
  } catch (const std::exception& e) {
    throw ScriptError(property.qualifiedName + ": " + e.what());
  }
}

void PushPropertyValue(lua_State* L, const PropertyInfo& property, const std::shared_ptr<HostObject>* self) {
  if (property.typedGet) {
    // A getter takes no arguments, so the view starts one slot above the top and has a count of 0.
    StackArgs none(L, lua_gettop(L) + 1, 0);
    StackResult result(L);
    property.typedGet(property.qualifiedName, self, none, result);
    return;
  }
  Value value;
  try {
    value = property.get(self ? Value(*self) : Value());
  } catch (const std::exception& e) {
    throw ScriptError(property.qualifiedName + ": " + e.what());
  }
  LuaPush(L, value);
}

// ---- C functions (run through LuaSafe) ----

// upvalue 1: the MethodInfo
int StaticMethod(lua_State* L) {
  const auto* method = Upvalue<MethodInfo>(L, 1);
  return CallOverloads(L, method->qualifiedName, method->overloads, 1, nullptr);
}

// upvalue 1: the MethodInfo; argument 1: the receiver
int InstanceMethod(lua_State* L) {
  const auto* method = Upvalue<MethodInfo>(L, 1);
  LuaBox* box = LuaToBox(L, 1);
  // Covers obj.Method() written with a dot, where slot 1 is missing or holds the first real
  // argument instead of the object.
  if (!box || box->magic != LuaBox::kObject) {
    throw ScriptError("'" + method->qualifiedName + "' needs the object it is called on (call it with ':')");
  }
  // A box can outlive the host object's usable life, so liveness is tested on every call, before
  // overloads are considered.
  if (!box->object->IsAlive()) throw ScriptError("'" + method->qualifiedName + "' called on a destroyed object");
  const std::shared_ptr<HostObject> receiver = box->object;  // the call may let go of the box
  return CallOverloads(L, method->qualifiedName, method->overloads, 2, &receiver);
}

// upvalue 1: the ClassInfo
int ConstructNew(lua_State* L) {
  const auto* info = Upvalue<ClassInfo>(L, 1);
  // A plain Class.New(a, b) passes no table, so the arguments start at slot 1. ConstructCall
  // starts at 2, because Lua passes the called table first.
  return CallOverloads(L, info->fullName, info->constructors, 1, nullptr);
}
int ConstructCall(lua_State* L) {  // argument 1 is the class table
  const auto* info = Upvalue<ClassInfo>(L, 1);
  return CallOverloads(L, info->fullName, info->constructors, 2, nullptr);
}

// upvalue 1: the members table (name -> method closure or PropertyInfo)
int ObjectIndex(lua_State* L) {
  LuaBox* box = LuaToBox(L, 1);
  if (!box || !box->object->IsAlive()) {
    lua_pushnil(L);
    return 1;
  }
  lua_pushvalue(L, 2);
  // The type of the entry tells the kinds apart: light userdata is a property that must be read
  // now, a function is a method, and nil is an unknown name. The last two are already on top and
  // are returned as they are.
  if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TLIGHTUSERDATA) return 1;
  const auto* property = static_cast<const PropertyInfo*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  const std::shared_ptr<HostObject> self = box->object;  // the getter may let go of the box
  PushPropertyValue(L, *property, &self);
  return 1;
}

int ObjectNewIndex(lua_State* L) {
  LuaBox* box = LuaToBox(L, 1);
  if (!box || !box->object->IsAlive()) throw ScriptError("cannot set '" + KeyName(L, 2) + "': the object is destroyed");
  lua_pushvalue(L, 2);
  const int type = lua_rawget(L, lua_upvalueindex(1));
  // For a method or a missing name this pointer is null; it is used only after the type test
  // below.
  const auto* property = static_cast<const PropertyInfo*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  const std::string className(box->object->ClassName());
  if (type == LUA_TLIGHTUSERDATA) {
    const std::shared_ptr<HostObject> self = box->object;  // the setter may let go of the box
    SetProperty(L, *property, &self, 3);
    return 0;
  }
  // Methods and unknown names get different messages. Both lookups are raw on the flattened
  // members table, so inherited methods are recognised too.
  if (type == LUA_TFUNCTION) throw ScriptError("cannot assign to method '" + className + "." + KeyName(L, 2) + "'");
  throw ScriptError("'" + className + "' has no member '" + KeyName(L, 2) + "'");
}

int ObjectToString(lua_State* L) {
  LuaBox* box = LuaToBox(L, 1);
  if (!box || !box->object->IsAlive()) {
    lua_pushliteral(L, "null");
    return 1;
  }
  const std::string text = box->object->ToString();
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

// obj:ToString(), which every object answers (its text form) unless its class declares its own.
int ObjectToStringMethod(lua_State* L) {
  LuaBox* box = LuaToBox(L, 1);
  if (!box || box->magic != LuaBox::kObject) throw ScriptError("'ToString' needs the object it is called on (call it with ':')");
  if (!box->object->IsAlive()) throw ScriptError("'ToString' called on a destroyed object");
  // The checks above make misuse an error here, whereas a bare tostring(obj) on a destroyed object
  // gives "null".
  return ObjectToString(L);
}

// upvalue 1: the MethodInfo of a unary operator, which Lua calls with its operand twice.
int UnaryOperator(lua_State* L) {
  const auto* method = Upvalue<MethodInfo>(L, 1);
  lua_pushvalue(L, 1);  // the operand alone, above the pair
  // With the operand pushed again, the stack is [a, a, a] and operand is 3, so ArgumentCount
  // yields 1 and a one-parameter overload fits. Starting at 1 would offer three arguments.
  const int operand = lua_gettop(L);
  if (CallOverloads(L, method->qualifiedName, method->overloads, operand, nullptr) == 0) {
    lua_pop(L, 1);
    return 0;
  }
  // Moves the result down into the slot of the copied operand, which leaves it on top to be
  // returned.
  lua_replace(L, operand);
  return 1;
}

// upvalues 1: statics (name -> PropertyInfo), 2: members
int ClassIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  // Lua calls this only for keys absent from the class table itself, so static methods and
  // enumeration values never get here. Static properties are kept out of that table so that each
  // read reaches the getter.
  if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TLIGHTUSERDATA) {
    const auto* property = static_cast<const PropertyInfo*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    PushPropertyValue(L, *property, nullptr);
    return 1;
  }
  lua_pop(L, 1);
  lua_pushvalue(L, 2);
  // Only methods are handed out through the class. An instance property has no object to read from
  // here, so its name reads as nil.
  if (lua_rawget(L, lua_upvalueindex(2)) != LUA_TFUNCTION) {
    lua_pop(L, 1);
    lua_pushnil(L);
  }
  return 1;
}

// upvalues 1: statics, 2: members, 3: the ClassInfo
int ClassNewIndex(lua_State* L) {
  const auto* info = Upvalue<ClassInfo>(L, 3);
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TLIGHTUSERDATA) {
    const auto* property = static_cast<const PropertyInfo*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    SetProperty(L, *property, nullptr, 3);
    return 0;
  }
  lua_pop(L, 1);
  lua_pushvalue(L, 2);
  const int instanceMember = lua_rawget(L, lua_upvalueindex(2));
  lua_pop(L, 1);
  // The key is looked up among the instance members only to pick the message: writing obj's
  // property through its class is told apart from a misspelt name.
  if (instanceMember != LUA_TNIL) {
    throw ScriptError("'" + info->fullName + "." + KeyName(L, 2) + "' is an instance member");
  }
  throw ScriptError("class '" + info->fullName + "' has no static member '" + KeyName(L, 2) + "'");
}

// A host callable in a userdata: box(...) calls it.
int CallableCall(lua_State* L) {
  LuaBox* box = LuaToBox(L, 1);
  // A box may hold an object or a callable. The static cast below is valid only for the callable
  // kind, so the tag is tested first.
  if (!box || box->magic != LuaBox::kCallable) throw ScriptError("not a host function");
  const auto callable = std::static_pointer_cast<Callable>(box->object);
  const int top = lua_gettop(L);
  Value result;
  {
    // Slot 1 is the callable itself, so a top of 3 means two arguments, taken from slots 2 and 3.
    SmallVector<Value, 8> args(static_cast<std::size_t>(top - 1));
    for (int i = 2; i <= top; ++i) args.Emplace(LuaToValue(L, i));
    // The result is kept outside the block, so the argument Values are gone before it is pushed.
    result = callable->Invoke(args.span());
  }
  LuaPush(L, result);
  return 1;
}

int CallableToString(lua_State* L) {
  lua_pushliteral(L, "host function");
  return 1;
}

int ClassLookupBody(lua_State* L) {
  std::size_t length = 0;
  const char* name = lua_type(L, 1) == LUA_TSTRING ? lua_tolstring(L, 1, &length) : nullptr;
  // LuaPushClassTable pushes nothing when it returns false, so nil is pushed in its place and
  // exactly one result is returned either way. A name that is not a string also gives nil.
  if (!name || !LuaPushClassTable(L, std::string_view(name, length))) lua_pushnil(L);
  return 1;
}

// ---- installing ----

bool HasRaw(lua_State* L, int table, const std::string& name) {
  // The table index must be absolute, here and in SetRaw: pushing the key shifts what a negative
  // index refers to. Access is raw, so metamethods never run.
  lua_pushlstring(L, name.data(), name.size());
  const bool present = lua_rawget(L, table) != LUA_TNIL;
  lua_pop(L, 1);
  return present;
}

void SetRaw(lua_State* L, int table, const std::string& name) {  // table[name] = the value on top
  lua_pushlstring(L, name.data(), name.size());
  // The value was pushed before its key, but lua_rawset wants the key below the value; the
  // rotation turns [value, key] into [key, value].
  lua_rotate(L, -2, 1);
  lua_rawset(L, table);
}

void PushClosure(lua_State* L, lua_CFunction function, const void* data) {
  // Light userdata is a bare address that Lua neither owns nor keeps alive. The registry's records
  // must stay where they are for as long as these closures can be called.
  lua_pushlightuserdata(L, const_cast<void*>(data));
  lua_pushcclosure(L, function, 1);
}

void SetName(lua_State* L, int meta, const std::string& name) {
  lua_pushlstring(L, name.data(), name.size());
  // Lua's auxiliary library shows __name as the type name in its error messages.
  lua_setfield(L, meta, "__name");
}

// Static methods under these names are the operators of the class's objects.
constexpr const char* kBinaryOperators[] = {"__add", "__sub", "__mul", "__div", "__mod", "__eq", "__lt", "__le", "__concat"};
constexpr const char* kUnaryOperators[] = {"__unm", "__len"};

bool IsOperator(const std::string& name, const char* const* first, const char* const* last) {
  return std::any_of(first, last, [&name](const char* op) { return name == op; });
}

// meta[op] for each operator the chain declares, a derived class's first.
void SetOperators(lua_State* L, int meta, const std::vector<const ClassInfo*>& chain) {
  for (const ClassInfo* c : chain) {
    for (const MethodInfo& method : c->methods) {
      // The chain runs from the class to its bases, so an operator already present came from a
      // more derived class and is kept.
      if (!method.isStatic || HasRaw(L, meta, method.name)) continue;
      if (IsOperator(method.name, std::begin(kBinaryOperators), std::end(kBinaryOperators))) {
        // Binary operators receive their two operands as ordinary arguments, so they share
        // StaticMethod. Unary ones need UnaryOperator to drop the repeated operand.
        PushClosure(L, &LuaSafe<&StaticMethod>, &method);
      } else if (IsOperator(method.name, std::begin(kUnaryOperators), std::end(kUnaryOperators))) {
        PushClosure(L, &LuaSafe<&UnaryOperator>, &method);
      } else {
        continue;
      }
      SetRaw(L, meta, method.name);
    }
  }
}

// [members] -> the object metatable on top
void PushObjectMetatable(lua_State* L, int members, const std::string& name) {
  // The members index must be absolute, because it is used again after more values are pushed.
  // Both closures share that one table, so reads and writes agree on which members exist.
  lua_createtable(L, 0, 5);
  const int meta = lua_gettop(L);
  SetName(L, meta, name);
  lua_pushvalue(L, members);
  lua_pushcclosure(L, &LuaSafe<&ObjectIndex>, 1);
  lua_setfield(L, meta, "__index");
  lua_pushvalue(L, members);
  lua_pushcclosure(L, &LuaSafe<&ObjectNewIndex>, 1);
  lua_setfield(L, meta, "__newindex");
  lua_pushcfunction(L, &LuaBoxGc);
  // Lua marks a userdata for finalization only if __gc is in the metatable at the moment it is
  // attached, so it is set here, before any object uses this table.
  lua_setfield(L, meta, "__gc");
  lua_pushcfunction(L, &LuaSafe<&ObjectToString>);
  lua_setfield(L, meta, "__tostring");
}

LuaBoundClass& Install(lua_State* L, LuaCore& core, const ClassInfo& info) {
  LuaStackCheck check(L);
  const std::vector<const ClassInfo*> chain = core.registry.Chain(info);

  // Instance members, flattened along the chain: the first found wins, so a
  // derived class's member hides its base's.
  lua_newtable(L);
  const int members = lua_gettop(L);
  lua_newtable(L);
  const int statics = lua_gettop(L);
  for (const ClassInfo* c : chain) {
    for (const MethodInfo& method : c->methods) {
      // Methods are entered before the properties of the same class, so a method wins over a
      // property of the same name.
      if (method.isStatic || HasRaw(L, members, method.name)) continue;
      PushClosure(L, &LuaSafe<&InstanceMethod>, &method);
      SetRaw(L, members, method.name);
    }
    for (const PropertyInfo& property : c->properties) {
      // Statics holds properties only; static methods go into the class table further down, where
      // Lua finds them without calling ClassIndex.
      const int table = property.isStatic ? statics : members;
      if (HasRaw(L, table, property.name)) continue;
      lua_pushlightuserdata(L, const_cast<PropertyInfo*>(&property));
      SetRaw(L, table, property.name);
    }
  }

  // Tested after the whole chain is flattened, so any instance member of this name, even one from
  // a base, takes precedence over the fallback.
  if (!HasRaw(L, members, "ToString")) {
    lua_pushcfunction(L, &LuaSafe<&ObjectToStringMethod>);
    SetRaw(L, members, "ToString");
  }

  PushObjectMetatable(L, members, info.fullName);
  SetOperators(L, lua_gettop(L), chain);

  lua_newtable(L);
  const int table = lua_gettop(L);
  for (const ClassInfo* c : chain) {
    for (const MethodInfo& method : c->methods) {
      if (!method.isStatic || HasRaw(L, table, method.name)) continue;
      PushClosure(L, &LuaSafe<&StaticMethod>, &method);
      SetRaw(L, table, method.name);
    }
  }
  // Enumeration values come from this class alone, not its bases. They are set without a HasRaw
  // test, so they replace a static method of the same name, as New does below.
  for (const auto& [name, value] : info.enumValues) {
    lua_pushinteger(L, value);
    SetRaw(L, table, name);
  }
  if (!info.constructors.empty()) {
    PushClosure(L, &LuaSafe<&ConstructNew>, &info);
    lua_setfield(L, table, "New");
  }

  lua_createtable(L, 0, 4);
  const int classMeta = lua_gettop(L);
  SetName(L, classMeta, info.fullName);
  // The push order fixes the upvalue numbers that ClassIndex and ClassNewIndex rely on: statics is
  // 1, members is 2, and the ClassInfo is 3.
  lua_pushvalue(L, statics);
  lua_pushvalue(L, members);
  lua_pushcclosure(L, &LuaSafe<&ClassIndex>, 2);
  lua_setfield(L, classMeta, "__index");
  lua_pushvalue(L, statics);
  lua_pushvalue(L, members);
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(&info));
  lua_pushcclosure(L, &LuaSafe<&ClassNewIndex>, 3);
  lua_setfield(L, classMeta, "__newindex");
  if (!info.constructors.empty()) {
    PushClosure(L, &LuaSafe<&ConstructCall>, &info);
    lua_setfield(L, classMeta, "__call");
  }
  // Attached only after the table is filled. The lua_setfield for New honours metamethods, and
  // with this metatable in place it would end in ClassNewIndex and its "no static member" error.
  lua_setmetatable(L, table);

  LuaBoundClass bound;
  bound.info = &info;
  // The stack is now [members, statics, object metatable, class table], and luaL_ref takes the top
  // value, so the two references must be made in this order.
  bound.classTable = luaL_ref(L, LUA_REGISTRYINDEX);  // pops the class table
  bound.metatable = luaL_ref(L, LUA_REGISTRYINDEX);  // pops the object metatable
  lua_pop(L, 2);                                      // statics, members
  return core.classes.insert_or_assign(info.fullName, bound).first->second;
}

// Reusing the existing entry keeps one class table and one metatable per class, so tables that
// scripts already hold stay the same ones.
LuaBoundClass& Ensure(lua_State* L, LuaCore& core, const ClassInfo& info) {
  auto it = core.classes.find(info.fullName);
  return it != core.classes.end() ? it->second : Install(L, core, info);
}

void Publish(lua_State* L, LuaBoundClass& bound) {
  LuaStackRestore restore(L);
  const std::string& name = bound.info->fullName;
  // For "A.B.C" the loop takes "A" (dot 1, start 2) and "B" (dot 3, start 4), and the rest, "C",
  // names the class table. A name without dots skips the loop and becomes a global.
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  std::size_t start = 0;
  for (std::size_t dot = name.find('.'); dot != std::string::npos; dot = name.find('.', start)) {
    const std::string segment = name.substr(start, dot - start);
    lua_pushlstring(L, segment.data(), segment.size());
    const int type = lua_rawget(L, -2);
    if (type == LUA_TNIL) {
      lua_pop(L, 1);
      lua_newtable(L);
      lua_pushvalue(L, -1);
      // The stack is [parent, new, new]; SetRaw stores the upper copy in the parent, and the other
      // stays as the next level to descend into.
      SetRaw(L, lua_absindex(L, -3), segment);
    } else if (type != LUA_TTABLE) {
      // No namespace table has been created when this throws: below a newly made table every
      // further segment is new as well, so a clash can only come earlier.
      throw ScriptError("cannot place class '" + name + "': '" + segment + "' is a " + luaL_typename(L, -1));
    }
    // Drops the parent, so one table, the current level, is on the stack at each turn.
    lua_remove(L, -2);
    start = dot + 1;
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, bound.classTable);
  SetRaw(L, lua_absindex(L, -2), name.substr(start));
  bound.published = true;
}

}  // namespace

void LuaInstallBinding(lua_State* L) {
  LuaStackCheck check(L);
  LuaCore& core = LuaCore::Of(L);
  // ObjectIndex and ObjectNewIndex run unchanged on the empty members table, so writes to such
  // objects fail as unknown members while tostring still works.
  lua_newtable(L);  // no members at all: every key reads as nil
  PushObjectMetatable(L, lua_gettop(L), "platform.HostObject");
  core.genericMetatable = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_pop(L, 1);

  // There is no __index here, so a script that indexes a host function gets Lua's own error.
  lua_createtable(L, 0, 4);
  SetName(L, lua_gettop(L), "platform.Callable");
  lua_pushcfunction(L, &LuaSafe<&CallableCall>);
  lua_setfield(L, -2, "__call");
  lua_pushcfunction(L, &LuaBoxGc);
  lua_setfield(L, -2, "__gc");
  lua_pushcfunction(L, &LuaSafe<&CallableToString>);
  lua_setfield(L, -2, "__tostring");
  core.callableMetatable = luaL_ref(L, LUA_REGISTRYINDEX);
}

bool LuaBindClass(lua_State* L, std::string_view fullName, bool publish) {
  LuaCore& core = LuaCore::Of(L);
  const ClassInfo* info = core.registry.Find(fullName);
  if (!info) return false;
  LuaBoundClass& bound = Ensure(L, core, *info);
  // A class installed earlier by a lookup keeps its tables and is only placed now. Once placed, it
  // is not placed again, so later changes to the globals are left alone.
  if (publish && !bound.published) Publish(L, bound);
  return true;
}

bool LuaPushClassTable(lua_State* L, std::string_view fullName) {
  LuaCore& core = LuaCore::Of(L);
  const ClassInfo* info = core.registry.Find(fullName);
  if (!info) return false;
  lua_rawgeti(L, LUA_REGISTRYINDEX, Ensure(L, core, *info).classTable);
  return true;
}

void LuaPushInstanceMetatable(lua_State* L, std::string_view className) {
  LuaCore& core = LuaCore::Of(L);
  // Remembers the reference by class name, which spares both the registry search and the search of
  // the installed classes on later pushes.
  if (auto it = core.metatableByName.find(className); it != core.metatableByName.end()) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, it->second);
    return;
  }
  if (const ClassInfo* info = core.registry.Find(className)) {
    const int meta = Ensure(L, core, *info).metatable;
    core.metatableByName.emplace(std::string(className), meta);
    lua_rawgeti(L, LUA_REGISTRYINDEX, meta);
    return;
  }
  // The fallback is not remembered under the name, so the registry is asked again next time.
  lua_rawgeti(L, LUA_REGISTRYINDEX, core.genericMetatable);
}

int LuaImportNamespace(lua_State* L, std::string_view ns) {
  LuaStackCheck check(L);
  LuaCore& core = LuaCore::Of(L);
  int count = 0;
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  const int globals = lua_gettop(L);
  for (const auto& [name, bound] : core.classes) {
    // Classes without a namespace are skipped because publishing has already made them globals
    // under their only name.
    if (!bound.published || bound.info->Namespace() != ns || ns.empty()) continue;
    lua_rawgeti(L, LUA_REGISTRYINDEX, bound.classTable);
    // Writes raw and without a test, so an existing global of the same short name is replaced.
    SetRaw(L, globals, std::string(bound.info->ShortName()));
    ++count;
  }
  lua_pop(L, 1);
  return count;
}

int LuaClassLookup(lua_State* L) { return LuaSafe<&ClassLookupBody>(L); }

}  // namespace platform
