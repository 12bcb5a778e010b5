#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/Subprocess.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

class ClientAppTest : public ::testing::Test {
 protected:
  support::Subprocess Run(std::vector<std::string> args) {
    args.insert(args.begin(), PALVRENCO_BINARY);
    return support::Subprocess(args, {"XDG_CONFIG_HOME=" + (home / "config").string(),
                                      "XDG_DATA_HOME=" + (home / "data").string()});
  }
  fs::path SettingsFile() const { return home / "config" / "palvrenco" / "settings.json"; }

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
  auto client = Run({"--frames", "3", "--data", data.string()});
  EXPECT_EQ(client.Wait(), 0) << client.err();
  EXPECT_NE(client.err().find("stopped after 3 frames"), std::string::npos) << client.err();
  struct stat info {};
  ASSERT_EQ(stat(data.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::exists(SettingsFile()));

  auto timed = Run({"--seconds", "0.2", "--log-level", "warning"});
  EXPECT_EQ(timed.Wait(), 0);
  EXPECT_EQ(timed.err(), "") << "info lines are below the chosen level";
}

TEST_F(ClientAppTest, TerminationSignalsEndTheRunCleanly) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    fs::remove_all(home / "config");
    auto client = Run({});
    ASSERT_TRUE(client.WaitForError("palvrenco: package")) << client.err();
    client.Signal(signal);
    EXPECT_EQ(client.Wait(), 0) << client.err();
    EXPECT_NE(client.err().find("stopped after"), std::string::npos);
    EXPECT_TRUE(fs::exists(SettingsFile())) << "settings are saved on the way out";
  }
}

}  // namespace
