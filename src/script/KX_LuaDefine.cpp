#include "script/KX_LuaDefine.h"

#include <filesystem>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/storage/Folders.h"
#include "script/API.h"

std::string KX_LuaDefine::mainLua = "game";

namespace {

std::string WithoutTrailingSlashes(std::string text) {
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

std::string KX_LuaDefine::ScriptRelativePath(std::string_view luafile) {
  if (luafile.ends_with(".lua")) return std::string(luafile);
  std::string relative(luafile);
  for (char& c : relative) {
    if (c == '.') c = '/';
  }
  relative += ".lua";
  return relative;
}

std::string KX_LuaDefine::LuaRelativePath(std::string_view luafile) {
  return getLuaSubPath() + ScriptRelativePath(luafile);
}

std::string KX_LuaDefine::getLuaPath(std::string_view luafile, bool findBoth) {
  const std::string relative = LuaRelativePath(luafile);
  std::string path = DataFolder() + relative;
  if (findBoth && !FileExists(path)) path = PackagedFolder() + "/" + relative;
  platform::Log::Debug("getLuaPath:::::" + path);  // a path, not a step: debug
  return path;
}

std::string KX_LuaDefine::getAssetPath() { return DataFolder() + getAssetSubPath(); }

std::string KX_LuaDefine::getAssetSubPath() { return "asset/" + API::GetTargetPlatform() + "/"; }

std::string KX_LuaDefine::getUpdatePath() { return DataFolder() + "update/"; }

std::string KX_LuaDefine::DataFolder() { return platform::Folders::DataPathText(); }

std::string KX_LuaDefine::PackagedFolder() { return WithoutTrailingSlashes(platform::Folders::PackagePath().string()); }

std::string KX_LuaDefine::PersistentFolder() { return WithoutTrailingSlashes(platform::Folders::DataPath().string()); }

std::string KX_LuaDefine::ApplicationFolder() { return PackagedFolder(); }

std::string KX_LuaDefine::AssetRootOf(std::string folder) {
  if (!folder.starts_with("jar") && !folder.starts_with("/")) folder.insert(0, "/");
  folder += '/';
  return folder;
}

bool KX_LuaDefine::FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

bool KX_LuaDefine::FolderExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}
