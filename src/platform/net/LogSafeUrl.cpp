#include "platform/net/LogSafeUrl.h"

#include <cctype>

namespace platform {

namespace {

bool EndsAddress(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0 || c == '"' || c == '\'' || c == '<' || c == '>';
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string LogSafeUrl(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::string(url);
  const std::size_t hostStart = scheme + 3;
  const std::size_t hostEnd = url.find('/', hostStart);
  const std::string_view authority = url.substr(hostStart, hostEnd == std::string_view::npos ? url.npos : hostEnd - hostStart);
  const std::size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(url);
  std::string cut(url.substr(0, hostStart));
  cut += authority.substr(at + 1);
  if (hostEnd != std::string_view::npos) cut += url.substr(hostEnd);
  return cut;
}

std::string LogSafeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::string_view rest = text.substr(i);
    if (StartsWithNoCase(rest, "http://") || StartsWithNoCase(rest, "https://")) {
      std::size_t end = 0;
      while (end < rest.size() && !EndsAddress(rest[end])) ++end;
      out += LogSafeUrl(rest.substr(0, end));
      i += end;
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace platform
