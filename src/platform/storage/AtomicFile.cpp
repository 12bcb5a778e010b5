#include "platform/storage/AtomicFile.h"
#include "platform/storage/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <utility>

namespace platform {
namespace {

std::mutex& HookMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<void(const std::filesystem::path&)>& Hook() {
  static std::function<void(const std::filesystem::path&)> hook;
  return hook;
}

std::string Reason(int code) { return std::generic_category().message(code); }

void SetError(std::string* error, std::string_view what, const std::filesystem::path& path, int code) {
  if (error == nullptr) return;
  *error = std::string(what) + " '" + path.string() + "': " + Reason(code);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Makes the rename itself durable. The file is already complete, so a failure
// here is not worth failing the write for: the worst case after a power loss
// is the previous whole file.
void SyncFolder(const std::filesystem::path& folder) {
  std::filesystem::path where = folder.empty() ? std::filesystem::path(".") : folder;
  int fd = ::open(where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Pid plus a process-wide counter keeps names apart across processes (and
// forked children) and across threads; O_EXCL plus a retry covers a stale
// temporary left by a crashed process that happened to have the same pid.
int CreateTemporary(const std::filesystem::path& path, mode_t mode, std::filesystem::path& temp) {
  static std::atomic<unsigned long> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = path;
    temp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
  if (path.empty() || !path.has_filename()) {
    if (error != nullptr) *error = "cannot write '" + path.string() + "': not a file name";
    return false;
  }

  // Replacing a file must not quietly widen or narrow who can read it.
  mode_t mode = 0600;
  bool keepMode = false;
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    mode = existing.st_mode & 07777;
    keepMode = true;
  }

  std::filesystem::path temp;
  FileDescriptor fd(CreateTemporary(path, mode, temp));
  if (fd.get() < 0) {
    SetError(error, "cannot create a temporary file beside", path, errno);
    return false;
  }
  auto fail = [&](std::string_view what) {
    int code = errno;
    if (fd.get() >= 0) fd.Close();
    ::unlink(temp.c_str());
    SetError(error, what, temp, code);
    return false;
  };

  // The umask trimmed the mode given to open; a kept mode must be exact.
  if (keepMode && ::fchmod(fd.get(), mode) != 0) return fail("cannot set permissions of");
  if (!WriteAll(fd.get(), bytes)) return fail("cannot write");
  if (::fsync(fd.get()) != 0) return fail("cannot sync");
  if (fd.Close() != 0) return fail("cannot close");

  std::function<void(const std::filesystem::path&)> hook;
  {
    std::lock_guard lock(HookMutex());
    hook = Hook();
  }
  if (hook) {
    try {
      hook(temp);
    } catch (...) {
      ::unlink(temp.c_str());
      throw;
    }
  }

  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int code = errno;
    ::unlink(temp.c_str());
    SetError(error, "cannot replace", path, code);
    return false;
  }
  SyncFolder(path.parent_path());
  return true;
}

void SetAtomicWriteHookForTests(std::function<void(const std::filesystem::path& temp)> hook) {
  std::lock_guard lock(HookMutex());
  Hook() = std::move(hook);
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || S_ISDIR(info.st_mode)) return std::nullopt;

  std::string content;
  if (S_ISREG(info.st_mode) && info.st_size > 0) content.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[64 * 1024];
  while (true) {
    ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return content;
}

}  // namespace platform
