#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// Digests of bytes as lowercase hexadecimal text (OpenSSL EVP): MD5 in 32
// characters, SHA-256 in 64.
std::string Md5Hex(std::string_view bytes);
std::string Md5Hex(std::span<const std::uint8_t> bytes);
std::string Sha256Hex(std::string_view bytes);

}  // namespace platform
