#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/runtime/ClassRegistry.h"

namespace platform {

// ---- Overload choice: the one rule for every front-end ----------------------
//
// Candidates are the overloads taking exactly the given number of arguments
// (variadic ones take any number but rank below every fixed match). Each
// argument scores against its parameter: an exact kind 3, a lossless
// conversion 2, a loose one 1 (a number for a text, nil for a reference
// kind); a mismatch rules the overload out. nil fits a nullable parameter
// (a std::optional) loosely, and never a text parameter that is not one. The best total wins; on a tie,
// the overload registered first.

// -1 when the argument does not fit the parameter.
int MatchScore(const ParamSpec& param, const ArgShape& arg);
const Overload* ChooseOverload(std::span<const Overload> overloads, std::span<const ArgShape> args);
// Why no overload fits, for the error a script sees.
std::string NoOverloadMessage(std::string_view qualifiedName, std::span<const Overload> overloads,
                              std::span<const ArgShape> args);
std::string_view ArgKindName(ArgKind kind);
std::string_view ParamKindName(ParamKind kind);

// The Value front-end (message dispatch, templates, property binding).
ArgShape ShapeOf(const Value& value);
// The value turned into the parameter's own kind (a number into a text, a
// text into bytes, a whole float into an integer, a held script table into
// its copy for a list or dictionary, a list into a dictionary keyed by the
// integers 1, 2, ...); unchanged when it already is. Throws ScriptError
// when a table with other keys is given for a list.
Value CoerceArgument(const ParamSpec& param, const Value& value);
// Chooses an overload and calls it; for instance methods args[0] is the
// receiver. Throws ScriptError when nothing fits.
Value InvokeMethod(const MethodInfo& method, std::span<const Value> args);
Value Construct(const ClassInfo& info, std::span<const Value> args);

}  // namespace platform
