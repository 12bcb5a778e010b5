/*
 * Binds a few small C++ types to names such as Test.Shape, so that tests can reach their
 * constructors, members and statics through a class registry. Declare fills the registry it is
 * given; Registry() does so once, on first use, and then hands out the same const object. Many
 * statics of Test.Tools return their argument or a fact about it, which shows what a value became
 * on its way into C++. Keep, KeepDict and Listen append to static vectors instead, so what one
 * test stores stays visible to later tests in the process until someone clears it.
 */
#pragma once

// A small tree of host classes declared the way the host's own classes are,
// in a registry of the tests' own.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/runtime/DelegateConvert.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/HeldTable.h"

namespace lua_test {

class Shape : public platform::HostObject {
 public:
  static constexpr std::string_view kClassName = "Test.Shape";
  std::string_view ClassName() const override { return kClassName; }

  explicit Shape(std::string name = "shape") : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int id() const { return 7; }
  virtual std::string Describe() const { return "shape " + name_; }

  // Each overload returns a different text, so the result tells which one ran: the integer 3 gives
  // "int 3", a double gives "double" whatever its value, and two integers give "two".
  std::string Scale(std::int64_t factor) const { return "int " + std::to_string(factor); }
  std::string Scale(double) const { return "double"; }
  std::string Scale(std::int64_t, std::int64_t) const { return "two"; }

  // All three take one argument, so the argument count cannot separate them as it does for the
  // last Scale; only the type of the value can.
  std::string Mix(std::string_view) const { return "text"; }
  std::string Mix(bool) const { return "bool"; }
  std::string Mix(const std::shared_ptr<Shape>&) const { return "shape"; }

  // Adds rather than assigns, so hits also shows repeated delivery: damage of 3 and then 4 leaves
  // 7.
  void OnHit(int damage) { hits += damage; }

  double weight = 1.5;
  int hits = 0;

 private:
  std::string name_;
};

class Circle : public Shape {
 public:
  static constexpr std::string_view kClassName = "Test.Geo.Circle";
  // The static name belongs to the type and the virtual one to the object, so a Circle held
  // through a Shape pointer still answers "Test.Geo.Circle". A derived class has to supply both.
  std::string_view ClassName() const override { return kClassName; }
  using Shape::Shape;
  std::string Describe() const override { return "circle " + name(); }
  double radius = 2;
};

enum class Color { Red = 1, Green = 2 };

// Static services for the tests: echoes, callbacks, failures.
struct Tools {
  using Listener = platform::Delegate<void(int)>;
  // The inline statics give every source file that includes this header the same counter and
  // vectors.
  static inline int counter = 0;
  static inline std::vector<platform::Value> kept;
  static inline std::vector<Listener> listeners;
};

// A host callable that adds its two arguments.
class Adder : public platform::Callable {
 public:
  std::string_view ClassName() const override { return "Test.Adder"; }
  platform::Value Invoke(std::span<const platform::Value> args) override {
    // Any count other than two gives -1 before args is indexed; 2 and 3 give 5.
    return platform::Value(static_cast<long long>(args.size() == 2 ? args[0].AsInt() + args[1].AsInt() : -1));
  }
};

inline void Declare(platform::ClassRegistry& registry) {
  using platform::ClassBuilder;
  using platform::Value;
  // The signatures of Scale and Mix are spelled out because &Shape::Scale alone names a whole
  // overload set, from which the compiler cannot pick a member. A new overload needs its own line
  // here.
  registry.Register(ClassBuilder<Shape>("Test.Shape")
                        .Constructor<>()
                        .Constructor<std::string>()
                        .Property("name", &Shape::name, &Shape::SetName)
                        .Property("id", &Shape::id)
                        .Field("weight", &Shape::weight)
                        .Method("Describe", &Shape::Describe)
                        .Method<std::string(std::int64_t) const>("Scale", &Shape::Scale)
                        .Method<std::string(double) const>("Scale", &Shape::Scale)
                        .Method<std::string(std::int64_t, std::int64_t) const>("Scale", &Shape::Scale)
                        .Method<std::string(std::string_view) const>("Mix", &Shape::Mix)
                        .Method<std::string(bool) const>("Mix", &Shape::Mix)
                        .Method<std::string(const std::shared_ptr<Shape>&) const>("Mix", &Shape::Mix)
                        .Method("Rename", [](Shape& self, std::string_view prefix) { self.SetName(std::string(prefix) + self.name()); })
                        .Static("Kind", [] { return std::string("shape"); })
                        .Static("Made", [] { return 1; })
                        .Message("OnHit", &Shape::OnHit)
                        .Build());
  // The base is given by the string Shape was registered under, so the two must stay equal. Kind
  // and Describe are declared again with other results, which shows whether the derived or the
  // base entry was used, while Made is declared on the base alone.
  registry.Register(ClassBuilder<Circle>("Test.Geo.Circle")
                        .Base("Test.Shape")
                        .Constructor<std::string>()
                        .Field("radius", &Circle::radius)
                        .Method("Describe", &Circle::Describe)
                        .Static("Kind", [] { return std::string("circle"); })
                        .Build());
  registry.Register(ClassBuilder<Color>("Test.Color").Enum("Red", Color::Red).Enum("Green", Color::Green).Build());
  // The parameter types of these lambdas matter more than their bodies, since each type asks for
  // its own conversion. Small, for instance, takes an 8-bit integer, which holds -128 to 127, and
  // CopyTypeOf passes the value through HostForm before naming its type, where TypeOf does not.
  registry.Register(
      ClassBuilder<Tools>("Test.Tools")
          .Static("Add", [](std::int64_t a, std::int64_t b) { return a + b; })
          .Static("Echo", [](const Value& v) { return v; })
          .Static("TypeOf", [](const Value& v) { return std::string(Value::TypeName(v.type())); })
          .Static("CopyTypeOf", [](const Value& v) { return std::string(Value::TypeName(platform::HostForm(v).type())); })
          .Static("Dict", [](const platform::ValueDict& d) { return d; })
          .Static("List", [](const platform::ValueList& l) { return l; })
          .Static("KeepDict", [](const platform::ValueDict& d) { Tools::kept.emplace_back(d); })
          .Static("Upper",
                  [](const std::string& text) {
                    std::string out = text;
                    // Only a to z change: 'a' is 97 and becomes 65, 'A'. Bytes of multi-byte UTF-8
                    // characters fall outside that range and pass through.
                    for (char& c : out) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
                    return out;
                  })
          .Static("Shouter",
                  [] {
                    // The inner lambda captures nothing, so the delegate stays usable after this
                    // call has returned.
                    return platform::Delegate<std::string(std::string)>(
                        [](const std::string& text) { return text + "!"; });
                  })
          .Static("Maybe",
                  [](const std::optional<std::string>& text) -> std::optional<std::string> {
                    // No text and empty text stay distinct: the first comes back as no value, the
                    // second as "!".
                    if (!text) return std::nullopt;
                    return *text + "!";
                  })
          .Static("IsNone", [](const Value& v) { return v.IsNull(); })
          .Static("Bytes", [](const platform::ByteVector& b) { return static_cast<std::int64_t>(b.size()); })
          .Static("Throw", [](const std::string& text) -> int { throw std::runtime_error("boom " + text); })
          .Static("CallWith", [](const std::shared_ptr<platform::Callable>& f, const Value& arg) {
            // The span points at the caller's arg and holds one element, so it is valid only
            // during the call. A null callable yields a default Value.
            return f ? f->Invoke(std::span(&arg, 1)) : Value();
          })
          .Static("Keep", [](const Value& v) { Tools::kept.push_back(v); })
          .Static("MakeAdder", [] { return std::shared_ptr<platform::Callable>(std::make_shared<Adder>()); })
          .Static("Listen", [](const Tools::Listener& listener) { Tools::listeners.push_back(listener); })
          .Static("Fire",
                  [](int value) {
                    for (const auto& listener : Tools::listeners) listener(value);
                  })
          .Static("FirstListener", [] { return Tools::listeners.empty() ? Tools::Listener() : Tools::listeners.front(); })
          .Static("Ask",
                  [](const platform::Delegate<bool(std::string)>& question) {
                    // An empty delegate answers false instead of being called.
                    return question ? question("q") : false;
                  })
          .Static("Color", [](Color c) { return c == Color::Green ? std::string("green") : std::string("red"); })
          .Static("Small", [](std::int8_t v) { return static_cast<int>(v); })
          .StaticField("counter", &Tools::counter)
          .StaticProperty("Version", [] { return std::string("1.0"); })
          .RawStatic("Count", [](std::span<const Value> args) { return Value(static_cast<long long>(args.size())); })
          .Build());
  // Registered, never installed under its name: reachable only by lookup.
  registry.Register(ClassBuilder<Tools>("Test.Hidden").Static("Secret", [] { return 42; }).Build());
  // name and activeSelf get no setter here, so the active state changes through SetActive.
  registry.Register(ClassBuilder<platform::GameObject>("Engine.GameObject")
                        .Property("name", &platform::GameObject::name)
                        .Property("activeSelf", &platform::GameObject::activeSelf)
                        .Method("SetActive", &platform::GameObject::SetActive)
                        .Build());
}

// The tests' registry, declared once.
inline const platform::ClassRegistry& Registry() {
  static const platform::ClassRegistry registry = [] {
    // Filled as a local and returned into a const static, so callers never see it half declared;
    // C++ runs this initialiser once even if several threads arrive together.
    platform::ClassRegistry r;
    Declare(r);
    return r;
  }();
  return registry;
}

}  // namespace lua_test
