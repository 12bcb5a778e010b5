#include "script/KX_API.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "core/Util.h"
#include "platform/engine/Log.h"
#include "platform/native/NativeCore.h"
#include "platform/storage/ConfinedPath.h"

static_assert(KX_API::KXDLL == platform::NativeCore::kLibraryName, "the loader opens the library named here");

platform::ValueDict KX_API::bundleLoadingQueue;

void KX_API::RC4(platform::ByteVector& input) {
  std::string error;
  if (!platform::NativeCore::Rc4(input, &error)) throw std::runtime_error(error);
}

std::optional<std::string> KX_API::ConfinedFile(const std::string& root, std::string_view path) {
  std::string why;
  auto confined = platform::ConfinedFilePath(root, std::filesystem::path(std::string(path)), &why);
  if (!confined) {
    platform::Log::Error("refused path \"" + std::string(path) + "\": " + why);
    return std::nullopt;
  }
  return confined->string();
}

std::string KX_API::DataFile(std::string_view path) {
  std::string why;
  auto confined = platform::ConfinedFilePath(Util::GetDataPath(), std::filesystem::path(std::string(path)), &why);
  if (!confined) throw std::invalid_argument("path \"" + std::string(path) + "\" refused: " + why);
  return confined->string();
}
