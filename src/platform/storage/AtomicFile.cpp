#include "platform/storage/AtomicFile.h"
#include "platform/storage/FileDescriptor.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/engine/ErrorText.h"
#include "platform/storage/QuotedPath.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Long target names are cut in the temporary's name, so that it stays within
// the file system's name limit.
constexpr std::size_t kTemporaryStemBytes = 100;
constexpr const char* kTemporaryMark = ".tmp.";

std::mutex& HookMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<void(const fs::path&)>& Hook() {
  static std::function<void(const fs::path&)> hook;
  return hook;
}

// The start of every temporary's name for `target`.
std::string TemporaryPrefix(const fs::path& target) {
  std::string stem = target.filename().string();
  if (stem.size() > kTemporaryStemBytes) {
    std::size_t cut = kTemporaryStemBytes;
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
    stem.resize(cut);
  }
  return stem + kTemporaryMark;
}

// Makes the rename itself durable. The file is already complete, so a failure
// here is not worth failing the write for: the worst case after a power loss
// is the previous whole file.
void SyncFolder(const fs::path& folder) {
  fs::path where = folder.empty() ? fs::path(".") : folder;
  int fd = ::open(where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Pid plus a process-wide counter keeps names apart across processes (and
// forked children) and across threads; O_EXCL plus a retry covers a stale
// temporary left by a crashed process that happened to have the same pid.
int CreateTemporary(const fs::path& target, mode_t mode, fs::path& temp) {
  static std::atomic<unsigned long> counter{0};
  const std::string prefix = TemporaryPrefix(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = target.parent_path() /
           (prefix + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1)));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The pid in a temporary's name ("<prefix><pid>.<n>"), or 0 when the name is
// not one of ours.
pid_t TemporaryOwner(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return 0;
  name.remove_prefix(prefix.size());
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return 0;
  for (char c : name.substr(dot + 1)) {
    if (c < '0' || c > '9') return 0;
  }
  long pid = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + dot, pid);
  if (ec != std::errc() || end != name.data() + dot || pid <= 0) return 0;
  return static_cast<pid_t>(pid);
}

bool ProcessRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

AtomicFileWriter::AtomicFileWriter(fs::path target, mode_t newMode, Durability durability)
    : target_(std::move(target)), durability_(durability) {
  if (target_.empty() || !target_.has_filename()) {
    error_ = "cannot write " + QuotedPath(target_) + ": not a file name";
    return;
  }
  // Replacing a file must not quietly widen or narrow who can read it.
  mode_t mode = newMode;
  bool keepMode = false;
  struct stat existing {};
  if (::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    mode = existing.st_mode & 07777;
    keepMode = true;
  }
  fd_ = CreateTemporary(target_, mode, temp_);
  if (fd_ < 0) {
    const int code = errno;
    temp_.clear();
    Fail("cannot create a temporary file beside", target_, code);
    return;
  }
  // The umask trimmed the mode given to open; a kept mode must be exact.
  if (keepMode && ::fchmod(fd_, mode) != 0) Fail("cannot set permissions of", temp_, errno);
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

bool AtomicFileWriter::Fail(std::string_view what, const fs::path& where, int code) {
  if (error_.empty()) error_ = std::string(what) + " " + QuotedPath(where) + ": " + ErrnoText(code);
  Discard();
  return false;
}

void AtomicFileWriter::Discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

bool AtomicFileWriter::WriteAt(std::string_view bytes, std::uint64_t offset) {
  if (!ok()) return false;
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      return Fail("cannot write", temp_, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += static_cast<std::uint64_t>(written);
  }
  if (offset > end_) end_ = offset;
  return true;
}

bool AtomicFileWriter::Write(std::string_view bytes) { return WriteAt(bytes, end_); }

bool AtomicFileWriter::Resize(std::uint64_t length) {
  if (!ok()) return false;
  if (length == end_) return true;  // the common case: a call per file costs
  if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) return Fail("cannot write", temp_, errno);
  end_ = length;
  return true;
}

bool AtomicFileWriter::Commit() {
  if (!ok()) return false;
  const bool synced = durability_ == Durability::Synced;
  if (synced && ::fsync(fd_) != 0) return Fail("cannot sync", temp_, errno);
  // Close can be where a delayed write error (NFS, quota) finally shows up.
  if (::close(std::exchange(fd_, -1)) != 0) return Fail("cannot close", temp_, errno);

  std::function<void(const fs::path&)> hook;
  {
    std::lock_guard lock(HookMutex());
    hook = Hook();
  }
  if (hook) {
    try {
      hook(temp_);
    } catch (...) {
      Discard();
      throw;
    }
  }

  if (::rename(temp_.c_str(), target_.c_str()) != 0) return Fail("cannot replace", target_, errno);
  temp_.clear();
  if (synced) SyncFolder(target_.parent_path());
  return true;
}

bool WriteFileAtomically(const fs::path& path, std::string_view bytes, std::string* error) {
  AtomicFileWriter writer(path);
  const bool written = writer.Write(bytes) && writer.Commit();
  if (!written && error != nullptr) *error = writer.error();
  return written;
}

int RemoveStaleTemporaries(const fs::path& target) {
  if (!target.has_filename()) return 0;
  const std::string prefix = TemporaryPrefix(target);
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const pid_t owner = TemporaryOwner(name, prefix);
    if (owner == 0 || owner == ::getpid() || ProcessRuns(owner)) continue;
    std::error_code typeError;
    if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

std::optional<fs::path> MoveAside(const fs::path& path, std::string_view label, std::string* error) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%SZ", &utc);
  const std::string base = path.filename().string() + "." + std::string(label) + "-" + stamp;
  for (int attempt = 1; attempt <= 100; ++attempt) {
    const fs::path aside = path.parent_path() / (attempt == 1 ? base : base + "-" + std::to_string(attempt));
    // Never over another file: an earlier damaged copy is worth keeping too.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
    if (errno == EEXIST) continue;
    if (errno == EINVAL || errno == ENOSYS) {
      // A file system without the no-replace flag: test, then rename.
      struct stat info {};
      if (::lstat(aside.c_str(), &info) == 0) continue;
      if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
    }
    if (error != nullptr) *error = "cannot rename " + QuotedPath(path) + ": " + ErrnoText(errno);
    return std::nullopt;
  }
  if (error != nullptr) *error = "cannot rename " + QuotedPath(path) + ": no free name beside it";
  return std::nullopt;
}

void SetAtomicWriteHookForTests(std::function<void(const fs::path& temp)> hook) {
  std::lock_guard lock(HookMutex());
  Hook() = std::move(hook);
}

namespace {

// Reads `fd` to its end; false on a read error (errno set) or past `maxBytes`.
bool ReadAll(int fd, std::uint64_t maxBytes, std::string& content, bool& tooLarge) {
  char buffer[64 * 1024];
  while (true) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    if (content.size() + static_cast<std::uint64_t>(got) > maxBytes) {
      tooLarge = true;
      return false;
    }
    content.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

std::optional<std::string> ReadWholeFile(const fs::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || S_ISDIR(info.st_mode)) return std::nullopt;

  std::string content;
  if (S_ISREG(info.st_mode) && info.st_size > 0) content.reserve(static_cast<std::size_t>(info.st_size));
  bool tooLarge = false;
  if (!ReadAll(fd.get(), UINT64_MAX, content, tooLarge)) return std::nullopt;
  return content;
}

FileRead ReadRegularFile(const fs::path& path, std::uint64_t maxBytes) {
  FileRead read;
  auto fail = [&](FileRead::Status status, std::string why) {
    read.status = status;
    read.error = std::move(why);
    return std::move(read);
  };
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    // A file where a parent folder should be: nothing is at the path either.
    if (errno == ENOENT || errno == ENOTDIR) {
      read.status = FileRead::Status::Missing;
      return read;
    }
    return fail(FileRead::Status::Failed, ErrnoText(errno));
  }
  if (!S_ISREG(info.st_mode)) return fail(FileRead::Status::NotRegular, "not a regular file");
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    return fail(FileRead::Status::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes");
  }
  // Non-blocking, so that a FIFO swapped in since the check cannot hold the
  // open; the descriptor's own type is checked again.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return fail(FileRead::Status::Failed, ErrnoText(errno));
  if (::fstat(fd.get(), &info) != 0) return fail(FileRead::Status::Failed, ErrnoText(errno));
  if (!S_ISREG(info.st_mode)) return fail(FileRead::Status::NotRegular, "not a regular file");
  read.content.reserve(static_cast<std::size_t>(info.st_size));
  bool tooLarge = false;
  if (!ReadAll(fd.get(), maxBytes, read.content, tooLarge)) {
    read.content.clear();
    if (tooLarge) return fail(FileRead::Status::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes");
    return fail(FileRead::Status::Failed, ErrnoText(errno));
  }
  read.status = FileRead::Status::Read;
  return read;
}

}  // namespace platform
