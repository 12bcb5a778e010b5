#include "platform/storage/Folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/Files.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

TEST(FolderRemovalTest, DeletesATreeButNoTopLevelFolder) {
  support::ScratchDir scratch;
  const fs::path tree = scratch.path() / "data";
  support::WriteFile(tree / "lua" / "game.lua", "x");
  ASSERT_TRUE(platform::Folders::MarkFolder(tree));
  std::string why;
  EXPECT_TRUE(platform::Folders::RemoveFolder(tree, &why)) << why;
  EXPECT_FALSE(fs::exists(tree));
  EXPECT_TRUE(platform::Folders::RemoveFolder(tree, &why)) << "a missing folder is already gone";

  // Only names that do not exist are tried: were the guard broken, nothing
  // would be lost, and the test would still fail.
  for (const fs::path& refused : {fs::path(), fs::path("/palvrenco-no-such-top-level-folder"),
                                 fs::path("/palvrenco-no-such-top-level-folder/."),
                                 fs::path("/palvrenco-no-such-top-level-folder/")}) {
    why.clear();
    EXPECT_FALSE(platform::Folders::RemoveFolder(refused, &why)) << refused;
    EXPECT_NE(why.find("refusing to delete"), std::string::npos) << why;
  }
}

// What a flag names as the data folder may be the user's: only a folder the
// client marked, or one with nothing in it, is deleted.
TEST(FolderRemovalTest, AnUnmarkedFolderWithAnythingInItIsKept) {
  support::ScratchDir scratch;
  const fs::path root = scratch.path();
  support::WriteFile(root / "home" / "notes.txt", "mine");
  fs::create_directories(root / "home" / "empty-sub");
  support::WriteFile(root / "file", "mine");
  for (const fs::path& kept : {root / "home", root / "home" / "", root / "file"}) {
    SCOPED_TRACE(kept.string());
    std::string why;
    EXPECT_FALSE(platform::Folders::RemoveFolder(kept, &why));
    EXPECT_NE(why.find("refusing to"), std::string::npos) << why;
  }
  EXPECT_EQ(support::ReadFile(root / "home" / "notes.txt"), "mine");
  EXPECT_EQ(support::ReadFile(root / "file"), "mine");

  EXPECT_TRUE(platform::Folders::RemoveFolder(root / "home" / "empty-sub")) << "nothing in it to lose";
  EXPECT_FALSE(fs::exists(root / "home" / "empty-sub"));

  // A link to a folder of the client's goes, the folder it names stays.
  support::WriteFile(root / "ours" / "a.txt", "x");
  ASSERT_TRUE(platform::Folders::MarkFolder(root / "ours"));
  fs::create_directory_symlink(root / "ours", root / "link");
  EXPECT_TRUE(platform::Folders::RemoveFolder(root / "link"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / "link")));
  EXPECT_TRUE(fs::exists(root / "ours" / "a.txt"));
}

TEST(FolderRemovalTest, TheDataFolderTheClientMakesIsMarkedOneThatExistsIsNot) {
  support::ScratchDir scratch;
  platform::Folders::SetDataPath(scratch.path() / "new" / "data");
  std::string why;
  ASSERT_TRUE(platform::Folders::EnsureDataPath(&why)) << why;
  EXPECT_TRUE(platform::Folders::IsMarked(scratch.path() / "new" / "data"));
  EXPECT_FALSE(platform::Folders::IsMarked(scratch.path() / "new"));

  support::WriteFile(scratch.path() / "home" / "notes.txt", "mine");
  platform::Folders::SetDataPath(scratch.path() / "home");
  ASSERT_TRUE(platform::Folders::EnsureDataPath(&why)) << why;
  EXPECT_FALSE(platform::Folders::IsMarked(scratch.path() / "home"));
  platform::Folders::SetDataPath({});
}

}  // namespace
