#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Base64 with the standard alphabet and padding (RFC 4648 section 4).
class Base64 {
 public:
  static std::string Encode(std::string_view bytes);

  // Strict: the length must be a multiple of four, every character must be
  // from the alphabet, and "=" may only close the last group (one or two of
  // them), with the unused bits of the last character zero (canonical, as
  // RFC 4648 section 3.5 asks). Whitespace and the URL-safe alphabet count
  // as bad characters.
  // Nothing on failure, with the reason in `error` when given.
  static std::optional<std::string> Decode(std::string_view text, std::string* error = nullptr);
};

}  // namespace platform
