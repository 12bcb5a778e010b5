#include "app/PackagedResources.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace app {

namespace {

constexpr int kMaxFiles = 2000;
constexpr std::uintmax_t kMaxBytes = std::uintmax_t{256} << 20;

}  // namespace

int RegisterPackagedResources(const std::filesystem::path& packageDir) {
  namespace fs = std::filesystem;
  const fs::path root = packageDir / "Resources";
  std::error_code error;
  if (!fs::is_directory(root, error)) return 0;
  int count = 0;
  std::uintmax_t total = 0;
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error) || it->is_symlink(error)) continue;
    const std::uintmax_t size = it->file_size(error);
    if (error || count >= kMaxFiles || total + size > kMaxBytes) {
      platform::Log::Error("palvrenco: built-in resources over their limit; left out from " + it->path().string());
      break;
    }
    // One read of the known size: a character-by-character copy costs a
    // second a few megabytes in sanitizer builds.
    std::ifstream in(it->path(), std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    if (in.gcount() != static_cast<std::streamsize>(size)) continue;
    platform::Resources::RegisterText(it->path().lexically_relative(root).generic_string(), std::move(bytes));
    total += size;
    ++count;
  }
  if (error) platform::Log::Error("palvrenco: cannot read the built-in resources: " + error.message());
  return count;
}

}  // namespace app
