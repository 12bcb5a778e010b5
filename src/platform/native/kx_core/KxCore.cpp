// The native library "kx_core": the in-place script cipher and the URL signer.
//
// Exports (C linkage):
//   int   kx_set_key(const unsigned char* key, int length)
//           Installs the key both operations use. 0 on success, -1 for an
//           empty or missing key (the previous key stays).
//   int   rc4(unsigned char* bytes, int length)
//           RC4 over the buffer in place with the installed key, the key
//           schedule started afresh on every call, so applying it twice gives
//           the original bytes back. Returns length, or -1 (buffer untouched)
//           when no key is installed or the arguments are bad.
//   char* sign(const char* url)
//           A new NUL-terminated text: the lowercase hexadecimal HMAC-SHA256
//           of the URL's bytes under the installed key (64 characters). Null
//           when no key is installed or url is null. Release with kx_free.
//   void  kx_free(char* text)
//           Releases a text returned by sign.
//
// The library keeps no key of its own: the loader installs the configured one
// before first use.

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#define KX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex keyMutex;
std::vector<unsigned char> installedKey;

std::vector<unsigned char> CopyKey() {
  std::lock_guard lock(keyMutex);
  return installedKey;
}

void Rc4InPlace(const std::vector<unsigned char>& key, unsigned char* bytes, int length) {
  std::array<unsigned char, 256> state{};
  for (int i = 0; i < 256; ++i) state[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
  std::size_t j = 0;
  for (std::size_t i = 0; i < 256; ++i) {
    j = (j + state[i] + key[i % key.size()]) & 0xFF;
    std::swap(state[i], state[j]);
  }
  std::size_t a = 0;
  std::size_t b = 0;
  for (int n = 0; n < length; ++n) {
    a = (a + 1) & 0xFF;
    b = (b + state[a]) & 0xFF;
    std::swap(state[a], state[b]);
    bytes[n] ^= state[(state[a] + state[b]) & 0xFF];
  }
}

}  // namespace

KX_EXPORT int kx_set_key(const unsigned char* key, int length) {
  if (key == nullptr || length <= 0) return -1;
  std::lock_guard lock(keyMutex);
  installedKey.assign(key, key + length);
  return 0;
}

KX_EXPORT int rc4(unsigned char* bytes, int length) {
  if (length < 0 || (bytes == nullptr && length > 0)) return -1;
  const std::vector<unsigned char> key = CopyKey();
  if (key.empty()) return -1;
  Rc4InPlace(key, bytes, length);
  return length;
}

KX_EXPORT char* sign(const char* url) {
  if (url == nullptr) return nullptr;
  const std::vector<unsigned char> key = CopyKey();
  if (key.empty()) return nullptr;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestLength = 0;
  if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(url),
           std::strlen(url), digest, &digestLength) == nullptr) {
    return nullptr;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  char* text = static_cast<char*>(std::malloc(digestLength * 2 + 1));
  if (text == nullptr) return nullptr;
  for (unsigned int i = 0; i < digestLength; ++i) {
    text[i * 2] = kHex[digest[i] >> 4];
    text[i * 2 + 1] = kHex[digest[i] & 0x0F];
  }
  text[digestLength * 2] = '\0';
  return text;
}

KX_EXPORT void kx_free(char* text) { std::free(text); }
