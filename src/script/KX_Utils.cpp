#include "script/KX_Utils.h"

#include <lua.hpp>
#include <stdexcept>

#include "platform/lua/LuaState.h"
#include "script/API.h"
#include "script/KX_LuaDefine.h"
#include "script/Lua.h"

bool KX_Utils::currPersistentExist = false;

namespace {

std::string_view NamePart(std::string_view url) {
  const std::size_t slash = url.find_last_of("/\\");
  return slash == std::string_view::npos ? url : url.substr(slash + 1);
}

std::string WithoutExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

enum class Lookup { File, Folder };

std::string FindFullPath(std::string_view relative, Lookup kind) {
  const std::string candidate = KX_LuaDefine::PersistentFolder() + "/" + std::string(relative);
  KX_Utils::currPersistentExist =
      kind == Lookup::File ? KX_LuaDefine::FileExists(candidate) : KX_LuaDefine::FolderExists(candidate);
  if (KX_Utils::currPersistentExist) return candidate;
  return KX_LuaDefine::PackagedFolder() + "/" + std::string(relative);
}

}  // namespace

std::string KX_Utils::GetURLFileSuffix(std::string_view url) {
  if (url.empty()) return "";
  const std::size_t query = url.find('?');
  const std::size_t dot = query == std::string_view::npos ? url.rfind('.') : url.rfind('.', query);
  if (dot == std::string_view::npos) throw std::invalid_argument("the URL has no file suffix: " + std::string(url));
  const std::string_view stretch = query == std::string_view::npos ? url.substr(dot) : url.substr(dot, query - dot);
  std::string suffix;
  for (const char c : stretch) {
    if (c != '.') suffix += c;
  }
  return suffix;
}

std::string KX_Utils::GetURLFileName(std::string_view url) {
  if (url.empty()) return "";
  return WithoutExtension(NamePart(url));
}

std::string KX_Utils::GetKeyURLFileName(std::string_view url) {
  std::string name = GetURLFileName(url);
  for (char& c : name) {
    if (c == '.') c = '_';
  }
  return name;
}

std::string KX_Utils::GetURLFullFileName(std::string_view url) { return std::string(NamePart(url)); }

std::string KX_Utils::GetFileFullPath(std::string_view absolutePath) {
  std::string path = FindFullPath(absolutePath, Lookup::File);
  if (path.find("://") == std::string::npos) path.insert(0, "file://");
  return path;
}

std::string KX_Utils::GetFileFullPathNoProtocol(std::string_view absolutePath) {
  return FindFullPath(absolutePath, Lookup::File);
}

std::string KX_Utils::GetDirectoryFullPathNoProtocol(std::string_view absolutePath) {
  return FindFullPath(absolutePath, Lookup::Folder);
}

std::string KX_Utils::GetAssetPath(std::string_view name) {
  if (name.empty()) return "Android";
  if (name.front() == '/') return std::string(name);
  return "Android/" + std::string(name);
}

std::string KX_Utils::GetAssetFullPath(std::string_view assetPath) { return GetFileFullPath(GetAssetPath(assetPath)); }

std::string KX_Utils::dataPath() { return KX_LuaDefine::PersistentFolder(); }

void KX_Utils::Collect() {
  if (!API::lua) return;
  if (lua_State* L = API::lua->state().handle()) lua_gc(L, LUA_GCCOLLECT);
}

void KX_Utils::Execute(std::vector<Action>* list) {
  if (list == nullptr) return;
  std::size_t index = 0;
  while (index < list->size()) {
    const Action action = (*list)[index];
    if (!action) {
      ++index;
      continue;
    }
    action();
    if (list->size() <= index) break;
    // The callback removed itself or an earlier entry: what now stands here
    // has not run yet.
    if ((*list)[index] != action) continue;
    ++index;
  }
}
