#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Where a path given from outside (a script, a server reply) may write: the
// file it names, when that lies inside `root`. A relative path is taken
// relative to `root`; an absolute one must already lie inside it. ".." parts
// are resolved first, and folders on the way that exist are followed through
// links, so neither a climbing name nor a link out of the folder gets past.
// The root itself and paths that end in a folder name ("a/") are refused:
// the result names a file. Nothing (with the reason in `error`) when refused.
std::optional<std::filesystem::path> ConfinedFilePath(const std::filesystem::path& root,
                                                      const std::filesystem::path& path,
                                                      std::string* error = nullptr);

}  // namespace platform
