#pragma once

#include <string>
#include <string_view>

namespace platform {

// Addresses as they may appear in a log line: the query ("?sk=..."), the
// fragment and any user name or password are cut, since they carry session
// keys and tokens. "https://u:p@host/a/b?sk=1#x" becomes "https://host/a/b".
std::string LogSafeUrl(std::string_view url);

// The address without its user name and password ("http://u:p@host/a?q" gives
// "http://host/a?q"), for an address that becomes a saved key or a file name:
// the rest still tells one address from another.
std::string UrlWithoutUserInfo(std::string_view url);

// The text with every address in it ("scheme://...") cut the same way; an
// address ends at white space or a quotation mark.
std::string LogSafeText(std::string_view text);

}  // namespace platform
