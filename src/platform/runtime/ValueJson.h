#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Value.h"

namespace platform {

// JSON text of a value: dictionaries as objects (in their order), lists and
// byte arrays as arrays, numbers as numbers, none as null, host objects by
// their text form.
std::string ToJson(const Value& value);

// Decoded JSON as the client reads it: objects become text-keyed
// dictionaries, arrays lists, every number a double, true/false flags, null
// none. Nothing on malformed text or nesting deeper than `maxDepth`.
std::optional<Value> FromJson(std::string_view text, int maxDepth = 128);

}  // namespace platform
