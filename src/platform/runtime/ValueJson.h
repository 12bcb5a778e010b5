#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Value.h"

namespace platform {

// JSON text of a value: dictionaries as objects (in their order; a key that
// is not a text by its text form), lists and byte arrays as arrays, numbers
// as numbers, none as null, a held script table as its copy, other host
// objects by their text form. Linear in the size of the value; throws
// ScriptError when a held table cannot be copied.
std::string ToJson(const Value& value);

// Decoded JSON as the client reads it: objects become text-keyed
// dictionaries, arrays lists, every number a double, true/false flags, null
// none; a repeated name keeps its first place and its last value. Linear in
// the length of the text. Nothing on malformed text or nesting deeper than
// `maxDepth`.
std::optional<Value> FromJson(std::string_view text, int maxDepth = 128);

}  // namespace platform
