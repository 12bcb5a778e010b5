#include "platform/engine/ErrorText.h"

#include <system_error>

namespace platform {
namespace {

constexpr std::size_t kLibraryTextLimit = 400;

// The longest prefix of `text` of at most `limit` bytes that does not end in
// the middle of a UTF-8 sequence.
std::string_view Prefix(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

}  // namespace

std::string ErrnoText(int code) { return std::generic_category().message(code); }

std::string QuoteInput(std::string_view text, std::size_t limit) {
  const std::string_view shown = Prefix(text, limit);
  std::string quoted = "\"";
  quoted += shown;
  quoted += shown.size() < text.size() ? "\"..." : "\"";
  return quoted;
}

std::string LibraryText(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  const std::string_view shown = Prefix(text, kLibraryTextLimit);
  std::string out(shown);
  if (shown.size() < text.size()) out += "...";
  return out;
}

}  // namespace platform
