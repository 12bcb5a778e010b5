#include "script/Lua.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <lua.hpp>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/lua/LuaClassBinding.h"
#include "platform/lua/LuaEngineClasses.h"
#include "platform/lua/LuaLoader.h"
#include "platform/lua/LuaSafe.h"
#include "platform/runtime/ClassRegistry.h"
#include "script/API.h"
#include "script/KX_LuaDefine.h"
#include "script/LuaBindList.h"

std::set<std::string, std::less<>> Lua::ms_includedFiles;

namespace {

using platform::Value;

// Entries of the export list registered per frame while the environment starts.
constexpr std::size_t kEntriesPerStep = 32;
// No script comes near this; a bigger file is refused rather than read.
constexpr std::uintmax_t kMaxScriptBytes = std::uintmax_t{64} << 20;

// Keeps the interpreter on a hidden scene object: destroying the object
// closes it. The state is let go of only after Close has returned, so
// whatever the closing interpreter releases can never destroy it mid-close.
class LuaEnvKeeper final : public platform::GameBehaviour {
  PLATFORM_CLASS("LuaEnvKeeper")

 public:
  std::shared_ptr<platform::LuaState> state;

  void OnDestroy() override {
    const std::shared_ptr<platform::LuaState> closing = std::move(state);
    state = nullptr;
    if (closing) closing->Close();
  }
};

platform::ByteVector ReadScript(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open the script file '" + path + "'");
  file.seekg(0, std::ios::end);
  const std::streamoff length = file.tellg();
  if (length < 0) throw std::runtime_error("cannot read the script file '" + path + "'");
  if (static_cast<std::uintmax_t>(length) > kMaxScriptBytes) {
    throw std::runtime_error("the script file '" + path + "' is too large");
  }
  file.seekg(0, std::ios::beg);
  platform::ByteVector bytes(static_cast<std::size_t>(length));
  if (!bytes.empty() && !file.read(reinterpret_cast<char*>(bytes.data()), length)) {
    throw std::runtime_error("cannot read the script file '" + path + "'");
  }
  return bytes;
}

// A module's path below a script folder may only name a file inside it:
// plain parts joined by "/", none empty, "." or "..", not rooted, no
// backslash or NUL. Anything else is no module at all.
bool IsConfined(std::string_view relative) {
  if (relative.empty() || relative.front() == '/') return false;
  if (relative.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) return false;
  for (std::size_t start = 0; start <= relative.size();) {
    const std::size_t slash = std::min(relative.find('/', start), relative.size());
    const std::string_view part = relative.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = slash + 1;
  }
  return true;
}

// The file at path, when it lies inside folder once links are resolved.
bool InsideFolder(const std::string& folder, const std::string& path) {
  std::error_code error;
  const std::filesystem::path root = std::filesystem::canonical(folder, error);
  if (error) return false;
  const std::filesystem::path file = std::filesystem::canonical(path, error);
  if (error) return false;
  const auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  return rootEnd == root.end() && fileAt != file.end();
}

[[noreturn]] void ModuleNotFound(std::string_view name, std::string_view why) {
  throw std::runtime_error("module '" + std::string(name) + "' not found (" + std::string(why) + ")");
}

// Leaves the chain of loaders to package.preload and the host's searcher:
// Lua's own searchers would read package.path and package.cpath, which
// reach any folder (and native libraries).
void DropStockSearchers(lua_State* L) {
  platform::LuaStackCheck check(L);
  lua_getglobal(L, "package");
  if (lua_getfield(L, -1, "searchers") == LUA_TTABLE) {
    for (auto i = static_cast<lua_Integer>(lua_rawlen(L, -1)); i > 2; --i) {
      lua_pushnil(L);
      lua_rawseti(L, -2, i);
    }
  }
  lua_pop(L, 1);
  lua_pushliteral(L, "");
  lua_setfield(L, -2, "cpath");
  lua_pop(L, 1);
}

int ImportBody(lua_State* L) {
  if (lua_type(L, 1) != LUA_TSTRING) {
    throw platform::ScriptError(std::string("bad argument #1 to 'using' (string expected, got ") + luaL_typename(L, 1) +
                                ")");
  }
  std::size_t length = 0;
  const char* text = lua_tolstring(L, 1, &length);
  std::string name(text, length);
  if (Lua::ms_includedFiles.contains(name)) return 0;
  const int imported = platform::LuaImportNamespace(L, name);
  Lua::ms_includedFiles.insert(std::move(name));
  lua_pushinteger(L, imported);
  return 1;
}

}  // namespace

Lua::Lua() : state_(std::make_shared<platform::LuaState>()) {
  if (platform::Engine::Current() != nullptr) {
    auto object = platform::GameObject::Create(std::string(kKeeperName));
    platform::Object::DontDestroyOnLoad(object.get());
    auto keeper = object->AddComponent<LuaEnvKeeper>();
    keeper->state = state_;
    keeper_ = std::static_pointer_cast<platform::GameBehaviour>(keeper);
  }
  if (lua_State* L = state_->handle()) DropStockSearchers(L);
  state_->AddSearcher([](std::string_view name) -> std::optional<platform::LoadedChunk> {
    std::string absolute;
    platform::LoadedChunk chunk;
    chunk.bytes = luaLoader(name, absolute);
    chunk.chunkName = KX_LuaDefine::ScriptRelativePath(name);
    chunk.chunkName.insert(0, 1, '@');  // appended, not "@" + text: GCC 12 warns falsely on that
    return chunk;
  });
}

Lua::~Lua() {
  // An environment let go of without Dispose still closes with its keeper.
  if (platform::GameBehaviour* keeper = keeper_.get()) platform::Object::Destroy(keeper->gameObject());
}

void Lua::init(std::function<void()> complete) {
  std::weak_ptr<Lua> self = weak_from_this();
  const std::shared_ptr<platform::GameBehaviour> keeper = keeper_.lock();
  if (!keeper || self.expired()) {
    RegisterExportList(0, Lbind::BindCustom::GetBindList().size());
    StartUp();
    Complete(complete);
    return;
  }
  keeper->StartCoroutine(Starting(std::move(self), std::move(complete)));
}

platform::Routine Lua::Starting(std::weak_ptr<Lua> self, std::function<void()> complete) {
  const std::size_t total = Lbind::BindCustom::GetBindList().size();
  for (std::size_t first = 0; first < total; first += kEntriesPerStep) {
    {
      const std::shared_ptr<Lua> env = self.lock();
      if (!env || !env->state_->IsOpen()) co_return;
      env->RegisterExportList(first, kEntriesPerStep);
    }
    co_await platform::NextFrame{};
  }
  const std::shared_ptr<Lua> env = self.lock();
  if (!env || !env->state_->IsOpen()) co_return;
  env->StartUp();
  Complete(complete);
}

void Lua::RegisterExportList(std::size_t first, std::size_t count) {
  if (first == 0) {
    state_->InstallClassLookup(kClassLookupName);
    // The engine's classes first: an app class of the same short name takes the global after them.
    if (lua_State* L = state_->handle()) {
      for (std::string_view name : platform::LuaBindEngineClasses(L)) {
        platform::Log::Error("Lua: cannot register " + std::string(name) + ": the class is not in the registry");
      }
    }
  }
  const auto list = Lbind::BindCustom::GetBindList();
  const std::size_t end = std::min(list.size(), first + count);
  for (std::size_t i = first; i < end; ++i) Publish(list[i]);
}

void Lua::Publish(std::string_view fullName) {
  const platform::ClassRegistry& registry = state_->registry();
  if (registry.Find(fullName) == nullptr) {
    platform::Log::Error("Lua: cannot register " + std::string(fullName) + ": the class is not in the registry");
    return;
  }
  // The class first, then the enumerations nested in it ("GameTypeScript.GameType").
  std::vector<std::string_view> names{fullName};
  for (const platform::ClassInfo* info : registry.Classes()) {
    if (info->Namespace() == fullName) names.push_back(info->fullName);
  }
  for (std::string_view name : names) {
    try {
      if (!state_->BindClass(name)) platform::Log::Error("Lua: cannot install the class " + std::string(name));
    } catch (const std::exception& e) {
      platform::Log::Error("Lua: cannot register " + std::string(name) + ": " + e.what());
    }
  }
}

void Lua::StartUp() {
  if (lua_State* L = state_->handle()) {
    platform::LuaStackCheck check(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushliteral(L, "using");
    lua_pushcfunction(L, &Lua::import);
    lua_rawset(L, -3);
    lua_pop(L, 1);
  }
  // Kept for the scripts that read it; no searcher consults it.
  const std::optional<std::string> root = API::usingDebug ? std::optional<std::string>() : API::AssetRoot();
  if (API::usingDebug || root) {
    const std::string scripts = API::usingDebug ? KX_LuaDefine::ApplicationFolder() + "/Lua/?.lua;" : *root + "lua/?.lua;";
    const std::string path = state_->GetGlobal("package.path").AsText();
    state_->SetGlobal("package.path", Value(path + ";" + scripts));
  }
  ready_ = true;
}

void Lua::Complete(const std::function<void()>& complete) {
  if (!complete) return;
  try {
    complete();
  } catch (const std::exception& e) {
    platform::Log::Error(std::string("Lua: the start-up completion failed: ") + e.what());
  }
}

platform::ByteVector Lua::luaLoader(std::string_view fn, std::string& /*absoluteFn*/) {
  const std::string relative = KX_LuaDefine::ScriptRelativePath(fn);
  if (!IsConfined(relative)) ModuleNotFound(fn, "a module name stays inside the script folders");
  const bool debug = API::usingDebug;
  std::optional<std::string> folder;
  if (debug) {
    folder = KX_LuaDefine::ApplicationFolder() + "/Lua/";
  } else if (std::optional<std::string> root = API::AssetRoot()) {
    folder = *root + "lua/";  // no root, no data folder to look in
  }
  std::string candidate;
  if (folder && KX_LuaDefine::FileExists(*folder + relative)) {
    candidate = *folder + relative;
    if (!InsideFolder(*folder, candidate)) ModuleNotFound(fn, "it leads out of the script folder");
  } else {
    const std::string packaged = KX_LuaDefine::PackagedFolder() + "/lua/";
    candidate = packaged + relative;
    if (KX_LuaDefine::FileExists(candidate) && !InsideFolder(packaged, candidate)) {
      ModuleNotFound(fn, "it leads out of the script folder");
    }
  }
  platform::ByteVector bytes = ReadScript(candidate);
  if (!debug) API::Encrypt(bytes);
  return bytes;
}

platform::LuaResult Lua::Run(std::string_view fn) {
  // The script may dispose of this environment; the interpreter stays until
  // the call has returned.
  const std::shared_ptr<platform::LuaState> state = state_;
  return state->DoFile(fn);
}

Value Lua::DoFile(std::string_view fn, const Value& /*returnCall*/) {
  platform::LuaResult result = Run(fn);
  if (!result.ok) {
    platform::Log::Error(FormatException(result));
    return {};
  }
  return std::move(result.first);
}

Value Lua::Get(std::string_view path) const { return state_->GetGlobal(path); }

bool Lua::Set(std::string_view path, const Value& value) { return state_->SetGlobal(path, value); }

std::shared_ptr<platform::LuaFunction> Lua::GetFunction(std::string_view fn) const {
  return std::dynamic_pointer_cast<platform::LuaFunction>(state_->GetGlobal(fn).AsCallable());
}

void Lua::Dispose() {
  ms_includedFiles.clear();
  if (platform::GameBehaviour* keeper = keeper_.get()) {
    platform::Object::Destroy(keeper->gameObject());
  } else {
    state_->Close();
  }
}

int Lua::import(lua_State* L) { return platform::LuaSafe<&ImportBody>(L); }

std::string Lua::FormatException(std::string_view message, std::string_view source) {
  std::string_view shown = "<no source>";
  if (!source.empty()) shown = source.size() < 2 ? source : source.substr(0, source.size() - 2);
  std::string text(message);
  text += "\nLua (at ";
  text += shown;
  text += ')';
  return text;
}

std::string Lua::FormatException(const platform::LuaResult& failure) {
  if (failure.traceback.empty()) return FormatException(failure.error, "");
  // A source text ends with its line break pair, which the log leaves out.
  return FormatException(failure.error, failure.traceback + "\r\n");
}
