#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The folder roots of this process. Each starts at a default and can be set
// once at start-up from the command line; a relative path given to a setter is
// made absolute then, so a later change of working folder does not move it.
// Setting an empty path goes back to the default. Safe to read from any thread.
class Folders {
 public:
  // Where the client keeps what it writes (saves, caches, downloads). Default:
  // $XDG_DATA_HOME/palvrenco/, or $HOME/.local/share/palvrenco/ when that is
  // unset or not absolute. Not created until EnsureDataPath.
  static std::filesystem::path DataPath();
  static void SetDataPath(const std::filesystem::path& path);
  // DataPath as text that always ends with "/"; scripts build file names by
  // appending to it.
  static std::string DataPathText();
  // Creates the data folder and any missing parents, private to the user,
  // and checks that a file can be made in it; false with the reason if not.
  static bool EnsureDataPath(std::string* error = nullptr);

  // The read-only packaged content. Empty until the app sets it.
  static std::filesystem::path PackagePath();
  static void SetPackagePath(const std::filesystem::path& path);

  // The saved-settings file. Default: $XDG_CONFIG_HOME/palvrenco/settings.json,
  // or $HOME/.config/palvrenco/settings.json.
  static std::filesystem::path SettingsFile();
  static void SetSettingsFile(const std::filesystem::path& path);

  // Creates `folder` and any missing parents with mode 0700 (exactly, whatever
  // the umask). Folders that already exist keep their permissions. False, with
  // the reason in `error`, if something in the way is not a folder or cannot
  // be created.
  static bool CreatePrivateFolders(const std::filesystem::path& folder, std::string* error = nullptr);

  // Deletes `folder` with everything in it, when it exists (a link is removed,
  // not followed). The root and top-level folders are refused: no folder the
  // client owns is one, and a wrong setting must not empty a disk.
  static bool RemoveFolder(const std::filesystem::path& folder, std::string* error = nullptr);
};

}  // namespace platform
