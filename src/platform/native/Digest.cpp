#include "platform/native/Digest.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace platform {

namespace {

std::string HexDigest(const EVP_MD* kind, const char* name, const void* data, std::size_t size) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!context || EVP_DigestInit_ex(context.get(), kind, nullptr) != 1 ||
      EVP_DigestUpdate(context.get(), data, size) != 1 || EVP_DigestFinal_ex(context.get(), digest, &length) != 1) {
    throw std::runtime_error(std::string(name) + " digest failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text(length * 2, '0');
  for (unsigned int i = 0; i < length; ++i) {
    text[i * 2] = kHex[digest[i] >> 4];
    text[i * 2 + 1] = kHex[digest[i] & 0x0F];
  }
  return text;
}

}  // namespace

std::string Md5Hex(std::span<const std::uint8_t> bytes) { return HexDigest(EVP_md5(), "MD5", bytes.data(), bytes.size()); }

std::string Sha256Hex(std::string_view bytes) { return HexDigest(EVP_sha256(), "SHA-256", bytes.data(), bytes.size()); }

std::string Md5Hex(std::string_view bytes) {
  return Md5Hex(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace platform
