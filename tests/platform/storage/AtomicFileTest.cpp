#include "platform/storage/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include "support/ScratchDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetAtomicWriteHookForTests({});
  }

  static void Put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Everything in the folder, to show no temporary was left behind.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    return names;
  }
  static mode_t Mode(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
  }

  support::ScratchDir scratch_{"palvrenco-atomic"};
  fs::path dir_ = scratch_.path();
};

TEST_F(AtomicFileTest, WritesAndReplacesExactBytes) {
  const fs::path file = dir_ / "data.bin";
  const std::string binary("a\0b\xff\n\r\x01", 7);
  for (const std::string& bytes : {std::string("first"), binary, std::string(), std::string(300000, 'x')}) {
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(file, bytes, &error)) << error;
    EXPECT_EQ(ReadWholeFile(file), bytes);
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{"data.bin"});
}

TEST_F(AtomicFileTest, NewFileIsPrivateAndReplacedFileKeepsItsMode) {
  const fs::path fresh = dir_ / "fresh";
  ASSERT_TRUE(WriteFileAtomically(fresh, "x"));
  EXPECT_EQ(Mode(fresh), 0600u);

  // A strict umask must not narrow the mode of a file being replaced.
  const fs::path shared = dir_ / "shared";
  Put(shared, "old");
  ASSERT_EQ(::chmod(shared.c_str(), 0664), 0);
  mode_t oldMask = ::umask(0077);
  bool written = WriteFileAtomically(shared, "new");
  ::umask(oldMask);
  ASSERT_TRUE(written);
  EXPECT_EQ(Mode(shared), 0664u);
}

TEST_F(AtomicFileTest, HookSeesCompleteTemporaryBesideTheUntouchedTarget) {
  const fs::path file = dir_ / "state.json";
  Put(file, "old");
  const std::string bytes(100000, 'n');
  int calls = 0;
  SetAtomicWriteHookForTests([&](const fs::path& temp) {
    ++calls;
    EXPECT_EQ(temp.parent_path(), dir_);
    EXPECT_NE(temp, file);
    EXPECT_EQ(ReadWholeFile(temp), bytes);
    EXPECT_EQ(ReadWholeFile(file), "old");
  });
  ASSERT_TRUE(WriteFileAtomically(file, bytes));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ReadWholeFile(file), bytes);
}

TEST_F(AtomicFileTest, FailureLeavesTargetAndNoTemporary) {
  // A hook that throws stands in for a failure between the write and the rename.
  const fs::path file = dir_ / "kept";
  Put(file, "old");
  SetAtomicWriteHookForTests([](const fs::path&) { throw std::runtime_error("stop"); });
  EXPECT_THROW(WriteFileAtomically(file, "new"), std::runtime_error);
  SetAtomicWriteHookForTests({});
  EXPECT_EQ(ReadWholeFile(file), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"kept"});

  // The rename itself fails when the target is a non-empty folder.
  const fs::path folder = dir_ / "folder";
  fs::create_directory(folder);
  Put(folder / "inside", "x");
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(folder, "new", &error));
  EXPECT_NE(error.find(folder.string()), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(ReadWholeFile(folder / "inside"), "x");

  // No folder to put the temporary in.
  error.clear();
  EXPECT_FALSE(WriteFileAtomically(dir_ / "missing" / "file", "new", &error));
  EXPECT_FALSE(error.empty());

  auto names = Entries();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"folder", "kept"}));
}

// Writers racing on one target must each use their own temporary: the file
// always ends up as one writer's payload in full.
TEST_F(AtomicFileTest, ConcurrentWritersNeverMixPayloads) {
  const fs::path file = dir_ / "race";
  constexpr int kThreads = 8;
  std::vector<std::string> payloads;
  for (int i = 0; i < kThreads; ++i) payloads.emplace_back(64 * 1024, static_cast<char>('a' + i));

  std::vector<std::thread> threads;
  std::vector<int> failures(kThreads, 0);
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      for (int round = 0; round < 25; ++round) {
        if (!WriteFileAtomically(file, payloads[static_cast<std::size_t>(i)])) ++failures[static_cast<std::size_t>(i)];
      }
    });
  }
  for (auto& thread : threads) thread.join();

  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
  auto content = ReadWholeFile(file);
  ASSERT_TRUE(content.has_value());
  EXPECT_NE(std::find(payloads.begin(), payloads.end(), *content), payloads.end());
  EXPECT_EQ(Entries(), std::vector<std::string>{"race"});
}

// The streaming form, as downloads and unpacked entries use it: pieces in
// order or at their offsets; nothing at the target until Commit, and no
// temporary once the writer is gone, committed or not.
TEST_F(AtomicFileTest, StreamedWriterReplacesTheTargetOnlyOnCommit) {
  const fs::path file = dir_ / "streamed.bin";
  Put(file, "old");
  {
    AtomicFileWriter writer(file);
    ASSERT_TRUE(writer.ok()) << writer.error();
    EXPECT_EQ(writer.temporary().parent_path(), dir_);
    EXPECT_TRUE(writer.Write("head-"));
    EXPECT_TRUE(writer.WriteAt("tail", 9));
    EXPECT_TRUE(writer.WriteAt("gap-", 5));
    EXPECT_TRUE(writer.Write("!"));
    EXPECT_EQ(ReadWholeFile(file), "old");
  }
  EXPECT_EQ(ReadWholeFile(file), "old") << "dropped without Commit";
  EXPECT_EQ(Entries(), std::vector<std::string>{"streamed.bin"});

  AtomicFileWriter writer(file, 0644, AtomicFileWriter::Durability::Unsynced);
  EXPECT_TRUE(writer.Write("head-"));
  EXPECT_TRUE(writer.WriteAt("tail", 9));
  EXPECT_TRUE(writer.WriteAt("gap-", 5));
  EXPECT_TRUE(writer.Resize(16));
  ASSERT_TRUE(writer.Commit()) << writer.error();
  EXPECT_EQ(ReadWholeFile(file), std::string("head-gap-tail\0\0\0", 16));
  EXPECT_FALSE(writer.Write("more")) << "a committed writer is done";
  EXPECT_EQ(Entries(), std::vector<std::string>{"streamed.bin"});

  AtomicFileWriter nowhere(dir_ / "missing" / "x");
  EXPECT_FALSE(nowhere.ok());
  EXPECT_NE(nowhere.error().find("missing"), std::string::npos) << nowhere.error();
  EXPECT_FALSE(nowhere.Write("x"));
  EXPECT_FALSE(nowhere.Commit());
}

TEST_F(AtomicFileTest, MoveAsideNeverTakesAnotherFilesName) {
  std::vector<fs::path> moved;
  for (const char* bytes : {"one", "two", "three"}) {
    Put(dir_ / "state", bytes);
    std::string error;
    const std::optional<fs::path> aside = MoveAside(dir_ / "state", "damaged", &error);
    ASSERT_TRUE(aside) << error;
    EXPECT_EQ(aside->parent_path(), dir_);
    EXPECT_EQ(aside->filename().string().rfind("state.damaged-", 0), 0u) << *aside;
    EXPECT_EQ(ReadWholeFile(*aside), bytes);
    moved.push_back(*aside);
  }
  std::sort(moved.begin(), moved.end());
  EXPECT_EQ(std::unique(moved.begin(), moved.end()), moved.end());
  EXPECT_FALSE(fs::exists(dir_ / "state"));
  std::string error;
  EXPECT_FALSE(MoveAside(dir_ / "state", "damaged", &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(AtomicFileTest, ReadWholeFileGivesNothingForMissingOrFolder) {
  EXPECT_EQ(ReadWholeFile(dir_ / "absent"), std::nullopt);
  EXPECT_EQ(ReadWholeFile(dir_), std::nullopt);
  Put(dir_ / "empty", "");
  EXPECT_EQ(ReadWholeFile(dir_ / "empty"), std::string());
}

}  // namespace
}  // namespace platform
