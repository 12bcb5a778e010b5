#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What an unpack or a pack did, or why it stopped.
struct ZipResult {
  bool ok = false;
  std::string error;                 // the reason it stopped; empty when ok
  std::uint64_t files = 0;           // regular files written (or packed)
  std::uint64_t folders = 0;         // folder entries created (or packed)
  std::uint64_t bytes = 0;           // inflated bytes written (or read to pack)
  std::vector<std::string> refused;  // names of entries skipped as unsafe
  explicit operator bool() const { return ok; }
};

// Progress of an unpack: the entry being written, the archive bytes consumed so
// far and the archive's size. Positions never go down; the last call has
// position == total.
using ZipProgress = std::function<void(std::string_view entry, std::uint64_t position, std::uint64_t total)>;

struct UnzipOptions {
  // Cap on the sum of the entries' inflated sizes (declared and actual); an
  // archive past it stops with an error.
  std::uint64_t maxTotalBytes = std::uint64_t{4} << 30;
  ZipProgress progress;  // called on the unpacking thread; may be empty
  // Put before the first part of every entry's name, for callers that join
  // their folder and the entry name as plain text ("out" + "a.txt" lands as
  // "outa.txt" beside "out"). It may hold no separator; the entry's own name
  // is checked as always, so nothing lands outside `folder`.
  std::string namePrefix;
};

// Zip archives (PKZIP, deflate). Touches only the file system and the
// thread-safe log, so it may run on a worker thread.
class Zip {
 public:
  // Extracts `archive` into `folder` (created when missing) in archive order;
  // an entry "a/b.txt" lands at folder/a/b.txt whether or not `folder` ends in
  // "/". Entries that are rooted, hold a ".." part (with "/" or "\" between
  // parts), are links or other special files, or would pass through a link
  // already in the folder are skipped, logged and listed in `refused`; nothing
  // is written outside the folder. Each file is written to a temporary name
  // and renamed into place once complete, so a failed entry never replaces a
  // good file. A damaged or truncated archive, an entry that inflates past its
  // declared size, the total cap, or a write error stops the unpack with a
  // logged error; entries finished before it stay.
  static ZipResult Unpack(const std::filesystem::path& archive, const std::filesystem::path& folder,
                          const UnzipOptions& options = {});

  // Writes the whole tree under `folder` to `archive`: every file and folder
  // (empty ones too, as "name/" entries), names relative to `folder`, in name
  // order. Links are skipped (and logged). The archive is written to a
  // temporary file and renamed into place, so a failed pack leaves any earlier
  // archive as it was; an archive inside `folder` is not packed into itself.
  static ZipResult Pack(const std::filesystem::path& archive, const std::filesystem::path& folder);

  // As Pack, for the listed paths under `folder` (relative to it; a listed
  // folder is packed with all it holds). Each listed path's parent folders get
  // entries of their own. A rooted or climbing path, or a missing one, is an error.
  static ZipResult Pack(const std::filesystem::path& archive, const std::filesystem::path& folder,
                        const std::vector<std::filesystem::path>& paths);
};

}  // namespace platform
