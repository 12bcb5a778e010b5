/*
 * Runs the script environment through its whole life: a start spread over frames, lookup and
 * loading of scripts, error logging, imports with using, and disposal. Tests write scripts below
 * the data or packaged folder, fetch the shared environment from API::env(), then load by name or
 * run chunks and check values, logs or exceptions. Start and close both finish in later frames, so
 * a test has to step frames before it checks their outcome. The debug flag, the import set and the
 * current environment are statics, and the order in which a test touches them matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/ScriptFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/LuaTable.h"
#include "script/KX_LuaDefine.h"

namespace {

using platform::Value;
using scripttest::WriteScript;

class LuaEnvTest : public scripttest::ScriptFixture {};

// The count is unsigned; the cast lets it be compared with plain int literals without a sign
// mismatch.
int ResultCount(const platform::LuaResult& result) { return static_cast<int>(result.count); }

TEST_F(LuaEnvTest, StartsOverLaterFramesThenLoadsEncipheredScriptsFromBothFolders) {
  WriteScript(data() / "lua/game.lua", R"(
    local main = require "ui.main"
    local extra = require "extra"
    return { name = "game", main = main.title, extra = extra.where, started = false,
             Start = function(self) self.started = true end }
  )");
  WriteScript(data() / "lua/ui/main.lua", "return { title = 'main from data' }");
  WriteScript(package() / "lua/extra.lua", "return { where = 'packaged' }");

  std::shared_ptr<Lua> env = API::env();
  EXPECT_EQ(env, API::env());
  bool done = false;
  // The callback writes to a local by reference, so the loop below has to see it run before the
  // test goes on.
  env->init([&done] { done = true; });
  EXPECT_FALSE(done) << "init returns before the export list is registered";
  EXPECT_FALSE(env->ready());
  int frameCount = 0;
  // The bound of 30 frames turns a callback that never comes into a failed assertion instead of a
  // hang.
  while (!done && frameCount < 30) {
    frames.step();
    ++frameCount;
  }
  ASSERT_TRUE(done);
  EXPECT_GE(frameCount, 1);
  EXPECT_TRUE(env->ready());

  // One load covers both folders: "ui.main" becomes ui/main.lua in the data folder, while "extra"
  // exists only in the packaged folder and is found there as the fallback.
  const Value game = env->DoFile("game", Value("ignored"));
  const auto table = game.AsObject<platform::LuaTable>();
  ASSERT_NE(table, nullptr) << game.ToString();
  EXPECT_EQ(table->Get("name").AsText(), "game");
  EXPECT_EQ(table->Get("main").AsText(), "main from data");
  EXPECT_EQ(table->Get("extra").AsText(), "packaged");
  // Start sets the field through self, so started turns true only if CallMethod passes the table
  // itself as the first argument.
  ASSERT_TRUE(table->CallMethod("Start").ok);
  EXPECT_TRUE(table->Get("started").AsBool());
  // Failed scripts are logged with this marker, so its absence means no script error was swallowed
  // on the way.
  EXPECT_FALSE(log.Contains("Lua (at"));
}

TEST_F(LuaEnvTest, LoaderPicksFolderAndDeciphersByMode) {
  WriteScript(data() / "lua/ui/main.lua", "return 'ui/main'");
  WriteScript(data() / "lua/ui.main.lua", "return 'ui.main.lua'");
  WriteScript(package() / "lua/only.lua", "return 'packaged'");
  // The loader takes this string by reference; the check after the loop holds it to leaving the
  // text alone.
  std::string untouched = "kept";

  struct Case {
    const char* name;
    const char* expected;
  };
  // A name without the .lua ending has its dots turned into slashes, so "ui.main" and
  // "ui/main.lua" meet in one file. "ui.main.lua" already has the ending, keeps its dots and
  // reaches the other file. "only" is absent from the data folder and comes from the packaged one.
  for (const Case& c : {Case{"ui.main", "return 'ui/main'"}, Case{"ui/main.lua", "return 'ui/main'"},
                        Case{"ui.main.lua", "return 'ui.main.lua'"}, Case{"only", "return 'packaged'"}}) {
    const platform::ByteVector bytes = Lua::luaLoader(c.name, untouched);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.expected) << c.name;
  }
  EXPECT_EQ(untouched, "kept");
  EXPECT_THROW(Lua::luaLoader("missing", untouched), std::exception);

  // Debug mode: plain scripts from the application folder's "Lua/", else the
  // packaged "lua/" folder, never deciphered.
  API::usingDebug = true;
  // The last argument stores the text unenciphered, which debug mode needs because it returns the
  // bytes as they are.
  WriteScript(KX_LuaDefine::ApplicationFolder() + "/Lua/dbg.lua", "return 'plain'", true);
  WriteScript(package() / "lua/dbgpack.lua", "return 'plain packaged'", true);
  platform::ByteVector bytes = Lua::luaLoader("dbg", untouched);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "return 'plain'");
  bytes = Lua::luaLoader("dbgpack", untouched);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "return 'plain packaged'");
}

// A module name reaches scripts inside the data folder's and the packaged
// folder's script roots only: nothing climbs out, is rooted, or leads out
// through a link, and Lua's own searchers are not asked.
TEST_F(LuaEnvTest, RequireFindsModulesOnlyInsideTheScriptFolders) {
  const std::filesystem::path outside = scratch.path() / "outside";
  // Both x.lua and x.lua.lua exist, so a refused name fails because of where it leads and not
  // because the file is absent, whether or not the loader adds an ending.
  WriteScript(outside / "x.lua", "ranOutside = true return 'outside'");
  WriteScript(outside / "x.lua.lua", "ranOutside = true return 'outside'");
  std::filesystem::create_directories(data() / "lua");
  // The link's own path lies inside the script root; only its resolved target lies outside, so
  // comparing path text would not catch it.
  std::filesystem::create_symlink(outside / "x.lua", data() / "lua/link.lua");
  std::filesystem::create_directories(package() / "lua");
  std::filesystem::create_directory_symlink(outside, package() / "lua/dir");
  WriteScript(data() / "lua/inside.lua", "return 'inside'");
  StartEnv();

  const std::string absolute = (outside / "x").string();
  for (const std::string& name : {std::string("../../outside/x.lua"), std::string("../../outside/x"),
                                 std::string("..") + ".." + ".outside.x", absolute, absolute + ".lua",
                                 std::string("link"), std::string("dir.x"), std::string("./inside.lua"),
                                 std::string("sub//inside.lua"), std::string("a\\..\\x")}) {
    // Passing the name through a global avoids quoting it inside the chunk, where the backslashes
    // of the last case would be read as escapes.
    API::env()->Set("name", Value(name));
    const platform::LuaResult result = Run("local ok, err = pcall(require, name) return ok, tostring(err)");
    // pcall gives two values: its success flag lands in first and the message in rest[0].
    ASSERT_EQ(result.count, 2u) << name;
    EXPECT_EQ(result.first, Value(false)) << name;
    EXPECT_NE(result.rest[0].AsText().find("module '" + name + "' not found"), std::string::npos)
        << name << ": " << result.rest[0].AsText();
  }
  // The outside scripts set this global before they return, so it shows any run, even one whose
  // require failed afterwards.
  EXPECT_TRUE(API::env()->Get("ranOutside").IsNull()) << "a script outside the roots ran";
  // Dereferencing the temporary pointer gives an lvalue string that lives until the call is over.
  EXPECT_THROW(Lua::luaLoader("../../outside/x.lua", *std::make_unique<std::string>()), std::runtime_error);
  EXPECT_EQ(Run("return require 'inside'").first, Value("inside"));
  // Stock Lua has four searchers; here two remain, and the empty cpath leaves no place to look for
  // C modules.
  EXPECT_EQ(Run("return #package.searchers .. ':' .. package.cpath").first, Value("2:"));
}

TEST_F(LuaEnvTest, PackagePathHoldsTheScriptFolder) {
  std::shared_ptr<Lua> env = API::env();
  (*env)["package.path"] = Value("A");
  bool done = false;
  env->init([&done] { done = true; });
  for (int i = 0; i < 30 && !done; ++i) frames.step();
  ASSERT_TRUE(done);
  // The start appends to the path set before it: "A" stays in front, a semicolon joins the script
  // pattern and another closes it. dataText() ends in a slash, so "lua/" follows directly.
  EXPECT_EQ(Value((*env)["package.path"]).AsText(), "A;" + dataText() + "lua/?.lua;");
}

TEST_F(LuaEnvTest, DebugModeAppendsTheApplicationFolder) {
  // The flag has to be set before StartEnv, because the start is when the folder is appended.
  API::usingDebug = true;
  std::shared_ptr<Lua> env = API::env();
  env->Set("package.path", Value("A"));
  StartEnv();
  EXPECT_EQ(env->Get("package.path").AsText(), "A;" + KX_LuaDefine::ApplicationFolder() + "/Lua/?.lua;");
}

TEST_F(LuaEnvTest, FailingScriptsAreLoggedAndTheHostGoesOn) {
  StartEnv();
  WriteScript(data() / "lua/broken.lua", "return (");
  WriteScript(data() / "lua/raises.lua", "local function deep() error('boom') end\ndeep()");
  WriteScript(data() / "lua/needs.lua", "require 'nowhere'");
  WriteScript(data() / "lua/fine.lua", "return 42");
  std::shared_ptr<Lua> env = API::env();

  // Each failure comes back as a null value and not as an exception; the last load shows that the
  // same environment still works after four of them.
  EXPECT_TRUE(env->DoFile("broken").IsNull());
  EXPECT_TRUE(env->DoFile("raises").IsNull());
  EXPECT_TRUE(env->DoFile("needs").IsNull());
  EXPECT_TRUE(env->DoFile("absent").IsNull());
  EXPECT_EQ(env->DoFile("fine").AsInt(), 42);

  std::vector<std::string> errors;
  for (const auto& line : log.lines()) {
    // The marker separates script failures from other error lines. They are collected in the order
    // of the DoFile calls, so the indexes below match those calls.
    if (line.level == platform::LogLevel::Error && line.text.find("\nLua (at ") != std::string::npos) {
      errors.push_back(line.text);
    }
  }
  ASSERT_EQ(errors.size(), 4u);
  // A compile error never ran: no traceback, so no source.
  EXPECT_NE(errors[0].find("broken.lua:1:"), std::string::npos) << errors[0];
  EXPECT_TRUE(errors[0].ends_with("\nLua (at <no source>)")) << errors[0];
  // A run-time error carries its traceback, less its last two characters.
  EXPECT_NE(errors[1].find("raises.lua:1: boom\nLua (at stack traceback:"), std::string::npos) << errors[1];
  EXPECT_NE(errors[1].find("raises.lua:2: in main chunk"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("nowhere"), std::string::npos) << errors[2];
  EXPECT_NE(errors[3].find("absent"), std::string::npos) << errors[3];
}

TEST_F(LuaEnvTest, FormatExceptionCutsTheSource) {
  // Two characters come off the end, "abcdef" to "abcd"; an empty source gets the placeholder, and
  // one too short to cut stays whole.
  EXPECT_EQ(Lua::FormatException("msg", "abcdef"), "msg\nLua (at abcd)");
  EXPECT_EQ(Lua::FormatException("msg", ""), "msg\nLua (at <no source>)");
  EXPECT_EQ(Lua::FormatException("msg", "a"), "msg\nLua (at a)");
}

TEST_F(LuaEnvTest, UsingImportsOncePerEnvironment) {
  StartEnv();
  // The first import returns one value, the number of types made global; a repeated one returns no
  // value at all.
  platform::LuaResult first = Run("return using('DererOzod')");
  EXPECT_EQ(ResultCount(first), 1);
  EXPECT_EQ(first.first.AsInt(), 4);  // DererOzod's EaseType, RotateMode, InterfaceType and SelectGameType
  EXPECT_EQ(Run("return SelectGameType.Roulett").first.AsInt(), 21);
  EXPECT_EQ(Run("return InterfaceType.second").first.AsInt(), 1);
  EXPECT_EQ(ResultCount(Run("return using('DererOzod')")), 0);
  EXPECT_TRUE(Lua::ms_includedFiles.contains("DererOzod"));
  const platform::LuaResult bad = API::env()->state().DoString("using(5)");
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.error.find("bad argument #1 to 'using'"), std::string::npos) << bad.error;

  // Cleaning also empties the import set. If the name stayed there, using would do nothing in the
  // next environment and its globals would be missing.
  API::CleanLuaEnv();
  EXPECT_TRUE(Lua::ms_includedFiles.empty());
  frames.step();
  frames.step();
  StartEnv();
  platform::LuaResult again = Run("return using('DererOzod')");
  EXPECT_EQ(ResultCount(again), 1);
  EXPECT_EQ(Run("return SelectGameType.Roulett").first.AsInt(), 21);
}

TEST_F(LuaEnvTest, DisposeClosesTheInterpreterAtTheEndOfTheFrame) {
  // This reference keeps the object alive after API::lua is cleared, so the state can still be
  // inspected.
  std::shared_ptr<Lua> env = StartEnv();
  ASSERT_NE(platform::GameObject::Find(Lua::kKeeperName), nullptr);
  const Value api = env->Get("API");
  API::CleanLuaEnv();
  EXPECT_EQ(API::lua, nullptr);
  EXPECT_TRUE(env->state().IsOpen()) << "closing waits for the frame's end";
  frames.step();
  EXPECT_FALSE(env->state().IsOpen());
  EXPECT_EQ(platform::GameObject::Find(Lua::kKeeperName), nullptr);
  EXPECT_NE(API::env(), env) << "the next read makes a new environment";
}

TEST_F(LuaEnvTest, AScriptMayDisposeItsOwnEnvironment) {
  std::shared_ptr<Lua> env = StartEnv();
  std::weak_ptr<Lua> watched = env;
  // Dropping the test's own reference leaves API as the only owner, while the weak pointer watches
  // without prolonging the life.
  env.reset();
  WriteScript(data() / "lua/quit.lua", "API.CleanLuaEnv()\nreturn 'after'");
  Lua* raw = API::env().get();  // only API.lua holds it: the script's dispose frees it mid-call
  // The chunk runs on to its return after CleanLuaEnv, so the interpreter has to outlast the call
  // that disposes it; the Lua object itself is gone once DoFile returns.
  EXPECT_EQ(raw->DoFile("quit").AsText(), "after");
  EXPECT_EQ(API::lua, nullptr);
  EXPECT_TRUE(watched.expired());
  frames.step();
}

TEST_F(LuaEnvTest, GlobalsByPathAndFunctions) {
  std::shared_ptr<Lua> env = StartEnv();
  (*env)["a.b.c"] = Value(5);
  // Assigning by path also creates the tables a and a.b on the way.
  EXPECT_EQ(Run("return a.b.c").first.AsInt(), 5);
  Run("function twice(x) return x * 2 end");
  const auto twice = env->GetFunction("twice");
  ASSERT_NE(twice, nullptr);
  const Value args[] = {Value(4)};
  EXPECT_EQ(twice->Invoke(args).AsInt(), 8);
  // A global that is a table and one that is unset both give a null function, not an exception.
  EXPECT_EQ(env->GetFunction("a"), nullptr);
  EXPECT_EQ(env->GetFunction("nothing"), nullptr);
}

TEST_F(LuaEnvTest, MissingNativeLibraryFailsTheLoad) {
  StartEnv();
  WriteScript(data() / "lua/fine.lua", "return 1");
  platform::NativeCore::SetLibraryPath(scratch.path() / "libkx_core.so");
  const Value result = API::env()->DoFile("fine");
  // The library path is a static setting, so it is put back before the checks; the last load then
  // succeeds, which shows that the failure is not remembered.
  platform::NativeCore::SetLibraryPath({});
  EXPECT_TRUE(result.IsNull());
  EXPECT_TRUE(log.Contains("\nLua (at <no source>)"));
  EXPECT_EQ(API::env()->DoFile("fine").AsInt(), 1);
}

}  // namespace
