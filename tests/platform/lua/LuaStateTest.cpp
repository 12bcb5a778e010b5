/*
 * Runs Lua source, calls and module loads through LuaState from the host side and checks the
 * values, error texts and tracebacks that come back. Each test builds its own state over the
 * shared class registry, so globals and searchers set in one test do not reach the next. Script
 * failures are expected as a LuaResult with ok false and an error text, even when host code throws
 * underneath. Several tests depend on the order in which lookups are tried, so they check which
 * source answered as well as that one did.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestClasses.h"
#include "platform/lua/LuaSafe.h"
#include "platform/lua/LuaState.h"

using platform::LoadedChunk;
using platform::LuaResult;
using platform::LuaState;
using platform::Value;

namespace {

// The name becomes Lua's chunk name, where a leading '@' marks a file name and a leading '=' marks
// text to show as it stands.
LoadedChunk Chunk(const std::string& source, std::string name) {
  return LoadedChunk{platform::ByteVector(source.begin(), source.end()), std::move(name)};
}

TEST(LuaStateTest, RunsCodeAndReportsErrors) {
  LuaState state(lua_test::Registry());
  LuaResult result = state.DoString("return 1, 2.5, 'x'");
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.values(), (platform::ValueList{Value(1), Value(2.5), Value("x")}));

  // The chunk stops in the middle of an expression, so it fails while being compiled; '=broken'
  // shows up in the message as 'broken:1:'.
  result = state.DoString("return (", "=broken");
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("broken:1:"), std::string::npos) << result.error;
  EXPECT_TRUE(result.traceback.empty());  // it never ran

  result = state.DoString("local function inner() error('deep') end\ninner()", "@game.lua");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "game.lua:1: deep");
  EXPECT_NE(result.traceback.find("game.lua:2: in main chunk"), std::string::npos) << result.traceback;

  // A table without a __tostring metamethod has no text of its own, so the error must describe its
  // type instead.
  result = state.DoString("error({})");
  EXPECT_EQ(result.error, "(error object is a table value)");
}

TEST(LuaStateTest, PrecompiledChunksAreRefused) {
  LuaState state(lua_test::Registry());
  // string.dump yields binary data that can hold zero bytes, which is why the buffer below is
  // passed with its size and not as a C string.
  LuaResult dumped = state.DoString("return string.dump(function() return 1 end)");
  ASSERT_TRUE(dumped.ok);
  const std::string& bytes = dumped.first.AsText();
  const LuaResult result = state.DoBuffer(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "=dump");
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("attempt to load a binary chunk"), std::string::npos) << result.error;
}

TEST(LuaStateTest, CallsFunctionsByPath) {
  LuaState state(lua_test::Registry());
  ASSERT_TRUE(state.BindClass("Test.Tools"));
  // The __index of strict raises for every absent key, so looking up strict.Start already fails
  // before there is a function to call.
  ASSERT_TRUE(state.DoString(R"(
    function Start() return 'started' end
    game = {Update = function(dt) return dt * 2 end}
    strict = setmetatable({}, {__index = function(_, k) error('no ' .. k) end}))")
                  .ok);
  EXPECT_EQ(state.Call("Start").first, "started");
  EXPECT_EQ(state.Call("game.Update", {Value(0.5)}).first, 1.0);
  EXPECT_EQ(state.Call("Test.Tools.Add", {Value(2), Value(3)}).first, 5);

  LuaResult missing = state.Call("game.Missing");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.error, "no function 'game.Missing'");
  // The path breaks at its first step, so the lookup must stop there and report instead of
  // indexing nil.
  EXPECT_FALSE(state.Call("nothing.at.all").ok);
  LuaResult raising = state.Call("strict.Start");  // a metatable that raises is caught too
  EXPECT_FALSE(raising.ok);
  EXPECT_NE(raising.error.find("no Start"), std::string::npos) << raising.error;
  // Successful calls, missing names and a raising metatable must all leave the stack as they found
  // it; a leftover slot would pile up over repeated calls.
  EXPECT_EQ(lua_gettop(state.handle()), 0);
}

TEST(LuaStateTest, HostSearchersComeBeforeLuasOwnFileSearcher) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  const auto folder = std::filesystem::temp_directory_path() / ("lua-searchers-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // Each file returns 'stock ' and its own name, so a result shows whether the file or a host
  // searcher supplied the module.
  for (const char* name : {"shadowed", "stockonly", "broken"}) {
    std::ofstream(folder / (std::string(name) + ".lua")) << "return 'stock " << name << "'";
  }

  LuaState state(lua_test::Registry());
  ASSERT_TRUE(state.SetGlobal("package.path", Value((folder / "?.lua").string())));
  std::vector<std::string> asked;
  // A searcher has three outcomes here: a chunk ends the search, nullopt passes the name on, and
  // an exception fails the load.
  state.AddSearcher([&](std::string_view name) -> std::optional<LoadedChunk> {
    asked.push_back("first " + std::string(name));
    // require passes the module name as the chunk's first argument, giving 'host shadowed'; run
    // without arguments, the same chunk gives 'host '.
    if (name == "shadowed") return Chunk("return 'host ' .. (... or '')", "@first/shadowed.lua");
    if (name == "broken") throw std::runtime_error("cannot decipher");
    if (name == "badsyntax") return Chunk("return (", "@first/badsyntax.lua");
    return std::nullopt;
  });
  state.AddSearcher([&](std::string_view name) -> std::optional<LoadedChunk> {
    asked.push_back("second " + std::string(name));
    if (name == "second") return Chunk("return 'from second'", "");
    return std::nullopt;
  });
  // Lua looks in package.preload before its other searchers, so this name must not turn up in the
  // asked list.
  ASSERT_TRUE(state.DoString("package.preload.preloaded = function() return 'preload' end").ok);

  struct Case {
    const char* module;
    const char* result;
  };
  const Case found[] = {
      {"shadowed", "host shadowed"},  // the host's copy wins over the file in package.path
      {"stockonly", "stock stockonly"},
      {"second", "from second"},
      {"preloaded", "preload"},
  };
  for (const Case& c : found) {
    LuaResult result = state.DoString(std::string("return require('") + c.module + "')");
    ASSERT_TRUE(result.ok) << c.module << ": " << result.Describe();
    EXPECT_EQ(result.first, Value(c.result)) << c.module;
  }
  // A hit in the first searcher keeps the second from being asked, as with shadowed; stockonly and
  // second pass through both, and preloaded reaches neither. That makes 1 + 2 + 2 = 5 entries.
  EXPECT_EQ(asked, (std::vector<std::string>{"first shadowed", "first stockonly", "second stockonly", "first second",
                                              "second second"}));

  // A host script that cannot be read fails the load; the stock loader never sees the file.
  LuaResult broken = state.DoString("return require('broken')");
  // broken.lua does exist in the folder and would return 'stock broken', so a failure here shows
  // that the throw ended the search.
  EXPECT_FALSE(broken.ok);
  EXPECT_NE(broken.error.find("cannot decipher"), std::string::npos) << broken.error;
  LuaResult bad = state.DoString("return require('badsyntax')");
  EXPECT_NE(bad.error.find("error loading module 'badsyntax' from '@first/badsyntax.lua'"), std::string::npos)
      << bad.error;
  LuaResult none = state.DoString("return require('nowhere')");
  EXPECT_NE(none.error.find("no host script 'nowhere'"), std::string::npos) << none.error;

  // DoFile asks the host searchers only.
  EXPECT_EQ(state.DoFile("shadowed").first, Value("host "));  // run with no arguments
  // The file is on package.path and require found it above, so this error comes from DoFile
  // leaving Lua's own searcher out.
  EXPECT_EQ(state.DoFile("stockonly").error, "no host script 'stockonly'");
  EXPECT_NE(state.DoFile("broken").error.find("cannot decipher"), std::string::npos);
  std::filesystem::remove_all(folder);
}

// The 300 characters make a shortened message visible when the test compares the whole text.
int Throwing(lua_State*) { throw std::runtime_error(std::string(300, 'y')); }

TEST(LuaStateTest, HostCFunctionsWrappedInLuaSafeRaiseScriptErrors) {
  LuaState state(lua_test::Registry());
  // The function is registered straight through the Lua C API, so LuaSafe alone has to turn the
  // C++ exception into a Lua error, with the script position in front.
  lua_pushcfunction(state.handle(), &platform::LuaSafe<&Throwing>);
  lua_setglobal(state.handle(), "throwing");
  const LuaResult result = state.DoString("throwing()", "=chunk");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "chunk:1: " + std::string(300, 'y'));
}

TEST(LuaStateTest, ClosingFromInsideACallWaitsForTheCallToReturn) {
  LuaState state(lua_test::Registry());
  // Close runs while DoString is still executing the script that called it. The script must still
  // reach its return, so the Lua state has to stay alive until the outer call ends.
  ASSERT_TRUE(state.SetFunction("closeState", [&](std::span<const Value>) {
    state.Close();
    return Value();
  }));
  const LuaResult result = state.DoString("closeState() return 'finished'");
  ASSERT_TRUE(result.ok) << result.Describe();
  EXPECT_EQ(result.first, "finished");
  EXPECT_FALSE(state.IsOpen());
  // Using a closed state must give a failed result, not touch the Lua state that is gone.
  EXPECT_FALSE(state.DoString("return 1").ok);
}

TEST(LuaStateTest, HostFunctionsAsGlobals) {
  LuaState state(lua_test::Registry());
  // Nothing in this test creates a host table first, so the dotted name has to bring its parent
  // table into being.
  ASSERT_TRUE(state.SetFunction("host.sum", [](std::span<const Value> args) {
    long long sum = 0;
    for (const Value& v : args) sum += v.AsInt();
    return Value(sum);
  }));
  EXPECT_EQ(state.DoString("return host.sum(1, 2, 3)").first, 6);
}

}  // namespace
