#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Writes a file so that a reader (or the next run after a crash or power
// loss) sees either the whole previous file or the whole new one, never a mix:
// the bytes go to a uniquely named temporary file in the same folder
// ("<name>.tmp.<pid>.<n>"), are synced to disk, and Commit renames the
// temporary over the target. A new file gets `newMode` (less the umask); a
// replaced regular file keeps its permission bits exactly. A symbolic link at
// the target is replaced by a regular file, not followed. Until Commit
// succeeds the target is untouched; a writer destroyed before that (or whose
// Commit failed) removes its temporary. Each failure gives false with the
// reason in error(). One writer is used by one thread; several writers may
// aim at the same target (the last rename wins).
//
// Synced (the default) also syncs the bytes before the rename and the folder
// after it, so the new file survives a power loss; Unsynced skips both, for
// many files that can be made again (unpacked archives), where a sync per file
// would cost more than the files.
class AtomicFileWriter {
 public:
  enum class Durability { Synced, Unsynced };
  explicit AtomicFileWriter(std::filesystem::path target, mode_t newMode = 0600,
                            Durability durability = Durability::Synced);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // The temporary is open and nothing has failed yet.
  bool ok() const { return fd_ >= 0 && error_.empty(); }
  const std::string& error() const { return error_; }
  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& temporary() const { return temp_; }

  // Appends at the end of what was written so far.
  bool Write(std::string_view bytes);
  // Writes at `offset` (for formats whose blocks come with their position).
  bool WriteAt(std::string_view bytes, std::uint64_t offset);
  // Makes the file exactly `length` bytes long.
  bool Resize(std::uint64_t length);
  // The open temporary, for libraries that write through a descriptor
  // themselves; -1 once committed or failed.
  int fd() const { return fd_; }

  // Syncs (when Synced), closes and renames the temporary over the target.
  bool Commit();

 private:
  bool Fail(std::string_view what, const std::filesystem::path& where, int code);
  void Discard();

  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  Durability durability_;
  std::uint64_t end_ = 0;
  std::string error_;
};

// Replaces `path` with `bytes` through an AtomicFileWriter (new files 0600).
// On failure the reason goes to `error` (when given) and the result is false.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr);

// Removes the temporaries that writers for `target` left behind when their
// process died before renaming (a crash, a kill): those whose process no
// longer runs. A temporary of a live process (a save in progress) stays.
// Gives the number removed.
int RemoveStaleTemporaries(const std::filesystem::path& target);

// Renames `path` to a free name beside it, "<name>.<label>-<UTC time>" with a
// counter added when that is taken, and gives the new path; nothing (with the
// reason in `error`) when it cannot.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string_view label,
                                               std::string* error = nullptr);

// Test seam: when set, called with the temporary file's path once it is fully
// written, synced and closed, just before the rename. Tests use it to stand in
// for a crash at the worst moment (for example `_exit` in a forked child). If
// the hook throws, the temporary is removed and the exception propagates.
// Pass an empty function to clear it.
void SetAtomicWriteHookForTests(std::function<void(const std::filesystem::path& temp)> hook);

// The whole content of a file, or nothing when it is missing or cannot be read
// (including when `path` is a folder).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// A careful read of a file that something else may have replaced: only a
// regular file is opened (a FIFO or a device in its place would block or
// have effects), and one larger than `maxBytes` is not read at all.
struct FileRead {
  enum class Status { Read, Missing, NotRegular, TooLarge, Failed };
  Status status = Status::Failed;
  std::string content;  // when Read
  std::string error;    // why not, when not Read or Missing
};
FileRead ReadRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes);

}  // namespace platform
