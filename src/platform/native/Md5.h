#pragma once

#include <span>
#include <string>
#include <string_view>
#include <cstdint>

namespace platform {

// MD5 of the bytes as 32 lowercase hexadecimal characters (OpenSSL EVP).
std::string Md5Hex(std::string_view bytes);
std::string Md5Hex(std::span<const std::uint8_t> bytes);

}  // namespace platform
