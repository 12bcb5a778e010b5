#include "platform/runtime/OverloadRule.h"

#include <cmath>

#include "platform/runtime/HeldTable.h"

namespace platform {

namespace {

std::string Describe(std::span<const ArgShape> args) {
  std::string text = "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) text += ", ";
    text += ArgKindName(args[i].kind);
  }
  return text + ")";
}

// Score of an overload against the arguments; -1 when it does not fit.
// Fixed overloads score at least 1, so they always rank above variadic ones (0).
int OverloadScore(const Overload& overload, std::span<const ArgShape> args) {
  if (overload.variadic) return 0;
  if (overload.params.size() != args.size()) return -1;
  int total = 1;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const int score = MatchScore(overload.params[i], args[i]);
    if (score < 0) return -1;
    total += score;
  }
  return total;
}

}  // namespace

// ---- Overload choice ------------------------------------------------------------

int MatchScore(const ParamSpec& param, const ArgShape& arg) {
  using K = ArgKind;
  const K a = arg.kind;
  if (a == K::None && param.nullable) return 1;
  switch (param.kind) {
    case ParamKind::Any: return 1;
    case ParamKind::Bool: return a == K::Bool ? 3 : -1;
    case ParamKind::Integer: return a == K::Integer ? 3 : a == K::IntegralFloat ? 2 : -1;
    case ParamKind::Number:
      return (a == K::Float || a == K::IntegralFloat) ? 3 : a == K::Integer ? 2 : -1;
    case ParamKind::Text:
      if (a == K::Text) return 3;
      if (a == K::Bytes) return 2;
      return (a == K::Integer || a == K::IntegralFloat || a == K::Float) ? 1 : -1;
    case ParamKind::Bytes: return a == K::Bytes ? 3 : a == K::Text ? 2 : a == K::None ? 1 : -1;
    case ParamKind::List: return a == K::List ? 3 : a == K::Table ? 2 : a == K::None ? 1 : -1;
    case ParamKind::Dict:
      if (a == K::Dict) return 3;
      if (a == K::Table) return 2;
      return (a == K::List || a == K::None) ? 1 : -1;
    case ParamKind::ScriptTable:
      if (a == K::Table) return 3;
      if (a == K::Object && arg.object && param.accepts && param.accepts(*arg.object)) return 3;
      return a == K::None ? 1 : -1;
    case ParamKind::Object:
      if (a == K::Object && arg.object) return (!param.accepts || param.accepts(*arg.object)) ? 3 : -1;
      return a == K::None ? 1 : -1;
    case ParamKind::Callable: return a == K::Callable ? 3 : a == K::None ? 1 : -1;
  }
  return -1;
}

const Overload* ChooseOverload(std::span<const Overload> overloads, std::span<const ArgShape> args) {
  const Overload* best = nullptr;
  int bestScore = -1;
  for (const Overload& overload : overloads) {
    const int score = OverloadScore(overload, args);
    if (score > bestScore) {
      best = &overload;
      bestScore = score;
    }
  }
  return best;
}

std::string NoOverloadMessage(std::string_view qualifiedName, std::span<const Overload> overloads,
                              std::span<const ArgShape> args) {
  const std::string name(qualifiedName);
  if (overloads.size() == 1) {
    const Overload& only = overloads.front();
    if (only.params.size() != args.size()) {
      return "'" + name + "' takes " + std::to_string(only.params.size()) + " argument" +
             (only.params.size() == 1 ? "" : "s") + ", got " + std::to_string(args.size());
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (MatchScore(only.params[i], args[i]) < 0) {
        return "bad argument #" + std::to_string(i + 1) + " to '" + name + "' (" +
               std::string(ParamKindName(only.params[i].kind)) + " expected, got " +
               std::string(ArgKindName(args[i].kind)) + ")";
      }
    }
  }
  if (overloads.empty()) return "'" + name + "' cannot be called";
  return "no overload of '" + name + "' takes " + Describe(args);
}

std::string_view ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "nil";
    case ArgKind::Bool: return "boolean";
    case ArgKind::Integer: return "integer";
    case ArgKind::IntegralFloat:
    case ArgKind::Float: return "number";
    case ArgKind::Text: return "string";
    case ArgKind::Bytes: return "bytes";
    case ArgKind::List: return "list";
    case ArgKind::Dict: return "dictionary";
    case ArgKind::Table: return "table";
    case ArgKind::Object: return "object";
    case ArgKind::Callable: return "function";
    case ArgKind::Other: return "other value";
  }
  return "value";
}

std::string_view ParamKindName(ParamKind kind) {
  switch (kind) {
    case ParamKind::Any: return "value";
    case ParamKind::Bool: return "boolean";
    case ParamKind::Integer: return "integer";
    case ParamKind::Number: return "number";
    case ParamKind::Text: return "string";
    case ParamKind::Bytes: return "bytes";
    case ParamKind::List: return "list";
    case ParamKind::Dict: return "table";
    case ParamKind::ScriptTable: return "table";
    case ParamKind::Object: return "object";
    case ParamKind::Callable: return "function";
  }
  return "value";
}

// ---- The Value front-end --------------------------------------------------------

ArgShape ShapeOf(const Value& value) {
  using T = Value::Type;
  switch (value.type()) {
    case T::None: return {ArgKind::None};
    case T::Bool: return {ArgKind::Bool};
    case T::Float:
    case T::Double:
    case T::Date: {
      const double d = value.AsDouble();
      const bool whole = std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.2e18;
      return {whole ? ArgKind::IntegralFloat : ArgKind::Float};
    }
    case T::Text: return {ArgKind::Text};
    case T::Bytes: return {ArgKind::Bytes};
    case T::List: return {ArgKind::List};
    case T::Dict: return {ArgKind::Dict};
    case T::Object: {
      auto object = value.AsObject();
      if (!object) return {ArgKind::None};
      if (dynamic_cast<const HeldTable*>(object.get())) return {ArgKind::Table, object.get()};
      return {ArgKind::Object, object.get()};
    }
    case T::Callable: return {ArgKind::Callable};
    default: return {ArgKind::Integer};
  }
}

Value CoerceArgument(const ParamSpec& param, const Value& value) {
  switch (param.kind) {
    case ParamKind::Integer:
      if (!value.IsInteger() && value.IsNumber()) return Value(static_cast<long long>(value.AsInt()));
      break;
    case ParamKind::Number:
      if (value.IsInteger()) return Value(value.AsDouble());
      break;
    case ParamKind::Text:
      if (value.IsNumber()) return Value(value.ToString());
      if (auto bytes = value.AsBytes()) return Value(std::string(bytes->begin(), bytes->end()));
      break;
    case ParamKind::Bytes:
      if (value.IsText()) {
        const std::string& text = value.AsText();
        return Value::FromBytes(ByteVector(text.begin(), text.end()));
      }
      break;
    case ParamKind::List: {
      const Value copy = HostForm(value);
      if (auto dict = copy.AsDict()) {
        if (!dict->Empty()) throw ScriptError("a list is expected, got a table with other keys than 1..n");
        return Value(ValueList{});
      }
      return copy;
    }
    case ParamKind::Dict: {
      const Value copy = HostForm(value);
      if (auto list = copy.AsList()) {
        ValueDict dict;
        dict.Reserve(list->size());
        for (std::size_t i = 0; i < list->size(); ++i) {
          dict.Set(DictKey::Integer(static_cast<std::int64_t>(i) + 1), (*list)[i]);
        }
        return Value(std::move(dict));
      }
      return copy;
    }
    default: break;
  }
  return value;
}

namespace {

Value CallChosen(std::string_view qualifiedName, std::span<const Overload> overloads, const Value* receiver,
                 std::span<const Value> args) {
  std::vector<ArgShape> shapes;
  shapes.reserve(args.size());
  for (const Value& arg : args) shapes.push_back(ShapeOf(arg));
  const Overload* chosen = ChooseOverload(overloads, shapes);
  if (!chosen) throw ScriptError(NoOverloadMessage(qualifiedName, overloads, shapes));
  std::vector<Value> call;
  call.reserve(args.size() + 1);
  if (receiver) call.push_back(*receiver);
  for (std::size_t i = 0; i < args.size(); ++i) {
    call.push_back(chosen->variadic ? args[i] : CoerceArgument(chosen->params[i], args[i]));
  }
  Value result = chosen->invoke(call);
  return chosen->returnsValue ? result : Value();
}

}  // namespace

Value InvokeMethod(const MethodInfo& method, std::span<const Value> args) {
  if (method.isStatic) return CallChosen(method.qualifiedName, method.overloads, nullptr, args);
  if (args.empty()) throw ScriptError("'" + method.qualifiedName + "' needs its receiver");
  return CallChosen(method.qualifiedName, method.overloads, &args[0], args.subspan(1));
}

Value Construct(const ClassInfo& info, std::span<const Value> args) {
  return CallChosen(info.fullName, info.constructors, nullptr, args);
}

namespace detail {

void ThrowOutOfRange() { throw ScriptError("integer out of range"); }

}  // namespace detail

}  // namespace platform
