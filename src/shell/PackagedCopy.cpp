#include "shell/PackagedCopy.h"

#include <fstream>
#include <optional>
#include <set>
#include <utility>
#include <system_error>

#include "platform/archive/Zip.h"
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

FolderStep RecreateFolder(const fs::path& folder, const fs::path& sourceRoot, const std::vector<std::string>& ownFiles,
                          std::string* error) {
  if (!platform::Folders::IsMarked(folder)) AdoptEarlierDataFolder(folder, sourceRoot, ownFiles);
  if (auto refusal = platform::Folders::RemovalRefusal(folder)) {
    *error = std::move(*refusal);
    return FolderStep::Refused;
  }
  const bool ready = platform::Folders::RemoveFolder(folder, error) &&
                     platform::Folders::CreatePrivateFolders(folder, error) &&
                     platform::Folders::MarkFolder(folder, error);
  return ready ? FolderStep::Ready : FolderStep::Failed;
}

bool AdoptEarlierDataFolder(const fs::path& folder, const fs::path& sourceRoot,
                            const std::vector<std::string>& ownFiles) {
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(folder, ec))) return false;
  std::set<std::string> known(ownFiles.begin(), ownFiles.end());
  known.insert({"data.zip", "files.txt"});
  std::vector<std::string> names;
  std::string why;
  if (fs::is_regular_file(sourceRoot / "data.zip", ec) && !platform::Zip::EntryNames(sourceRoot / "data.zip", &names, &why)) {
    return false;
  }
  std::ifstream list(sourceRoot / "files.txt");
  for (std::string line; std::getline(list, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    names.push_back(line.substr(0, line.find('|')));
  }
  for (const std::string& name : names) known.insert(fs::path(name).lexically_normal().generic_string());

  std::size_t files = 0;
  for (fs::recursive_directory_iterator it(folder, ec), end; it != end; it.increment(ec)) {
    if (ec) return false;
    const auto status = it->symlink_status(ec);
    if (fs::is_directory(status)) continue;
    const std::string relative = it->path().lexically_relative(folder).generic_string();
    // Anything else but a file of the client's, links included, keeps the folder the user's.
    if (!fs::is_regular_file(status) || !known.contains(relative)) return false;
    ++files;
  }
  if (ec || files == 0) return false;
  std::string error;
  if (!platform::Folders::MarkFolder(folder, &error)) return false;
  platform::Log::Info("boot: the data folder " + folder.string() + " holds only the client's own files; marked as the client's");
  return true;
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
