#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// One IPv4 or IPv6 address in its text form ("127.0.0.1", "::1").
struct IpAddress {
  std::string text;
  bool v6 = false;

  friend bool operator==(const IpAddress&, const IpAddress&) = default;
};

// An IPv4 dotted quad or an IPv6 literal (with or without brackets, with a
// zone after "%"), in its canonical text form; nothing for any other text.
std::optional<IpAddress> ParseIpAddress(std::string_view text);

// The first address the name service gives for `host` (the system resolver,
// so /etc/hosts first, and a literal answers for itself). Nothing when the
// lookup fails or yields no address. A text that is no well-formed host name
// (letters, digits, '-', '_' and dots, labels of 1 to 63 characters, 253 in
// all) is refused before any lookup, so junk never reaches the network.
// Blocks the caller while the resolver works.
std::optional<IpAddress> LookUpFirstAddress(std::string_view host);

}  // namespace platform
