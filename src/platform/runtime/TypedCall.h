#pragma once

// The typed way into a registered member, beside the Value one: a front-end
// (the script binding) hands the member its arguments where they are (on the
// script stack) through a CallArgs, and takes its result through a
// CallResult, so a call of a method taking and giving numbers, flags or
// texts builds no Value at all. The builder makes one typed entry per
// registered signature (Overload::typed); the front-end implements the two
// interfaces over its own representation. Nothing here knows a scripting
// language.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace platform {

class HostObject;
class Value;
struct ParamSpec;

// The arguments of one call, receiver excluded, indexed from 0. Each read
// answers whether the argument fits a parameter of that kind, exactly as
// overload choice (MatchScore) would, and reads it when it does.
class CallArgs {
 public:
  virtual std::size_t Count() const = 0;
  // A number with an exact integer value.
  virtual bool Integer(std::size_t i, std::int64_t& out) = 0;
  virtual bool Number(std::size_t i, double& out) = 0;
  virtual bool Bool(std::size_t i, bool& out) = 0;
  // A text argument viewed where it is, valid for the call. False for any
  // other argument, which a text parameter then reads through Read.
  virtual bool Text(std::size_t i, std::string_view& out) = 0;
  // Any argument for any parameter, converted as the front-end converts
  // arguments for the Value entry; false when it does not fit.
  virtual bool Read(std::size_t i, const ParamSpec& param, Value& out) = 0;

 protected:
  ~CallArgs() = default;
};

// Where the result of one call goes: exactly one of these per call of a
// member that gives a result, none for one that gives nothing.
class CallResult {
 public:
  virtual void Bool(bool value) = 0;
  virtual void Integer(std::int64_t value) = 0;
  virtual void Number(double value) = 0;
  virtual void Text(std::string_view value) = 0;
  virtual void Put(const Value& value) = 0;

 protected:
  ~CallResult() = default;
};

// Where a host caller writes the arguments of a call into a callable, one
// by one in order, in the callee's own form (a script function pushes them
// onto its stack). Each write means what putting the argument's Value would,
// integers of every width alike.
class ArgumentSink {
 public:
  virtual void Bool(bool value) = 0;
  virtual void Integer(std::int64_t value) = 0;
  virtual void Number(double value) = 0;
  virtual void Text(std::string_view value) = 0;
  // A host object the callee already holds a form of (the one its Value
  // would give): written, true. False, with nothing written, for any other,
  // which the caller then puts as its Value.
  virtual bool Known(const HostObject& object) = 0;
  virtual void Put(const Value& value) = 0;

 protected:
  ~ArgumentSink() = default;
};

// The arguments of one call from the host into a callable, kept where they
// are: written into the callee's sink, or made into Values for callees that
// take Values.
class ArgumentSource {
 public:
  virtual std::size_t Count() const = 0;
  virtual void Write(ArgumentSink& sink) const = 0;
  // out.size() == Count(): each argument's Value, as its conversion makes it.
  virtual void ToValues(Value* out) const = 0;

 protected:
  ~ArgumentSource() = default;
};

// A member's typed entry. `self` is the receiver of an instance member (null
// for statics, constructors and the front-end's own checks done). Returns
// false, having called nothing, when an argument does not fit; throws what
// the member throws, prefixed with `name` as the Value entry's callers do
// (as it was thrown when `name` is empty), and, unprefixed, what reading an
// argument throws.
using TypedInvoke =
    std::function<bool(std::string_view name, const std::shared_ptr<HostObject>* self, CallArgs& args, CallResult& result)>;

}  // namespace platform
