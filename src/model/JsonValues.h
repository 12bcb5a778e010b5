#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/runtime/Value.h"

// How the session and room readers take values out of decoded JSON (objects
// as string-keyed tables, arrays as lists, every number a double, flags, null
// as none; an absent key reads as none). Each reading either gives its value
// or throws JsonValueError naming the key it was reading.
namespace model::json {

class JsonValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The decoded text; nothing when it is not JSON.
std::optional<platform::Value> Decode(std::string_view text);

// The member `key` of a decoded object, or none.
platform::Value Member(const platform::ValueDict& object, std::string_view key);

// "text of": none gives the empty text, a text itself, a number its shortest
// exact decimal form (an exponent only from 1E+15 up), a flag "True" or "False".
std::string TextOf(const platform::Value& value);

// A decimal integer of `bits` (32 or 64) bits: optional white space around an
// optional sign and at least one digit.
std::int64_t ParseInteger(std::string_view text, int bits, std::string_view key);

// "integer of": none gives 0; a number rounds to the nearest integer, halves to
// the even one; a text is parsed; a flag gives 1 or 0; anything else, and a
// result outside the width, fails.
std::int64_t IntegerOf(const platform::Value& value, int bits, std::string_view key);

// "strict text": a text, or nothing for none; any other kind fails.
std::optional<std::string> StrictText(const platform::Value& value, std::string_view key);

// "parsed strict text": a strict text that is not none, parsed as an integer.
std::int64_t ParsedStrictText(const platform::Value& value, int bits, std::string_view key);

// "parsed text": a value that is not none whose text of is an integer.
std::int64_t ParsedText(const platform::Value& value, int bits, std::string_view key);

}  // namespace model::json
