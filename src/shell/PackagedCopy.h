#pragma once

#include <filesystem>
#include <string>

// The file work of boot's fallback and of its folder step. Plain files and
// folders only, so it may run on a worker thread.
namespace packaged {

// Empties `folder` (when it exists) and creates it again, private to the
// user. False, with the reason in `error`, when either fails.
bool RecreateFolder(const std::filesystem::path& folder, std::string* error);

// Copies `sourceRoot`/files.txt to `target`/files.txt, then every file that
// list names (one per line; the relative path before the first "|", the whole
// line without one) from `sourceRoot` to the same place under `target`.
// Lines naming a place outside `target` are refused. False, with the reason
// in `error`, when the list is missing or any listed file did not land.
bool CopyListedFiles(const std::filesystem::path& sourceRoot, const std::filesystem::path& target,
                     std::string* error);

}  // namespace packaged
