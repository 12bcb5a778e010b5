/*
 * Pins down how names and URLs turn into paths, and how file lookup tries the persistent data
 * folder before falling back to the packaged one. A lookup leaves its outcome in the static
 * currPersistentExist, so the flag is read right after the call it belongs to. Further tests cover
 * running a list of callbacks that change that list, and the same helpers called from Lua. Apart
 * from that last test, the environment is not started.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/ScriptFixture.h"
#include "script/KX_LuaDefine.h"
#include "script/KX_Utils.h"

namespace {

using scripttest::WriteScript;

class PathConventionsTest : public scripttest::ScriptFixture {};

TEST_F(PathConventionsTest, ScriptPaths) {
  const std::string expected = dataText() + "lua/ui/main.lua";
  // No script has been written yet, so with false the data path comes back whether or not the file
  // exists. The dotted name and the one ending in .lua give the same path.
  EXPECT_EQ(KX_LuaDefine::getLuaPath("ui.main", false), expected);
  EXPECT_EQ(KX_LuaDefine::getLuaPath("ui/main.lua", false), expected);
  EXPECT_TRUE(log.Has("getLuaPath:::::" + expected));
  // Missing everywhere: the packaged path anyway, unchecked.
  EXPECT_EQ(KX_LuaDefine::getLuaPath("x", true), package().string() + "/lua/x.lua");
  WriteScript(data() / "lua/x.lua", "return 1");
  // With true the data folder is checked first, so once the file exists there the result moves
  // away from the packaged path.
  EXPECT_EQ(KX_LuaDefine::getLuaPath("x", true), dataText() + "lua/x.lua");

  EXPECT_EQ(KX_LuaDefine::getAssetSubPath(), "asset/android/");
  EXPECT_EQ(KX_LuaDefine::getAssetPath(), dataText() + "asset/android/");
  EXPECT_EQ(KX_LuaDefine::getLuaSubPath(), "lua/");
  EXPECT_EQ(KX_LuaDefine::getUpdatePath(), dataText() + "update/");
  EXPECT_EQ(KX_LuaDefine::mainLua, "game");
}

TEST_F(PathConventionsTest, UrlFileNames) {
  struct Case {
    const char* url;
    const char* full;
    const char* name;
    const char* key;
  };
  // The full name is what follows the last slash or backslash, the name cuts that at its last dot,
  // and the key turns the remaining dots into underscores. In "pic.png?v=1.5" the last dot lies in
  // the query, so the name is "pic.png?v=1" and the key "pic_png?v=1".
  for (const Case& c : {
           Case{"", "", "", ""},
           Case{"dir/sub/", "", "", ""},
           Case{"a\\b.c", "b.c", "b", "b"},
           Case{"x/y.png?v=2", "y.png?v=2", "y", "y"},
           Case{"pic.png?v=1.5", "pic.png?v=1.5", "pic.png?v=1", "pic_png?v=1"},  // the query stays
           Case{"x/a.b.png", "a.b.png", "a.b", "a_b"},
           Case{"plain", "plain", "plain", "plain"},
       }) {
    EXPECT_EQ(KX_Utils::GetURLFullFileName(c.url), c.full) << c.url;
    EXPECT_EQ(KX_Utils::GetKeyURLFileName(c.url), c.key) << c.url;
    EXPECT_EQ(KX_Utils::GetURLFileName(c.url), c.name) << c.url;
  }
}

TEST_F(PathConventionsTest, UrlSuffixes) {
  EXPECT_EQ(KX_Utils::GetURLFileSuffix("x/a.png"), "png");
  EXPECT_EQ(KX_Utils::GetURLFileSuffix("x/a.tar.gz"), "gz");
  // Unlike the name functions, this one drops the query first. That is why "x/noext?v=1.5" throws
  // below: the dot in its query does not count as an ending. An empty URL gives an empty suffix
  // instead.
  EXPECT_EQ(KX_Utils::GetURLFileSuffix("pic.png?v=1.5"), "png");
  EXPECT_EQ(KX_Utils::GetURLFileSuffix(""), "");
  EXPECT_THROW(KX_Utils::GetURLFileSuffix("x/noext"), std::invalid_argument);
  EXPECT_THROW(KX_Utils::GetURLFileSuffix("x/noext?v=1.5"), std::invalid_argument);
}

TEST_F(PathConventionsTest, PersistentThenPackagedLookup) {
  WriteScript(data() / "a.txt", "here", true);
  const std::string persistent = KX_LuaDefine::PersistentFolder();
  EXPECT_EQ(persistent + "/", dataText());

  // Preset to false so that the true checked below can only come from the lookup.
  KX_Utils::currPersistentExist = false;
  EXPECT_EQ(KX_Utils::GetFileFullPath("a.txt"), "file://" + persistent + "/a.txt");
  EXPECT_TRUE(KX_Utils::currPersistentExist);
  EXPECT_EQ(KX_Utils::GetFileFullPathNoProtocol("a.txt"), persistent + "/a.txt");

  // b.txt exists in neither folder: the packaged path is returned without a check, and the flag
  // turns false.
  EXPECT_EQ(KX_Utils::GetFileFullPath("b.txt"), "file://" + package().string() + "/b.txt");
  EXPECT_FALSE(KX_Utils::currPersistentExist);
  EXPECT_EQ(KX_Utils::GetFileFullPathNoProtocol("b.txt"), package().string() + "/b.txt");

  // A packaged folder that is already a URL keeps its protocol.
  platform::Folders::SetPackagePath("jar:file:///app.apk!/assets");
  const std::string packaged = KX_LuaDefine::PackagedFolder();
  // Guards the next check, which means something only if the folder really carries a protocol.
  ASSERT_NE(packaged.find("://"), std::string::npos);
  EXPECT_EQ(KX_Utils::GetFileFullPath("b.txt"), packaged + "/b.txt");
  // Put back because the checks below compare against package() again.
  platform::Folders::SetPackagePath(package());

  std::filesystem::create_directories(data() / "dir");
  EXPECT_EQ(KX_Utils::GetDirectoryFullPathNoProtocol("dir"), persistent + "/dir");
  EXPECT_TRUE(KX_Utils::currPersistentExist);
  // a.txt does exist in the persistent folder, but as a file, so the directory lookup passes it
  // over and falls back.
  EXPECT_EQ(KX_Utils::GetDirectoryFullPathNoProtocol("a.txt"), package().string() + "/a.txt");
  EXPECT_FALSE(KX_Utils::currPersistentExist);

  // A relative name gets the platform folder in front; one that starts with a slash is returned
  // unchanged.
  EXPECT_EQ(KX_Utils::GetAssetPath("x.ab"), "Android/x.ab");
  EXPECT_EQ(KX_Utils::GetAssetPath("/abs/x.ab"), "/abs/x.ab");
  EXPECT_EQ(KX_Utils::GetAssetFullPath("x.ab"), "file://" + package().string() + "/Android/x.ab");
  EXPECT_EQ(KX_Utils::dataPath(), persistent);
  EXPECT_EQ(KX_Utils::GetPlatformFolderForAssetBundles(), "Android");
}

TEST_F(PathConventionsTest, ExecuteSurvivesCallbacksThatChangeTheList) {
  std::vector<KX_Utils::Action> list;
  std::string ran;
  const KX_Utils::Action b([&] { ran += 'B'; });
  const KX_Utils::Action c([&] { ran += 'C'; });
  // The callback captures the list by reference and erases its own entry while the list is being
  // run. Stepping an index through the live list would then jump from A to C; the expected "ABC"
  // demands that B is not skipped.
  const KX_Utils::Action removesItself([&] {
    ran += 'A';
    list.erase(list.begin());
  });
  list = {removesItself, b, c};
  KX_Utils::Execute(&list);
  EXPECT_EQ(ran, "ABC");

  ran.clear();
  // The opposite case: an entry removed before its turn must not run, so plainly running a copy of
  // the list would wrongly give "ABC".
  const KX_Utils::Action removesC([&] {
    ran += 'B';
    list.pop_back();
  });
  const KX_Utils::Action a([&] { ran += 'A'; });
  list = {a, removesC, c};
  KX_Utils::Execute(&list);
  EXPECT_EQ(ran, "AB");

  ran.clear();
  // An empty Action is passed over and the walk goes on to c; a null list, further down, does
  // nothing.
  list = {a, KX_Utils::Action(), c};
  KX_Utils::Execute(&list);
  EXPECT_EQ(ran, "AC");
  KX_Utils::Execute(nullptr);
}

TEST_F(PathConventionsTest, ScriptsSeeTheHelpers) {
  StartEnv();
  // A Lua table of functions is accepted as the callback list and run in order. pcall shows that
  // the exception for a missing suffix reaches the script as an ordinary Lua error, with ok false.
  const platform::LuaResult result = Run(R"(
    local ran = {}
    KX_Utils.Execute({ function() ran[#ran + 1] = "a" end, function() ran[#ran + 1] = "b" end })
    KX_Utils.Collect()
    local ok = pcall(KX_Utils.GetURLFileSuffix, "noext")
    return table.concat(ran), KX_Utils.GetURLFileSuffix("a.png"), ok, KX_Utils.currPersistentExist
  )");
  const platform::ValueList values = result.values();
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0].AsText(), "ab");
  EXPECT_EQ(values[1].AsText(), "png");
  EXPECT_FALSE(values[2].AsBool(true));
}

}  // namespace
