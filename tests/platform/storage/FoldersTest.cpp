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

}  // namespace
