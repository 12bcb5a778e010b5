#pragma once

#include <string>
#include <string_view>

// Where the host looks for scripts, asset bundles and update files, and the
// folder terms the script host combines:
// - the data folder: the writable folder that holds the unpacked script and
//   asset tree (the platform's data folder; ends with "/");
// - the packaged folder: the read-only folder of files shipped with the app
//   (no trailing "/");
// - the persistent folder: the per-application writable folder, here the
//   same folder as the data folder, without its trailing "/";
// - the application folder: where the installed application keeps its own
//   data; only debug mode reads plain scripts from it. The desktop client has
//   no installed tree of its own, so it is the packaged folder.
// Host only: the scripts do not see this class. Main thread only.
class KX_LuaDefine {
 public:
  KX_LuaDefine() = delete;

  // The entry script's name. The boot code overwrites it with its own
  // setting; nothing here reads it.
  static std::string mainLua;

  // Data folder + "lua/" + the script's relative path ("ui.main" is
  // "ui/main.lua"; a name ending with ".lua" is taken as it stands). With
  // findBoth, a missing file there sends the lookup to the packaged folder,
  // whose file is not checked. The chosen path is logged.
  static std::string getLuaPath(std::string_view luafile, bool findBoth);
  // Data folder + getAssetSubPath().
  static std::string getAssetPath();
  // "asset/" + the target platform name + "/".
  static std::string getAssetSubPath();
  static std::string getLuaSubPath() { return "lua/"; }
  // Data folder + "update/".
  static std::string getUpdatePath();

  // "lua/" + the relative script path of a module or file name.
  static std::string LuaRelativePath(std::string_view luafile);
  // The script's path below a script folder: a name ending with ".lua" is
  // taken as it stands (its dots stay); otherwise every "." becomes "/" and
  // ".lua" is appended.
  static std::string ScriptRelativePath(std::string_view luafile);

  // The folder terms above.
  static std::string DataFolder();
  static std::string PackagedFolder();
  static std::string PersistentFolder();
  static std::string ApplicationFolder();

  // A folder as the asset root: as it is when it starts with "jar", else
  // with "/" put in front unless it has one; then "/" appended.
  static std::string AssetRootOf(std::string folder);

  // A regular file (or, for FolderExists, a folder) is at the path.
  static bool FileExists(const std::string& path);
  static bool FolderExists(const std::string& path);
};
