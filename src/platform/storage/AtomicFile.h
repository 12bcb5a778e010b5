#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Replaces `path` with `bytes` so that a reader (or the next run after a crash
// or power loss) sees either the whole previous file or the whole new one,
// never a mix: the bytes go to a uniquely named temporary file in the same
// folder, are synced to disk, and the temporary is renamed over the target.
// A new file gets mode 0600; a replaced file keeps its permission bits. A
// symbolic link at `path` is replaced by a regular file, not followed.
// On failure the temporary is removed, the previous file is untouched, the
// reason goes to `error` (when given) and the result is false.
// Safe to call from several threads, also for the same target (last rename wins).
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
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

}  // namespace platform
