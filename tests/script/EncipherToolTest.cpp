/*
 * Runs the encipher tool as a child process on folders of plain Lua scripts, then loads its output
 * through the script environment, so tool and loader are checked against each other. The
 * enciphered files must lie under the data folder's lua directory before a test starts the
 * environment and asks for them by name. The key lives in NativeCore and is shared between tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/ScriptFixture.h"
#include "platform/lua/LuaTable.h"
#include "support/Subprocess.h"

namespace {

using platform::Value;
using scripttest::WriteScript;

class EncipherToolTest : public scripttest::ScriptFixture {
 protected:
  // A key set by a test would outlast the fixture, so it is set again here.
  ~EncipherToolTest() override { platform::NativeCore::SetKey(""); }

  int RunTool(std::vector<std::string> args) {
    args.insert(args.begin(), PALVRENCO_ENCIPHER_TOOL);
    support::Subprocess tool(args);
    // A run without an exit code becomes -1, which fails a check for 0.
    const std::optional<int> code = tool.Wait();
    output = tool.out() + tool.err();
    return code.value_or(-1);
  }

  std::string output;
};

TEST_F(EncipherToolTest, EnciphersAFolderThatTheEnvironmentLoads) {
  const std::filesystem::path plain = scratch.path() / "plain";
  // The title arrives only if both files decipher and ui/main.lua keeps its relative path.
  WriteScript(plain / "game.lua", "local m = require 'ui.main' return { title = m.title }", true);
  WriteScript(plain / "ui/main.lua", "return { title = 'from the tool' }", true);
  WriteScript(plain / "notes.txt", "not a script", true);

  ASSERT_EQ(RunTool({plain.string(), "-o", (data() / "lua").string()}), 0) << output;
  EXPECT_NE(output.find("enciphered 2 file(s)"), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(data() / "lua/notes.txt"));
  std::ifstream stored(data() / "lua/game.lua", std::ios::binary);
  const std::string storedText((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
  EXPECT_EQ(storedText.find("require"), std::string::npos) << "stored enciphered";

  StartEnv();
  const auto game = API::env()->DoFile("game").AsObject<platform::LuaTable>();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->Get("title").AsText(), "from the tool");
}

TEST_F(EncipherToolTest, UsesTheKeyItIsGiven) {
  const std::filesystem::path folder = scratch.path() / "inplace";
  WriteScript(folder / "k.lua", "return 'keyed'", true);
  const std::filesystem::path keyFile = scratch.path() / "key.txt";
  // The file ends in a newline but SetKey below gets none: the line end is not part of the key.
  std::ofstream(keyFile) << "another key\n";
  // Without -o the tool rewrites the folder in place.
  ASSERT_EQ(RunTool({folder.string(), "--key-file", keyFile.string()}), 0) << output;
  std::filesystem::create_directories(data() / "lua");
  std::filesystem::copy_file(folder / "k.lua", data() / "lua/k.lua");

  StartEnv();
  EXPECT_TRUE(API::env()->DoFile("k").IsNull()) << "the default key cannot read it";
  // The failed load is not remembered; the same name is read again with the new key.
  platform::NativeCore::SetKey("another key");
  EXPECT_EQ(API::env()->DoFile("k").AsText(), "keyed");

  EXPECT_NE(RunTool({(scratch.path() / "absent").string()}), 0);
}

}  // namespace
