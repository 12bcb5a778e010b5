#include "platform/storage/ConfinedPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/ScratchDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(ConfinedPathTest, OnlyFilesInsideTheFolderPass) {
  support::ScratchDir scratch("palvrenco-confined");
  const fs::path root = fs::weakly_canonical(scratch.path()) / "data";
  fs::create_directories(root / "sub");
  fs::create_directories(scratch.path() / "outside");
  fs::create_symlink(scratch.path() / "outside", root / "link");

  struct Case {
    fs::path path;
    std::optional<fs::path> expected;
  };
  const Case cases[] = {
      {"a.bin", root / "a.bin"},
      {"sub/../b.bin", root / "b.bin"},
      {root / "sub" / "c.bin", root / "sub" / "c.bin"},
      {"new/d.bin", root / "new" / "d.bin"},  // a folder that is not there yet
      {"../e.bin", std::nullopt},
      {"sub/../../e.bin", std::nullopt},
      {scratch.path() / "e.bin", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"link/e.bin", std::nullopt},  // a link out of the folder
      {"sub/", std::nullopt},
      {root, std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<fs::path> got = ConfinedFilePath(root, c.path, &error);
    EXPECT_EQ(got, c.expected) << c.path << ": " << error;
    EXPECT_EQ(error.empty(), c.expected.has_value()) << c.path;
  }
  EXPECT_FALSE(ConfinedFilePath("relative/root", "a.bin"));
  // A root given with a trailing "/" or through a link of its own still works.
  EXPECT_EQ(ConfinedFilePath(root.string() + "/", "a.bin"), root / "a.bin");
  fs::create_symlink(root, scratch.path() / "data-link");
  EXPECT_EQ(ConfinedFilePath(scratch.path() / "data-link", "a.bin"), root / "a.bin");
}

}  // namespace
}  // namespace platform
