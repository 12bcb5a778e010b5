#pragma once

#include "platform/runtime/HostObject.h"
#include <string_view>

#include "platform/runtime/Value.h"
#include "script/API.h"

// The facade's derived class: the resource framework's script operations.
// The scripts see API's members through it too (KX_API.Broadcast). What is
// here so far is the decipher hook of the script loader. Main thread only.
class KX_API : public API {
  PLATFORM_CLASS_NAME("KX_API")

 public:
  KX_API() = delete;

  // The native library whose export "rc4" deciphers stored scripts and the
  // stored language table.
  static constexpr std::string_view KXDLL = "kx_core";

  // Transforms the bytes in place with the native "rc4". Throws
  // std::runtime_error, bytes untouched, when the library or its export
  // cannot be found or refuses the call.
  static void RC4(platform::ByteVector& input);
};
