#include "script/KX_API.h"

#include <stdexcept>
#include <string>

#include "platform/native/NativeCore.h"

static_assert(KX_API::KXDLL == platform::NativeCore::kLibraryName, "the loader opens the library named here");

void KX_API::RC4(platform::ByteVector& input) {
  std::string error;
  if (!platform::NativeCore::Rc4(input, &error)) throw std::runtime_error(error);
}
