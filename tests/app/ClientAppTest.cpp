#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Subprocess.h"
#include "support/ScratchDir.h"
#include "support/Files.h"

namespace fs = std::filesystem;

namespace {

class ClientAppTest : public ::testing::Test {
 protected:
  support::Subprocess Run(std::vector<std::string> args) {
    args.insert(args.begin(), PALVRENCO_BINARY);
    return support::Subprocess(args, {"XDG_CONFIG_HOME=" + (home / "config").string(),
                                      "XDG_DATA_HOME=" + (home / "data").string()});
  }
  // A packaged folder with nothing in it: boot stops at its first step and
  // touches no setting, so a run shows the settings store alone.
  fs::path EmptyPackage() const {
    fs::create_directories(home / "empty-package");
    return home / "empty-package";
  }
  fs::path SettingsFile() const { return home / "config" / "palvrenco" / "settings.json"; }
  // The files beside the settings file, by name.
  std::vector<std::string> Beside() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(SettingsFile().parent_path())) {
      if (entry.path() != SettingsFile()) names.push_back(entry.path().filename().string());
    }
    return names;
  }

  support::ScratchDir scratch_{"palvrenco-app"};
  fs::path home = scratch_.path();
};

TEST_F(ClientAppTest, HelpListsTheFlags) {
  auto client = Run({"--help"});
  EXPECT_EQ(client.Wait(), 0);
  for (const char* flag : {"--frames", "--seconds", "--data", "--package", "--log-level"}) {
    EXPECT_NE(client.out().find(flag), std::string::npos) << flag;
  }
}

TEST_F(ClientAppTest, BadFlagsExitWithCodeTwoAndSayWhy) {
  const std::vector<std::vector<std::string>> cases = {
      {"--nope"}, {"--frames", "-1"}, {"--frames", "many"}, {"--frames", "2.5"}, {"--seconds", "0"},
      {"--log-level", "loud"}, {"--package", "/no/such/dir"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0]);
    auto client = Run(args);
    EXPECT_EQ(client.Wait(), 2);
    EXPECT_NE(client.err().find("palvrenco: "), std::string::npos) << client.err();
  }
}

TEST_F(ClientAppTest, BoundedRunMakesThePrivateDataFolderAndSavesSettings) {
  const fs::path data = home / "chosen-data";
  auto client = Run({"--frames", "3", "--data", data.string(), "--package", EmptyPackage().string()});
  EXPECT_EQ(client.Wait(), 0) << client.err();
  EXPECT_NE(client.err().find("stopped after 3 frames"), std::string::npos) << client.err();
  EXPECT_NE(client.err().find("boot failed: "), std::string::npos) << "an empty package is said so: " << client.err();
  struct stat info {};
  ASSERT_EQ(stat(data.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_FALSE(fs::exists(SettingsFile())) << "the run changed no setting, so it wrote none";

  auto timed = Run({"--seconds", "0.2", "--log-level", "warning"});
  EXPECT_EQ(timed.Wait(), 0);
  EXPECT_EQ(timed.err(), "") << "info lines are below the chosen level";
}

TEST_F(ClientAppTest, TerminationSignalsEndTheRunCleanly) {
  const std::string saved = R"({"version": 1, "values": {"coins": {"int": 5}}})";
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    fs::create_directories(SettingsFile().parent_path());
    support::WriteFile(SettingsFile(), saved);
    auto client = Run({"--package", EmptyPackage().string()});
    ASSERT_TRUE(client.WaitForError("palvrenco: package")) << client.err();
    client.Signal(signal);
    EXPECT_EQ(client.Wait(), 0) << client.err();
    EXPECT_NE(client.err().find("stopped after"), std::string::npos);
    EXPECT_EQ(support::ReadFile(SettingsFile()), saved) << "the way out keeps the settings as they were";
  }
}

// The saved settings survive whatever state the client finds them in: a run
// of the real client that changes nothing leaves the user's bytes as they
// were, in place or moved aside, and never blocks on what is there.
TEST_F(ClientAppTest, ARunKeepsTheSavedSettingsWhateverTheirState) {
  const std::string good = "{\"version\":1,\"values\":{\"token\":{\"string\":\"tok-SECRET-77\"}}}";
  std::string badByte = good;
  badByte[20] = '\x01';
  std::string oversized = R"({"version": 1, "values": {"pad": {"string": ")";
  oversized.append(std::size_t{16} << 20, 'x');
  oversized += R"("}}})";
  struct Case {
    const char* what;
    std::string bytes;
    bool movedAside;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"valid", good, false, nullptr},
      {"newer version", R"({"version":2,"values":{"coins":{"int":5}}})", false, "read-only for this run"},
      {"one bad byte", badByte, true, "moved aside to"},
      {"truncated inside a value", good.substr(0, 50), true, "moved aside to"},
      {"array", "[1,2,3]", true, "moved aside to"},
      {"oversized", oversized, true, "moved aside to"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home / "config");
    fs::create_directories(SettingsFile().parent_path());
    support::WriteFile(SettingsFile(), c.bytes);
    // A save killed half-way in an earlier run left its temporary behind.
    const fs::path stale = SettingsFile().string() + ".tmp.999999999.0";
    support::WriteFile(stale, "half a save");

    auto client = Run({"--frames", "3", "--package", EmptyPackage().string()});
    EXPECT_EQ(client.Wait(), 0) << client.err();
    EXPECT_FALSE(fs::exists(stale)) << "stale temporary removed at start";
    if (c.logged != nullptr) {
      EXPECT_NE(client.err().find(c.logged), std::string::npos) << client.err();
    }
    EXPECT_EQ(client.err().find("SECRET"), std::string::npos) << "a stored value in the log: " << client.err();
    const std::vector<std::string> beside = Beside();
    if (c.movedAside) {
      EXPECT_FALSE(fs::exists(SettingsFile())) << "nothing changed, so nothing new was written";
      ASSERT_EQ(beside.size(), 1u);
      EXPECT_EQ(beside[0].rfind("settings.json.damaged-", 0), 0u) << beside[0];
      EXPECT_NE(client.err().find(beside[0]), std::string::npos) << "the log says where: " << client.err();
      EXPECT_TRUE(support::ReadFile(SettingsFile().parent_path() / beside[0]) == c.bytes) << "moved aside whole";
    } else {
      EXPECT_TRUE(support::ReadFile(SettingsFile()) == c.bytes) << "left byte for byte";
      EXPECT_TRUE(beside.empty());
    }
  }
}

TEST_F(ClientAppTest, AFifoInPlaceOfTheSettingsFileDoesNotBlockTheStart) {
  fs::create_directories(SettingsFile().parent_path());
  ASSERT_EQ(::mkfifo(SettingsFile().c_str(), 0600), 0);
  auto client = Run({"--frames", "3", "--package", EmptyPackage().string()});
  const std::optional<int> code = client.Wait(std::chrono::seconds(20));
  ASSERT_TRUE(code.has_value()) << "blocked opening the FIFO";
  EXPECT_EQ(*code, 0) << client.err();
  EXPECT_NE(client.err().find("not a regular file"), std::string::npos) << client.err();
  struct stat info {};
  ASSERT_EQ(::lstat(SettingsFile().c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "left alone";
}

// The built-in sample package, as a newcomer meets it: the first run unpacks
// it and starts its game, which records a good start; the second run with the
// same data folder and settings starts the game from the unpacked tree.
TEST_F(ClientAppTest, AFreshDataFolderUnpacksTheSamplePackageAndTheNextRunDoesNot) {
  const fs::path data = home / "game-data";
  const char* const gameLines[] = {"game: started, hello from the sample package",
                                   "game: the bus says hello to the sample", "game: the timer fired"};

  auto first = Run({"--frames", "60", "--data", data.string()});
  EXPECT_EQ(first.Wait(), 0) << first.err();
  const std::string& log = first.err();
  std::size_t at = 0;
  for (const char* step : {"boot: configuration set", "boot: data folder checked",
                           "boot: no good start recorded yet; unpack needed", "unpacking: 100%",
                           "boot: script game started", gameLines[0], gameLines[1], gameLines[2],
                           "stopped after 60 frames"}) {
    const std::size_t found = log.find(step, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << log;
    at = found;
  }
  EXPECT_EQ(support::ReadFile(data / "lua" / "forceUnpack.lua"), std::string(10, '\0'));
  EXPECT_FALSE(fs::exists(data / "data.zip"));
  EXPECT_TRUE(fs::exists(data / "files.txt"));
  EXPECT_TRUE(fs::exists(data / "config.txt"));
  // Stored enciphered; the game ran, so the loader deciphered it.
  EXPECT_EQ(support::ReadFile(data / "lua" / "game.lua").find("Start"), std::string::npos);
  EXPECT_NE(support::ReadFile(SettingsFile()).find("ver_and_vercode"), std::string::npos);

  auto second = Run({"--frames", "60", "--data", data.string()});
  EXPECT_EQ(second.Wait(), 0) << second.err();
  EXPECT_NE(second.err().find("boot: script tree current; no unpack needed"), std::string::npos) << second.err();
  EXPECT_EQ(second.err().find("unpacking"), std::string::npos) << second.err();
  for (const char* line : gameLines) EXPECT_NE(second.err().find(line), std::string::npos) << line;
}

TEST_F(ClientAppTest, ADataFolderThatTakesNoFileEndsTheRunWithAClearMessage) {
  // /proc/self exists and refuses new files, to root as well.
  auto client = Run({"--frames", "3", "--data", "/proc/self"});
  EXPECT_EQ(client.Wait(), 1);
  EXPECT_NE(client.err().find("palvrenco: cannot use the data folder /proc/self/: cannot write in '/proc/self"),
            std::string::npos)
      << client.err();
  EXPECT_EQ(client.err().find("stopped after"), std::string::npos) << "no frame ran";
}

}  // namespace
