#include "platform/net/LogSafeUrl.h"

#include <cctype>

namespace platform {

namespace {

bool EndsAddress(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0 || c == '"' || c == '\'' || c == '<' || c == '>';
}

bool IsSchemeChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

}  // namespace

std::string UrlWithoutUserInfo(std::string_view url) {
  const std::size_t scheme = url.find("://");
  // A "://" inside a path or query is no scheme.
  if (scheme == std::string_view::npos || url.find_first_of("/?#") < scheme) return std::string(url);
  const std::size_t hostStart = scheme + 3;
  const std::size_t hostEnd = url.find_first_of("/?#", hostStart);
  const std::string_view authority = url.substr(hostStart, hostEnd == std::string_view::npos ? url.npos : hostEnd - hostStart);
  const std::size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(url);
  std::string cut(url.substr(0, hostStart));
  cut += authority.substr(at + 1);
  if (hostEnd != std::string_view::npos) cut += url.substr(hostEnd);
  return cut;
}

std::string LogSafeUrl(std::string_view url) { return UrlWithoutUserInfo(url.substr(0, url.find_first_of("?#"))); }

std::string LogSafeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t done = 0;  // text before this is in `out`
  std::size_t at = 0;
  while ((at = text.find("://", at)) != std::string_view::npos) {
    std::size_t start = at;
    while (start > done && IsSchemeChar(text[start - 1])) --start;
    if (start == at || std::isalpha(static_cast<unsigned char>(text[start])) == 0) {
      at += 3;
      continue;
    }
    std::size_t end = at + 3;
    while (end < text.size() && !EndsAddress(text[end])) ++end;
    out.append(text.substr(done, start - done));
    out += LogSafeUrl(text.substr(start, end - start));
    done = at = end;
  }
  out.append(text.substr(done));
  return out;
}

}  // namespace platform
