#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/runtime/Value.h"

namespace platform {

// The loader of the native library "kx_core" (libkx_core.so): the in-place
// script cipher ("rc4") and the URL signer ("sign"). The library is opened
// at run time on first use; a missing library or export is an error the
// caller sees (false or nullopt, the reason in *error, an error logged),
// never a crash.
//
// The library is looked for at the path set by SetLibraryPath, else beside
// the executable, else where the build put it.
//
// Both operations use one key. It is a setting: SetKey, else the environment
// variable PALVRENCO_CIPHER_KEY, else DefaultKey(). The key is handed to the
// library before its first use and again whenever it changes; it never
// appears in a log line or an error text.
//
// Thread-safe.
class NativeCore {
 public:
  static constexpr std::string_view kLibraryName = "kx_core";
  static constexpr const char* kKeyVariable = "PALVRENCO_CIPHER_KEY";

  // The key used when neither SetKey nor the environment names one.
  static std::string DefaultKey();
  // Replaces the key from then on; an empty key goes back to the environment
  // variable or the default.
  static void SetKey(std::string key);
  // The key in force now.
  static std::string Key();

  // Loads the library from exactly this path from the next call on (an
  // empty path goes back to the search). Unloads the library now open.
  static void SetLibraryPath(std::filesystem::path path);
  // The file the next load would open.
  static std::filesystem::path LibraryPath();

  // RC4 over the bytes in place with the key. False (bytes untouched) when
  // the library or its exports are missing or the library refuses the call.
  static bool Rc4(ByteVector& bytes, std::string* error = nullptr);
  static bool Rc4(std::span<std::uint8_t> bytes, std::string* error = nullptr);

  // The text the export "sign" returns for url (this library: the lowercase
  // hexadecimal HMAC-SHA256 of url under the key). Nullopt on failure.
  static std::optional<std::string> Sign(std::string_view url, std::string* error = nullptr);

  // Closes the library; the next call loads it again.
  static void Unload();
};

}  // namespace platform
