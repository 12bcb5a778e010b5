#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The file work of boot's fallback and of its folder step. Plain files and
// folders only, so it may run on a worker thread.
namespace packaged {

enum class FolderStep {
  Ready,    // the folder is empty, private to the user and bears the client's mark
  Refused,  // not a folder the client may empty; nothing was touched
  Failed,   // the removal or the creation failed (typically permissions)
};

// Empties `folder` (when it exists) and creates it again, private to the
// user, with the client's mark. Only a folder the client made (marked),
// an empty one, or one an earlier version made (see AdoptEarlierDataFolder)
// is emptied. The reason in `error` unless Ready.
FolderStep RecreateFolder(const std::filesystem::path& folder, const std::filesystem::path& sourceRoot,
                          const std::vector<std::string>& ownFiles, std::string* error);

// Earlier versions made the data folder without a mark. An unmarked folder
// whose every file is one the client itself puts there -- a file of the
// packaged tree (named by sourceRoot's "data.zip" or "files.txt"), boot's
// "data.zip" and "files.txt", or one of `ownFiles` (relative names) -- is
// such a folder: it gets the mark and true. Anything else in it (a file of
// the user's, a link, a download) leaves it unmarked, so it is never emptied.
bool AdoptEarlierDataFolder(const std::filesystem::path& folder, const std::filesystem::path& sourceRoot,
                            const std::vector<std::string>& ownFiles);

// Copies `sourceRoot`/files.txt to `target`/files.txt, then every file that
// list names (one per line; the relative path before the first "|", the whole
// line without one) from `sourceRoot` to the same place under `target`.
// Lines naming a place outside `target` are refused. False, with the reason
// in `error`, when the list is missing or any listed file did not land.
bool CopyListedFiles(const std::filesystem::path& sourceRoot, const std::filesystem::path& target,
                     std::string* error);

}  // namespace packaged
