#pragma once

// The one registry of host classes: every class the scripts, templates,
// AddComponent by name and messages by method name can reach, with its
// members as type-erased callables over platform::Value. Declarations are
// written with ClassBuilder (ClassBuilder.h); the overload rule lives in
// OverloadRule.h and the C++ conversions in ValueConvert.h.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/runtime/RegistryName.h"
#include "platform/runtime/TypedCall.h"
#include "platform/runtime/Value.h"

namespace platform {

// The engine's description of a component class (how to make and copy one);
// the registry only carries it, so AddComponent by name finds it here.
struct ComponentType;

// A hand-written entry of a static method for the scripts, reading its
// arguments off the script stack itself (the binding layer's calling
// convention): the number of results it pushed, or -1, having touched
// nothing, when the call's shape is not one it takes and the overloads are to
// choose. It may throw; the binding catches it at the edge.
struct ScriptState;
using ScriptEntry = int (*)(ScriptState* state);

// A script's misuse of a host member: no matching overload, a bad argument,
// a destroyed receiver, a write to a read-only property.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a parameter (or a property's value) accepts.
enum class ParamKind : std::uint8_t {
  Any,          // platform::Value: anything as it is, script tables held by reference
  Bool,
  Integer,      // integral and enum types
  Number,       // float, double
  Text,         // std::string, std::string_view
  Bytes,        // ByteVector
  List,         // ValueList, std::vector<T>
  Dict,         // ValueDict
  ScriptTable,  // a script table held by reference (the script binding's table handle)
  Object,       // a host object of a given class
  Callable,     // a host callable or a script function
};

struct ParamSpec {
  ParamKind kind = ParamKind::Any;
  // Object and ScriptTable parameters: whether a live object is of the parameter's class.
  bool (*accepts)(const HostObject&) = nullptr;
  // Takes none (a std::optional parameter). A text parameter that is not
  // nullable refuses nil: none is not the empty text.
  bool nullable = false;
};

// What an argument is, as overload choice sees it. Front-ends (the script
// binding, message dispatch) classify their arguments into these.
enum class ArgKind : std::uint8_t {
  None,           // nil, none, or a destroyed host object
  Bool,
  Integer,
  IntegralFloat,  // a float with an exact integer value
  Float,
  Text,
  Bytes,
  List,
  Dict,
  Table,  // a script table, not yet converted (or held by reference)
  Object,
  Callable,  // a host callable or a script function
  Other,
};

struct ArgShape {
  ArgKind kind = ArgKind::None;
  const HostObject* object = nullptr;  // for Object
};

using HostFunction = std::function<Value(std::span<const Value> args)>;

// One callable form of a method or constructor.
struct Overload {
  std::vector<ParamSpec> params;
  bool variadic = false;      // takes whatever it is given, as it comes (params unused)
  bool returnsValue = true;   // false: the caller sees no result at all
  HostFunction invoke;        // instance members get the receiver as args[0]
  // The same callable read and written in place by a front-end (TypedCall.h);
  // empty for variadic forms, which only have the Value entry.
  TypedInvoke typed;
};

struct MethodInfo {
  std::string name;
  std::string qualifiedName;  // "Vorno.Game.Player.Describe", filled in by Register
  bool isStatic = false;
  std::vector<Overload> overloads;
  ScriptEntry scriptEntry = nullptr;  // static methods only; tried before the overloads
};

struct PropertyInfo {
  enum class Kind : std::uint8_t { Field, Property };
  std::string name;
  std::string qualifiedName;
  bool isStatic = false;
  Kind kind = Kind::Property;
  ParamSpec type;
  std::function<Value(const Value& self)> get;  // statics get none as self
  std::function<void(const Value& self, const Value& value)> set;  // empty: read-only
  // The same read and written in place (TypedCall.h): the getter takes no
  // argument and gives the value, the setter takes the value as argument 0.
  TypedInvoke typedGet;
  TypedInvoke typedSet;
  bool readOnly() const { return !set; }
};

struct ClassInfo {
  std::string fullName;  // with its namespace, dotted: "Vorno.Game.Player"
  std::string baseName;  // empty when the class has no base the registry knows
  std::vector<Overload> constructors;
  std::vector<MethodInfo> methods;  // static and instance
  std::vector<PropertyInfo> properties;
  std::vector<std::pair<std::string, std::int64_t>> enumValues;
  std::vector<MethodInfo> messageHandlers;  // instance handlers of messages sent by method name
  // For classes whose instances answer messages by a lookup of their own (a
  // script behaviour asks its table): given the receiver as a Value, the
  // method name and the arguments, true when the instance had a receiver.
  std::function<bool(const Value& self, std::string_view method, std::span<const Value> args)> messageFallback;
  const ComponentType* component = nullptr;  // set for component classes
  // Known only because a component of the class was attached, not declared:
  // a later declaration takes its place.
  bool implicit = false;

  // This class's own members, not its bases'.
  const MethodInfo* FindMethod(std::string_view name, bool isStatic) const;
  const PropertyInfo* FindProperty(std::string_view name, bool isStatic) const;
  const MethodInfo* FindMessageHandler(std::string_view name) const;
  std::string_view ShortName() const;
  std::string_view Namespace() const;  // empty for a class without one
};

// Every host class by full name, in registration order. Classes register at
// start-up, on the main thread; the registry only grows.
class ClassRegistry {
 public:
  // The process-wide registry the host's classes declare themselves in.
  static ClassRegistry& Global();

  // Adds the class and fills in its members' qualified names. A second
  // registration under a known name is ignored (false): the first stands, so
  // a layer's registration may safely run again. A declaration replaces an
  // entry that only an attached component made.
  bool Register(ClassInfo info);
  // Makes a component class reachable by name once one of its components
  // exists, declared or not.
  void NoteComponent(std::string_view fullName, const ComponentType& type);
  const ClassInfo* Find(std::string_view fullName) const;
  const ClassInfo* BaseOf(const ClassInfo& info) const;
  std::span<const ClassInfo* const> Classes() const { return order_; }

  // Lookups along the base chain, a derived class's members first.
  const MethodInfo* FindMethod(const ClassInfo& info, std::string_view name, bool isStatic) const;
  const PropertyInfo* FindProperty(const ClassInfo& info, std::string_view name, bool isStatic) const;
  const MethodInfo* FindMessageHandler(std::string_view className, std::string_view method) const;
  // The class and its bases, derived first (a cycle or a chain deeper than 32 is cut).
  std::vector<const ClassInfo*> Chain(const ClassInfo& info) const;

  // Whether a class (and member, of the kind asked) is registered.
  bool Holds(const RegistryName& name) const;
  // Notes that `user` (a layer, a class) will look `name` up; Unresolved
  // reports it while nothing registers it.
  void Expect(const RegistryName& name, std::string_view user);
  // What start-up checks once every layer has registered: each expected name
  // that the registry does not hold, and each declared base class it does not
  // know, one line each ("LangPack.defaultLang, which model looks up").
  std::vector<std::string> Unresolved() const;

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::vector<std::unique_ptr<ClassInfo>> classes_;
  std::vector<const ClassInfo*> order_;
  std::unordered_map<std::string, ClassInfo*, NameHash, std::equal_to<>> byName_;
  struct Expected {
    std::string className;
    std::string member;
    RegistryName::Kind kind;
    std::string user;
  };
  std::vector<Expected> expected_;
};

}  // namespace platform
