#include "model/JsonValues.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/InvariantFormat.h"
#include "platform/runtime/ValueJson.h"

namespace model::json {

namespace {

using platform::Value;

[[noreturn]] void Fail(std::string_view key, const std::string& what) {
  throw JsonValueError("\"" + std::string(key) + "\" " + what);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::int64_t InRange(std::int64_t value, int bits, std::string_view key) {
  if (bits == 32 && (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())) {
    Fail(key, "is outside the 32-bit range");
  }
  return value;
}

}  // namespace

std::optional<Value> Decode(std::string_view text) { return platform::FromJson(text); }

Value Member(const platform::ValueDict& object, std::string_view key) { return object.Get(key); }

std::string TextOf(const Value& value) {
  switch (value.type()) {
    case Value::Type::Double: return InvariantFormat::FormatDouble(value.AsDouble(), "R");
    case Value::Type::Float: return InvariantFormat::FormatFloat(static_cast<float>(value.AsDouble()), "R");
    default: return value.ToString();
  }
}

std::int64_t ParseInteger(std::string_view text, int bits, std::string_view key) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.front() < '0' || text.front() > '9') Fail(key, "is not an integer");
  // Digits read as an unsigned magnitude, so the most negative value parses too.
  std::uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (end != text.data() + text.size()) Fail(key, "is not an integer");
  constexpr std::uint64_t kMaxMagnitude = std::uint64_t{1} << 63;
  if (ec == std::errc::result_out_of_range || magnitude > kMaxMagnitude || (!negative && magnitude == kMaxMagnitude)) {
    Fail(key, "is outside the 64-bit range");
  }
  const std::int64_t value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  return InRange(value, bits, key);
}

std::int64_t IntegerOf(const Value& value, int bits, std::string_view key) {
  switch (value.type()) {
    case Value::Type::None: return 0;
    case Value::Type::Bool: return value.AsBool() ? 1 : 0;
    case Value::Type::Text: return ParseInteger(value.AsText(), bits, key);
    case Value::Type::Float:
    case Value::Type::Double: {
      const double rounded = std::nearbyint(value.AsDouble());  // the default mode rounds halves to even
      if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0)) {
        Fail(key, "is outside the 64-bit range");
      }
      return InRange(static_cast<std::int64_t>(rounded), bits, key);
    }
    case Value::Type::UInt64:
      if (static_cast<std::uint64_t>(value.AsInt()) > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        Fail(key, "is outside the 64-bit range");
      }
      return InRange(value.AsInt(), bits, key);
    default:
      if (value.IsInteger()) return InRange(value.AsInt(), bits, key);
      Fail(key, "is not a number (" + std::string(Value::TypeName(value.type())) + ")");
  }
}

std::optional<std::string> StrictText(const Value& value, std::string_view key) {
  if (value.type() == Value::Type::None) return std::nullopt;
  if (!value.IsText()) Fail(key, "is not a text (" + std::string(Value::TypeName(value.type())) + ")");
  return value.AsText();
}

std::int64_t ParsedStrictText(const Value& value, int bits, std::string_view key) {
  const std::optional<std::string> text = StrictText(value, key);
  if (!text) Fail(key, "is missing");
  return ParseInteger(*text, bits, key);
}

std::int64_t ParsedText(const Value& value, int bits, std::string_view key) {
  if (value.type() == Value::Type::None) Fail(key, "is missing");
  return ParseInteger(TextOf(value), bits, key);
}

}  // namespace model::json
