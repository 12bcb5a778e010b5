#include "platform/lua/LuaState.h"

#include <lua.hpp>

#include <exception>
#include <string>

#include "platform/engine/Log.h"
#include "platform/lua/LuaClassBinding.h"
#include "platform/lua/LuaCore.h"
#include "platform/lua/LuaSafe.h"
#include "platform/lua/LuaValue.h"

namespace platform {

namespace {

// The chunk name a script gets when its searcher gave none: "@" and its name.
std::string ChunkName(const LoadedChunk& chunk, std::string_view name) {
  if (!chunk.chunkName.empty()) return chunk.chunkName;
  std::string chunkName(1, '@');
  chunkName.append(name);
  return chunkName;
}

std::string ErrorText(lua_State* L, int index) {
  std::size_t length = 0;
  const char* text = lua_tolstring(L, index, &length);
  return text ? std::string(text, length) : std::string("(error object is not a string)");
}

// Walks a dotted path from the globals and pushes what it finds (nil when a
// part is missing), leaving the tables on the way below it. Returns the type
// pushed, or -1 when a metatable on the way raised.
int PushPath(lua_State* L, std::string_view path, std::string& error) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  if (path.find('.') == std::string_view::npos) {  // a plain global, the usual case
    LuaCore::Of(L).PushName(L, path);
    const int type = lua_rawget(L, -2);
    if (type != LUA_TNIL) return type;
    lua_pop(L, 1);
    return LuaPushField(L, LUA_TTABLE, path, error);  // through a metatable on the globals
  }
  int type = LUA_TTABLE;
  for (std::size_t start = 0;;) {
    const std::size_t dot = path.find('.', start);
    type = LuaPushField(L, type, path.substr(start, dot == std::string_view::npos ? dot : dot - start), error);
    if (type < 0 || dot == std::string_view::npos) return type;
    start = dot + 1;
  }
}

// package.searchers entry: asks the host searchers in order.
int HostSearcher(lua_State* L) {
  std::size_t length = 0;
  const char* text = lua_type(L, 1) == LUA_TSTRING ? lua_tolstring(L, 1, &length) : nullptr;
  if (!text) return 0;
  const std::string name(text, length);
  LuaCore& core = LuaCore::Of(L);
  for (std::size_t i = 0; i < core.searchers.size(); ++i) {
    const LuaSearcher searcher = core.searchers[i];
    std::optional<LoadedChunk> chunk = searcher(name);
    if (!chunk) continue;
    const std::string chunkName = ChunkName(*chunk, name);
    if (luaL_loadbufferx(L, reinterpret_cast<const char*>(chunk->bytes.data()), chunk->bytes.size(), chunkName.c_str(),
                         "t") != LUA_OK) {
      const std::string message = ErrorText(L, -1);
      lua_pop(L, 1);
      throw ScriptError("error loading module '" + name + "' from '" + chunkName + "':\n\t" + message);
    }
    lua_pushlstring(L, chunkName.data(), chunkName.size());
    return 2;
  }
  const std::string message = "no host script '" + name + "'";
  lua_pushlstring(L, message.data(), message.size());
  return 1;
}

int HostFunctionBody(lua_State* L) {
  const auto* function = static_cast<const HostFunction*>(lua_touserdata(L, lua_upvalueindex(1)));
  const int top = lua_gettop(L);
  Value result;
  {
    ValueList args;
    args.reserve(static_cast<std::size_t>(top));
    for (int i = 1; i <= top; ++i) args.push_back(LuaToValue(L, i));
    result = (*function)(args);
  }
  LuaPush(L, result);
  return 1;
}

// Inserts the host searcher at package.searchers[2], after the preload searcher.
void InstallHostSearcher(lua_State* L) {
  LuaStackCheck check(L);
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "searchers");
  const int searchers = lua_gettop(L);
  for (auto i = static_cast<lua_Integer>(lua_rawlen(L, searchers)); i >= 2; --i) {
    lua_rawgeti(L, searchers, i);
    lua_rawseti(L, searchers, i + 1);
  }
  lua_pushcfunction(L, &LuaSafe<&HostSearcher>);
  lua_rawseti(L, searchers, 2);
  lua_pop(L, 2);
}

// Sets the value on top at a dotted path from the globals, making missing
// tables on the way; pops the value.
bool SetPath(lua_State* L, std::string_view path) {
  const int value = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  std::size_t start = 0;
  for (std::size_t dot = path.find('.'); dot != std::string_view::npos; dot = path.find('.', start)) {
    const std::string_view part = path.substr(start, dot - start);
    lua_pushlstring(L, part.data(), part.size());
    const int type = lua_rawget(L, -2);
    if (type == LUA_TNIL) {
      lua_pop(L, 1);
      lua_newtable(L);
      lua_pushlstring(L, part.data(), part.size());
      lua_pushvalue(L, -2);
      lua_rawset(L, -4);
    } else if (type != LUA_TTABLE) {
      lua_settop(L, value - 1);
      return false;
    }
    lua_remove(L, -2);
    start = dot + 1;
  }
  const std::string_view last = path.substr(start);
  lua_pushlstring(L, last.data(), last.size());
  lua_pushvalue(L, value);
  lua_rawset(L, -3);
  lua_settop(L, value - 1);
  return true;
}

}  // namespace

LuaState::LuaState(const ClassRegistry& registry) : core_(std::make_shared<LuaCore>(registry)), gate_(&core_->gate) {
  lua_State* L = core_->main();
  LuaInstallBinding(L);
  InstallHostSearcher(L);
}

LuaState::~LuaState() { Close(); }

bool LuaState::IsOpen() const { return core_->open(); }
void LuaState::Close() { core_->Close(); }
lua_State* LuaState::handle() const { return core_->main(); }
const ClassRegistry& LuaState::registry() const { return core_->registry; }

LuaResult LuaState::DoString(std::string_view code, std::string_view chunkName) {
  return DoBuffer(std::span(reinterpret_cast<const std::uint8_t*>(code.data()), code.size()), chunkName);
}

LuaResult LuaState::DoBuffer(std::span<const std::uint8_t> bytes, std::string_view chunkName) {
  LuaCallFrame frame(*core_, core_->gate, 0);
  if (!frame.state() || !frame.PushChunk(bytes, chunkName)) return std::move(*frame.TakeFailure());
  return frame.CallAll(0);
}

LuaResult LuaState::DoFile(std::string_view name) {
  if (const char* refusal = core_->Refusal()) return LuaResult::Failure(refusal);
  for (std::size_t i = 0; i < core_->searchers.size(); ++i) {
    const LuaSearcher searcher = core_->searchers[i];
    std::optional<LoadedChunk> chunk;
    try {
      chunk = searcher(name);
    } catch (const std::exception& e) {
      return LuaResult::Failure("cannot load '" + std::string(name) + "': " + e.what());
    }
    if (!chunk) continue;
    return DoBuffer(chunk->bytes, ChunkName(*chunk, name));
  }
  return LuaResult::Failure("no host script '" + std::string(name) + "'");
}

LuaResult LuaState::Call(std::string_view path, std::span<const Value> args) {
  const int count = static_cast<int>(args.size());
  LuaCallFrame frame(*core_, core_->gate, count);
  if (!frame.state() || !frame.PushPath(path)) return std::move(*frame.TakeFailure());
  try {
    for (const Value& arg : args) LuaPush(frame.state(), arg);
  } catch (const std::exception& e) {
    return LuaResult::Failure(e.what());
  }
  return frame.CallAll(count);
}

Value LuaState::GetGlobal(std::string_view path) {
  if (core_->Refusal()) return {};
  lua_State* L = core_->main();
  LuaStackRestore restore(L);
  std::string error;
  if (PushPath(L, path, error) < 0) {
    Log::Error("Lua: " + error);
    return {};
  }
  return LuaToValue(L, -1, LuaTables::Reference);
}

bool LuaState::SetGlobal(std::string_view path, const Value& value) {
  if (core_->Refusal()) return false;
  lua_State* L = core_->main();
  LuaStackRestore restore(L);
  try {
    if (!lua_checkstack(L, 1)) throw ScriptError("Lua stack overflow");
    LuaPush(L, value);
    return SetPath(L, path);
  } catch (const std::exception& e) {
    Log::Error(std::string("Lua: ") + e.what());
    return false;
  }
}

bool LuaState::SetFunction(std::string_view path, HostFunction function) {
  if (core_->Refusal() || !function) return false;
  lua_State* L = core_->main();
  LuaStackCheck check(L);
  HostFunction& kept = core_->hostFunctions.emplace_back(std::move(function));
  lua_pushlightuserdata(L, &kept);
  lua_pushcclosure(L, &LuaSafe<&HostFunctionBody>, 1);
  return SetPath(L, path);
}

void LuaState::AddSearcher(LuaSearcher searcher) {
  if (searcher && !core_->Refusal()) core_->searchers.push_back(std::move(searcher));
}

bool LuaState::BindClass(std::string_view fullName) {
  if (core_->Refusal()) return false;
  try {
    return LuaBindClass(core_->main(), fullName, true);
  } catch (const std::exception& e) {
    Log::Error(std::string("Lua: ") + e.what());
    return false;
  }
}

int LuaState::BindAll() {
  int count = 0;
  for (const ClassInfo* info : core_->registry.Classes()) count += BindClass(info->fullName) ? 1 : 0;
  return count;
}

bool LuaState::InstallClassLookup(std::string_view path) {
  if (core_->Refusal()) return false;
  lua_State* L = core_->main();
  LuaStackCheck check(L);
  lua_pushcfunction(L, &LuaClassLookup);
  return SetPath(L, path);
}

int LuaState::ImportNamespace(std::string_view ns) {
  if (core_->Refusal()) return 0;
  return LuaImportNamespace(core_->main(), ns);
}

}  // namespace platform
