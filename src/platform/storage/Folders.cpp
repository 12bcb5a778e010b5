#include "platform/storage/Folders.h"

#include <fcntl.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/engine/ErrorText.h"

namespace platform {
namespace {

constexpr const char* kAppFolder = "palvrenco";

struct FolderState {
  std::mutex mutex;
  std::filesystem::path data;
  std::filesystem::path package;
  std::filesystem::path settings;
};

FolderState& State() {
  static FolderState state;
  return state;
}

std::filesystem::path Absolute(const std::filesystem::path& path) {
  if (path.empty() || path.is_absolute()) return path;
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute;
}

std::filesystem::path Home() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  // No HOME (a service, a stripped environment): ask the user database.
  std::vector<char> buffer(16 * 1024);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && *found->pw_dir != '\0') {
    return found->pw_dir;
  }
  return Absolute(".");
}

// The XDG base folder named by `variable`, or `fallback` under the home
// folder. Relative values are invalid for these variables and are ignored.
std::filesystem::path BaseFolder(const char* variable, const char* fallback) {
  if (const char* value = std::getenv(variable); value != nullptr && *value == '/') return value;
  return Home() / fallback;
}

}  // namespace

// Defaults are worked out on each call rather than cached, so they follow the
// environment the process actually has when the app first asks.
std::filesystem::path Folders::DataPath() {
  {
    std::lock_guard lock(State().mutex);
    if (!State().data.empty()) return State().data;
  }
  return BaseFolder("XDG_DATA_HOME", ".local/share") / kAppFolder / "";
}

void Folders::SetDataPath(const std::filesystem::path& path) {
  std::filesystem::path absolute = Absolute(path);
  std::lock_guard lock(State().mutex);
  State().data = std::move(absolute);
}

std::string Folders::DataPathText() {
  std::string text = DataPath().string();
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

bool Folders::EnsureDataPath(std::string* error) {
  const std::filesystem::path folder = DataPath();
  std::error_code ec;
  const bool existed = std::filesystem::exists(std::filesystem::symlink_status(folder, ec));
  if (!CreatePrivateFolders(folder, error)) return false;
  if (!existed && !MarkFolder(folder, error)) return false;
  // Its mode says little (root, read-only mounts, ACLs): only making a file
  // there shows that the client can keep its files in it.
  const std::filesystem::path probe = folder / (".write-check." + std::to_string(::getpid()));
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0 && errno == EEXIST && ::unlink(probe.c_str()) == 0) {
    fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);  // left by a crash
  }
  if (fd < 0) {
    const int code = errno;
    if (error != nullptr) *error = "cannot write in '" + folder.string() + "': " + ErrnoText(code);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

std::filesystem::path Folders::PackagePath() {
  std::lock_guard lock(State().mutex);
  return State().package;
}

void Folders::SetPackagePath(const std::filesystem::path& path) {
  std::filesystem::path absolute = Absolute(path);
  std::lock_guard lock(State().mutex);
  State().package = std::move(absolute);
}

std::filesystem::path Folders::SettingsFile() {
  {
    std::lock_guard lock(State().mutex);
    if (!State().settings.empty()) return State().settings;
  }
  return BaseFolder("XDG_CONFIG_HOME", ".config") / kAppFolder / "settings.json";
}

void Folders::SetSettingsFile(const std::filesystem::path& path) {
  std::filesystem::path absolute = Absolute(path);
  std::lock_guard lock(State().mutex);
  State().settings = std::move(absolute);
}

bool Folders::CreatePrivateFolders(const std::filesystem::path& folder, std::string* error) {
  auto fail = [&](std::string_view what, const std::filesystem::path& where, int code) {
    if (error != nullptr) *error = std::string(what) + " '" + where.string() + "': " + ErrnoText(code);
    return false;
  };

  std::filesystem::path target = folder.lexically_normal();
  if (!target.has_filename() && target != target.root_path()) target = target.parent_path();

  // Walk up to the first folder that exists; everything below it is ours to
  // create, top down.
  std::vector<std::filesystem::path> missing;
  for (std::filesystem::path at = target; !at.empty(); at = at.parent_path()) {
    struct stat info {};
    if (::stat(at.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) return fail("cannot create folder, not a folder:", at, ENOTDIR);
      break;
    }
    if (errno != ENOENT) return fail("cannot check folder", at, errno);
    missing.push_back(at);
    if (at == at.parent_path()) break;
  }

  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), 0700) != 0) {
      int code = errno;
      struct stat info {};
      // Someone else made it meanwhile: theirs, so leave its mode alone.
      if (code == EEXIST && ::stat(it->c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
      return fail("cannot create folder", *it, code);
    }
    // mkdir applied the umask; a umask such as 0277 would leave us unable to
    // write into our own folder.
    if (::chmod(it->c_str(), 0700) != 0) return fail("cannot set permissions of", *it, errno);
  }
  return true;
}

namespace {

// The folder as judged: "/name/" is the folder "/name".
std::filesystem::path Judged(const std::filesystem::path& folder) {
  std::filesystem::path normal = folder.lexically_normal();
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  return normal;
}

}  // namespace

std::optional<std::string> Folders::RemovalRefusal(const std::filesystem::path& folder) {
  const std::filesystem::path normal = Judged(folder);
  const std::string quoted = "'" + folder.string() + "'";
  if (normal.empty() || normal == normal.root_path() || normal.parent_path() == normal.root_path()) {
    return "refusing to delete " + quoted + ": not a folder of the client's";
  }
  std::error_code ec;
  const auto status = std::filesystem::status(normal, ec);  // through a link: what it points at counts
  if (!std::filesystem::exists(status)) return std::nullopt;
  if (!std::filesystem::is_directory(status)) return "refusing to delete " + quoted + ": it is not a folder";
  if (IsMarked(normal)) return std::nullopt;
  std::filesystem::directory_iterator entries(normal, ec);
  if (ec) return "refusing to delete " + quoted + ": cannot look into it: " + ec.message();
  if (entries == std::filesystem::directory_iterator()) return std::nullopt;
  return "refusing to empty " + quoted + ": it holds files and the client did not make it (it has no " +
         std::string(kFolderMark) + " file); nothing was deleted. Give the client a new or empty folder";
}

bool Folders::IsMarked(const std::filesystem::path& folder) {
  std::error_code ec;
  return std::filesystem::is_regular_file(Judged(folder) / kFolderMark, ec);
}

bool Folders::MarkFolder(const std::filesystem::path& folder, std::string* error) {
  const std::filesystem::path mark = Judged(folder) / kFolderMark;
  const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    const int code = errno;
    if (error != nullptr) *error = "cannot mark '" + folder.string() + "' as the client's: " + ErrnoText(code);
    return false;
  }
  static constexpr char kText[] = "The client made this folder and may empty it.\n";
  const bool written = ::write(fd, kText, sizeof kText - 1) == static_cast<ssize_t>(sizeof kText - 1);
  const int code = errno;
  ::close(fd);
  if (!written) {
    if (error != nullptr) *error = "cannot mark '" + folder.string() + "' as the client's: " + ErrnoText(code);
    return false;
  }
  return true;
}

bool Folders::RemoveFolder(const std::filesystem::path& folder, std::string* error) {
  if (auto refusal = RemovalRefusal(folder)) {
    if (error != nullptr) *error = std::move(*refusal);
    return false;
  }
  const std::filesystem::path normal = Judged(folder);
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(normal, ec);
  if (!std::filesystem::exists(status)) return true;  // nothing to delete
  if (std::filesystem::is_directory(status)) {
    // Everything but the mark, then the mark, then the folder.
    std::vector<std::filesystem::path> inside;
    for (std::filesystem::directory_iterator it(normal, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->path().filename() != kFolderMark) inside.push_back(it->path());
    }
    for (const auto& path : inside) {
      if (ec) break;
      std::filesystem::remove_all(path, ec);
    }
  }
  if (!ec) std::filesystem::remove_all(normal, ec);
  if (ec) {
    if (error != nullptr) *error = "cannot delete '" + folder.string() + "': " + ec.message();
    return false;
  }
  return true;
}

}  // namespace platform
