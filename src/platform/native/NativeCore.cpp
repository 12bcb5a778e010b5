#include "platform/native/NativeCore.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "platform/engine/Log.h"

namespace platform {

namespace {

using SetKeyFn = int (*)(const unsigned char*, int);
using Rc4Fn = int (*)(unsigned char*, int);
using SignFn = char* (*)(const char*);
using FreeFn = void (*)(char*);

struct Library {
  void* handle = nullptr;
  SetKeyFn setKey = nullptr;
  Rc4Fn rc4 = nullptr;
  SignFn sign = nullptr;
  FreeFn release = nullptr;
  std::string appliedKey;  // what the library holds now
  bool keyApplied = false;
};

// The loader's state: one library per process, as the dynamic loader has it.
struct State {
  std::mutex mutex;
  Library library;
  std::filesystem::path explicitPath;
  std::string explicitKey;
};

State& Shared() {
  static State state;
  return state;
}

std::filesystem::path FileName() { return "lib" + std::string(NativeCore::kLibraryName) + ".so"; }

std::filesystem::path SearchPath(const State& state) {
  if (!state.explicitPath.empty()) return state.explicitPath;
  std::error_code ec;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    std::filesystem::path beside = executable.parent_path() / FileName();
    if (std::filesystem::exists(beside, ec)) return beside;
  }
#ifdef PALVRENCO_KX_CORE_PATH
  return PALVRENCO_KX_CORE_PATH;
#else
  return FileName();
#endif
}

std::string CurrentKey(const State& state) {
  if (!state.explicitKey.empty()) return state.explicitKey;
  if (const char* fromEnvironment = std::getenv(NativeCore::kKeyVariable);
      fromEnvironment != nullptr && *fromEnvironment != '\0') {
    return fromEnvironment;
  }
  return NativeCore::DefaultKey();
}

void CloseLocked(State& state) {
  if (state.library.handle != nullptr) dlclose(state.library.handle);
  state.library = Library{};
}

bool Fail(std::string text, std::string* error) {
  Log::Error(text);
  if (error != nullptr) *error = std::move(text);
  return false;
}

template <class Fn>
Fn Lookup(void* handle, const char* name) {
  // POSIX guarantees a data pointer from dlsym converts to a function pointer.
  return reinterpret_cast<Fn>(dlsym(handle, name));
}

// Opens the library and installs the current key; false (with the reason)
// when the library, an export or the key is refused.
bool ReadyLocked(State& state, std::string* error) {
  if (state.library.handle == nullptr) {
    const std::filesystem::path path = SearchPath(state);
    dlerror();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* reason = dlerror();
      return Fail("NativeCore: cannot load " + std::string(NativeCore::kLibraryName) + " from " + path.string() +
                      ": " + (reason != nullptr ? reason : "unknown error"),
                  error);
    }
    Library library;
    library.handle = handle;
    library.setKey = Lookup<SetKeyFn>(handle, "kx_set_key");
    library.rc4 = Lookup<Rc4Fn>(handle, "rc4");
    library.sign = Lookup<SignFn>(handle, "sign");
    library.release = Lookup<FreeFn>(handle, "kx_free");
    if (library.setKey == nullptr) {
      dlclose(handle);
      return Fail("NativeCore: " + path.string() + " has no export \"kx_set_key\"", error);
    }
    state.library = library;
  }
  const std::string key = CurrentKey(state);
  if (!state.library.keyApplied || state.library.appliedKey != key) {
    if (key.size() > static_cast<std::size_t>(INT_MAX) ||
        state.library.setKey(reinterpret_cast<const unsigned char*>(key.data()), static_cast<int>(key.size())) != 0) {
      return Fail("NativeCore: " + std::string(NativeCore::kLibraryName) + " refused the configured key", error);
    }
    state.library.appliedKey = key;
    state.library.keyApplied = true;
  }
  return true;
}

}  // namespace

std::string NativeCore::DefaultKey() { return "palvrenco.kx_core.default-key.2f61c9"; }

void NativeCore::SetKey(std::string key) {
  State& state = Shared();
  std::lock_guard lock(state.mutex);
  state.explicitKey = std::move(key);
}

std::string NativeCore::Key() {
  State& state = Shared();
  std::lock_guard lock(state.mutex);
  return CurrentKey(state);
}

void NativeCore::SetLibraryPath(std::filesystem::path path) {
  State& state = Shared();
  std::lock_guard lock(state.mutex);
  CloseLocked(state);
  state.explicitPath = std::move(path);
}

std::filesystem::path NativeCore::LibraryPath() {
  State& state = Shared();
  std::lock_guard lock(state.mutex);
  return SearchPath(state);
}

bool NativeCore::Rc4(ByteVector& bytes, std::string* error) { return Rc4(std::span<std::uint8_t>(bytes), error); }

bool NativeCore::Rc4(std::span<std::uint8_t> bytes, std::string* error) {
  State& state = Shared();
  std::lock_guard lock(state.mutex);
  if (!ReadyLocked(state, error)) return false;
  if (state.library.rc4 == nullptr) return Fail("NativeCore: kx_core has no export \"rc4\"", error);
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    return Fail("NativeCore: rc4 buffer of " + std::to_string(bytes.size()) + " bytes is too large", error);
  }
  if (state.library.rc4(bytes.data(), static_cast<int>(bytes.size())) < 0) {
    return Fail("NativeCore: rc4 refused a buffer of " + std::to_string(bytes.size()) + " bytes", error);
  }
  return true;
}

std::optional<std::string> NativeCore::Sign(std::string_view url, std::string* error) {
  State& state = Shared();
  std::lock_guard lock(state.mutex);
  if (!ReadyLocked(state, error)) return std::nullopt;
  if (state.library.sign == nullptr) {
    Fail("NativeCore: kx_core has no export \"sign\"", error);
    return std::nullopt;
  }
  if (state.library.release == nullptr) {
    Fail("NativeCore: kx_core has no export \"kx_free\"", error);
    return std::nullopt;
  }
  // The export reads a NUL-terminated text, so the argument is a copy that
  // has one; a NUL inside the URL would end it early and is refused.
  if (url.find('\0') != std::string_view::npos) {
    Fail("NativeCore: cannot sign a URL holding a NUL character", error);
    return std::nullopt;
  }
  const std::string argument(url);
  char* signature = state.library.sign(argument.c_str());
  if (signature == nullptr) {
    Fail("NativeCore: sign returned nothing", error);
    return std::nullopt;
  }
  std::string result(signature);
  state.library.release(signature);
  return result;
}

void NativeCore::Unload() {
  State& state = Shared();
  std::lock_guard lock(state.mutex);
  CloseLocked(state);
}

}  // namespace platform
