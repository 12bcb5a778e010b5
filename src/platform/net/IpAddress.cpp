#include "platform/net/IpAddress.h"

#include <netdb.h>
#include <sys/socket.h>

#include <asio/ip/address.hpp>
#include <cstring>
#include <memory>
#include <system_error>

namespace platform {
namespace {

constexpr std::size_t kMaxHostName = 253;
constexpr std::size_t kMaxLabel = 63;

bool IsHostName(std::string_view host) {
  if (host.empty() || host.size() > kMaxHostName) return false;
  std::size_t label = 0;
  for (std::size_t i = 0; i < host.size(); ++i) {
    const char c = host[i];
    if (c == '.') {
      // A trailing dot names the root and is allowed; an empty label is not.
      if (label == 0) return false;
      label = 0;
      continue;
    }
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                         c == '_';
    if (!allowed || ++label > kMaxLabel) return false;
  }
  return true;
}

IpAddress FromAsio(const asio::ip::address& address) { return IpAddress{address.to_string(), address.is_v6()}; }

}  // namespace

std::optional<IpAddress> ParseIpAddress(std::string_view text) {
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
  std::error_code error;
  const asio::ip::address address = asio::ip::make_address(std::string(text), error);
  if (error) return std::nullopt;
  return FromAsio(address);
}

std::optional<IpAddress> LookUpFirstAddress(std::string_view host) {
  // A literal is its own entry; asking the resolver would only echo it.
  if (auto literal = ParseIpAddress(host)) return literal;
  if (!IsHostName(host)) return std::nullopt;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string name(host);
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return std::nullopt;
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owned(found, &freeaddrinfo);
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
      const auto* v4 = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
      asio::ip::address_v4::bytes_type bytes;
      std::memcpy(bytes.data(), &v4->sin_addr, bytes.size());
      return FromAsio(asio::ip::address_v4(bytes));
    }
    if (entry->ai_family == AF_INET6 && entry->ai_addrlen >= sizeof(sockaddr_in6)) {
      const auto* v6 = reinterpret_cast<const sockaddr_in6*>(entry->ai_addr);
      asio::ip::address_v6::bytes_type bytes;
      std::memcpy(bytes.data(), &v6->sin6_addr, bytes.size());
      return FromAsio(asio::ip::address_v6(bytes, v6->sin6_scope_id));
    }
  }
  return std::nullopt;
}

}  // namespace platform
