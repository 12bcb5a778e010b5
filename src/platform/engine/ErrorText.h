#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Pieces of the texts that go into error results and log lines.

// The system's text for an errno value ("No such file or directory").
std::string ErrnoText(int code);

// `text` between double quotes, cut to its first `limit` bytes (on a UTF-8
// character boundary, "..." after the cut) so that an error about a huge input
// stays one short line. For names and addresses, never for secrets.
constexpr std::size_t kQuotedInputLimit = 120;
std::string QuoteInput(std::string_view text, std::size_t limit = kQuotedInputLimit);

// A message from a library, without the line breaks and spaces some of them
// end with, and cut like a quoted input when it is very long.
std::string LibraryText(std::string_view text);

}  // namespace platform
