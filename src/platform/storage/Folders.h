#pragma once

#include <filesystem>
#include <optional>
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
  // A data folder it creates gets the client's mark; one that exists keeps
  // what it holds, unmarked or not.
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
  // not followed). Refused (see RemovalRefusal) unless the folder is the
  // client's own. The mark goes last, so a removal cut short leaves a folder
  // that is still known as the client's.
  static bool RemoveFolder(const std::filesystem::path& folder, std::string* error = nullptr);
  // Why the client must not delete `folder`, or nothing when it may: the
  // root, a top-level folder, something that is not a folder, and a folder
  // that holds anything but bears no mark (a flag can point the data folder
  // at a folder of the user's). A missing or empty folder may go.
  static std::optional<std::string> RemovalRefusal(const std::filesystem::path& folder);

  // The file by which the client knows a folder it made as its data folder.
  static constexpr const char* kFolderMark = ".palvrenco-data";
  static bool IsMarked(const std::filesystem::path& folder);
  // Puts the mark into `folder`, which exists; false with the reason if not.
  static bool MarkFolder(const std::filesystem::path& folder, std::string* error = nullptr);
};

}  // namespace platform
