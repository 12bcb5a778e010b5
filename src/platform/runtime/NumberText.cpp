#include "platform/runtime/NumberText.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace platform {

namespace {

// Decimal exponents from which the text switches to E notation.
constexpr int kDoubleFixedLimit = 15;
constexpr int kFloatFixedLimit = 7;
constexpr int kSmallestFixedExponent = -5;

template <class F>
std::string Shortest(F value, int fixedLimit, char letter) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Shortest round-trip digits in scientific form: "-1.2345e+15", "1e-05".
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  if (ec != std::errc()) return {};
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const bool negative = text.front() == '-';
  const std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
    if (c != '.') digits.push_back(c);
  }
  int exponent = 0;
  const char* at = text.data() + e + 1;
  if (*at == '+') ++at;
  std::from_chars(at, text.data() + text.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  if (digits == "0") return out + "0";
  if (exponent >= fixedLimit || exponent <= kSmallestFixedExponent) {
    out.push_back(digits[0]);
    if (digits.size() > 1) {
      out.push_back('.');
      out.append(digits, 1);
    }
    out.push_back(letter);
    out.push_back(exponent < 0 ? '-' : '+');
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) out.push_back('0');
    out += std::to_string(magnitude);
    return out;
  }
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    return out + digits;
  }
  const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= integerDigits) {
    out += digits;
    out.append(integerDigits - digits.size(), '0');
    return out;
  }
  out.append(digits, 0, integerDigits);
  out.push_back('.');
  out.append(digits, integerDigits);
  return out;
}

}  // namespace

std::string NumberText(double value, char exponentLetter) { return Shortest(value, kDoubleFixedLimit, exponentLetter); }

std::string NumberText(float value, char exponentLetter) { return Shortest(value, kFloatFixedLimit, exponentLetter); }

}  // namespace platform
