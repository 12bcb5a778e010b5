#include "shell/PackagedCopy.h"

#include <fstream>
#include <optional>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/storage/ConfinedPath.h"
#include "platform/storage/Folders.h"

namespace packaged {
namespace {

namespace fs = std::filesystem;

bool CopyOne(const fs::path& from, const fs::path& to, std::string* error) {
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  if (!ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    *error = "cannot copy " + from.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

bool RecreateFolder(const fs::path& folder, std::string* error) {
  return platform::Folders::RemoveFolder(folder, error) && platform::Folders::CreatePrivateFolders(folder, error);
}

bool CopyListedFiles(const fs::path& sourceRoot, const fs::path& target, std::string* error) {
  std::error_code ec;
  const fs::path listCopy = target / "files.txt";
  fs::remove(listCopy, ec);
  platform::Log::Debug("正在解包文件:>files.txt");
  if (!CopyOne(sourceRoot / "files.txt", listCopy, error)) return false;

  std::ifstream list(listCopy);
  std::string line;
  std::size_t failed = 0;
  std::size_t copied = 0;
  while (std::getline(list, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string relative = line.substr(0, line.find('|'));
    if (relative.empty()) continue;
    platform::Log::Debug("正在解包文件:>" + (sourceRoot / relative).string());
    std::string why;
    const std::optional<fs::path> to = platform::ConfinedFilePath(target, relative, &why);
    if (!to || fs::path(relative).is_absolute()) {
      platform::Log::Error("boot: the copy list names a place outside the data folder, refused: " + relative);
      ++failed;
      continue;
    }
    if (!CopyOne(sourceRoot / relative, *to, &why)) {
      platform::Log::Error("boot: " + why);
      ++failed;
      continue;
    }
    ++copied;
  }
  if (failed > 0) {
    *error = std::to_string(failed) + " of " + std::to_string(failed + copied) + " listed files did not land";
    return false;
  }
  return true;
}

}  // namespace packaged
