#include "shell/GlobalGenerator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>
#include <string>
#include <vector>

#include "core/Configs.h"
#include "core/kx.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/archive/Zip.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Settings.h"
#include "platform/storage/Folders.h"
#include "script/KX_LuaDefine.h"
#include "shell/Base.h"
#include "ShellTestSupport.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"
#include "support/Files.h"

namespace {

namespace fs = std::filesystem;
using platform::GameObject;

// Marks copies of the built-in "GameManager" template.
class StarterStandIn : public platform::GameBehaviour {
  PLATFORM_CLASS("Tests.StarterStandIn")
};

class GlobalGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Resources::RegisterTemplate("Prefabs/GameManager",
                                          [](GameObject& root) { root.AddComponent<StarterStandIn>(); });
    kx::prefabs.clear();
    Base::inited = false;
    GlobalGenerator::unpackFiles = [this](const std::string& zip, const std::string& target,
                                          GlobalGenerator::UnpackProgress, GlobalGenerator::UnpackDone done) {
      unpacks.push_back({zip, target});
      finish = std::move(done);
    };
    GameObject::Create("Camera");
    sandbox.host().SetHelper("riz.ozuzozave.dozid.UdidodidUzoz", "getVersionName", "2.5.0");
    sandbox.host().SetHelper("riz.ozuzozave.dozid.UdidodidUzoz", "getVersionCode", "7");
    platform::Settings::Current().SetString("ver_and_vercode", "2.5.0.7");
    // A packaged archive with a script tree of one entry script.
    support::WriteFile(sandbox.package().parent_path() / "tree" / "lua" / "game.lua", "return {}");
    platform::Zip::Pack(sandbox.package() / "data.zip", sandbox.package().parent_path() / "tree");
  }
  void TearDown() override {
    GlobalGenerator::unpackFiles = nullptr;
    kx::prefabs.clear();
    kx::SetBaseInit(nullptr);
    Base::inited = false;
    Configs::DebugMode = true;
  }

  std::shared_ptr<GlobalGenerator> Boot() { return GameObject::Create("Boot")->AddComponent<GlobalGenerator>(); }
  static int Managers() {
    int count = 0;
    for (const auto& object : GameObject::FindGameObjectsWithTag("Untagged")) {
      if (object->name() == "GameManager" && object->GetComponent<StarterStandIn>()) ++count;
    }
    return count;
  }
  // Worker jobs end in real time: frames go on until `done` holds (5 s at most).
  template <class F>
  void StepUntil(F done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      driver.step();
      std::this_thread::yield();
    }
  }
  fs::path Marker() const { return sandbox.data() / "lua" / "forceUnpack.lua"; }

  shelltest::Sandbox sandbox;
  support::FrameDriver driver;
  support::LogCapture log;
  std::vector<std::pair<std::string, std::string>> unpacks;
  GlobalGenerator::UnpackDone finish;
};

TEST_F(GlobalGeneratorTest, ACurrentDataFolderCreatesTheScriptHostAtOnce) {
  support::WriteFile(sandbox.data() / "lua" / "game.lua", "return {}");
  support::WriteFile(Marker(), std::string(10, '\0'));
  auto boot = Boot();
  EXPECT_EQ(Managers(), 1);
  EXPECT_TRUE(log.Has("InitGameMangager-->GameManager"));
  EXPECT_TRUE(unpacks.empty());
  EXPECT_FALSE(Configs::DebugMode);
  EXPECT_TRUE(Base::inited);  // through kx.GetForceUnpack

  boot->InitGameMangager();  // one exists already
  EXPECT_EQ(Managers(), 1);
}

TEST_F(GlobalGeneratorTest, TheEntryScriptMayComeFromThePackagedFolder) {
  support::WriteFile(sandbox.package() / "lua" / "game.lua", "return {}");
  support::WriteFile(Marker(), std::string(10, '\0'));
  Boot();
  EXPECT_EQ(Managers(), 1);
}

TEST_F(GlobalGeneratorTest, AMissingScriptOrMarkerOrAStaleStampUnpacks) {
  struct Row {
    const char* what;
    bool entry;
    const char* stamp;
    bool marker;
  };
  for (const Row& row : {Row{"no entry script", false, "2.5.0.7", true}, Row{"empty stamp", true, "", true},
                         Row{"other stamp", true, "2.4.0.6", true}, Row{"no marker", true, "2.5.0.7", false}}) {
    SCOPED_TRACE(row.what);
    fs::remove_all(sandbox.data());
    fs::create_directories(sandbox.data());
    if (row.entry) support::WriteFile(sandbox.data() / "lua" / "game.lua", "return {}");
    if (row.marker) support::WriteFile(Marker(), std::string(10, '\0'));
    support::WriteFile(sandbox.data() / "stale.txt", "old");
    platform::Settings::Current().SetString("ver_and_vercode", row.stamp);
    platform::Settings::Current().SetInt("other", 3);
    GlobalGenerator::onlyone.reset();
    unpacks.clear();
    auto boot = Boot();
    EXPECT_EQ(Managers(), 0);
    const std::string data = platform::Folders::DataPathText();
    ASSERT_EQ(unpacks.size(), 1u);
    EXPECT_EQ(unpacks[0], (std::pair<std::string, std::string>{data + "data.zip", data}));
    EXPECT_EQ(boot->state(), GlobalGenerator::State::Unzipping);
    EXPECT_FALSE(fs::exists(sandbox.data() / "stale.txt"));
    EXPECT_FALSE(platform::Settings::Current().HasKey("other"));  // settings wiped with the tree
    EXPECT_FALSE(platform::Settings::Current().HasKey("ver_and_vercode"));
    EXPECT_TRUE(fs::exists(data + "data.zip"));
  }
}

TEST_F(GlobalGeneratorTest, TheFinishedUnpackDeletesTheArchiveWritesTheMarkerAndStartsTheHostAtTheFramesEnd) {
  auto boot = Boot();  // nothing in the data folder
  const std::string data = platform::Folders::DataPathText();
  ASSERT_TRUE(finish);
  finish(data + "data.zip");
  EXPECT_FALSE(fs::exists(data + "data.zip"));
  EXPECT_EQ(platform::ReadWholeFile(Marker()), std::string(10, '\0'));
  EXPECT_EQ(Managers(), 0);
  driver.step();
  EXPECT_EQ(Managers(), 1);
  EXPECT_EQ(boot->state(), GlobalGenerator::State::HostReady);
}

TEST_F(GlobalGeneratorTest, TheBuiltInUnzipFillsTheDataFolder) {
  GlobalGenerator::unpackFiles = nullptr;
  auto boot = Boot();
  StepUntil([&] { return !(Managers() == 0); });
  EXPECT_EQ(Managers(), 1);
  EXPECT_TRUE(fs::exists(sandbox.data() / "lua" / "game.lua"));
  EXPECT_TRUE(fs::exists(Marker()));
  EXPECT_FALSE(fs::exists(sandbox.data() / "data.zip"));
}

TEST_F(GlobalGeneratorTest, ADamagedArchiveStopsBootWithoutAMarker) {
  GlobalGenerator::unpackFiles = nullptr;
  support::WriteFile(sandbox.package() / "data.zip", "not a zip");
  auto boot = Boot();
  StepUntil([&] { return !(boot->state() == GlobalGenerator::State::Unzipping); });
  EXPECT_EQ(boot->state(), GlobalGenerator::State::Failed);
  EXPECT_FALSE(fs::exists(Marker()));
  EXPECT_EQ(Managers(), 0);
  EXPECT_TRUE(log.Contains("boot failed: the archive did not unpack"));
}

TEST_F(GlobalGeneratorTest, WithoutAnArchiveTheListedFilesAreCopiedAndTheSettingsKept) {
  fs::remove(sandbox.package() / "data.zip");
  support::WriteFile(sandbox.package() / "files.txt", "lua/game.lua|abc|12\nconfig.txt\n");
  support::WriteFile(sandbox.package() / "lua" / "game.lua", "return {}");
  support::WriteFile(sandbox.package() / "config.txt", "x=1");
  platform::Settings::Current().SetInt("other", 3);
  auto boot = Boot();
  StepUntil([&] { return !(Managers() == 0); });
  EXPECT_EQ(Managers(), 1);
  EXPECT_EQ(platform::ReadWholeFile(sandbox.data() / "config.txt"), "x=1");
  EXPECT_TRUE(fs::exists(sandbox.data() / "files.txt"));
  EXPECT_TRUE(fs::exists(Marker()));
  EXPECT_TRUE(platform::Settings::Current().HasKey("other"));
}

TEST_F(GlobalGeneratorTest, ACopyListLineOutsideTheDataFolderFailsTheCopy) {
  fs::remove(sandbox.package() / "data.zip");
  support::WriteFile(sandbox.package() / "files.txt", "../escape.txt\n");
  auto boot = Boot();
  StepUntil([&] { return !(boot->state() == GlobalGenerator::State::Copying); });
  EXPECT_EQ(boot->state(), GlobalGenerator::State::Failed);
  EXPECT_FALSE(fs::exists(sandbox.data().parent_path() / "escape.txt"));
  EXPECT_FALSE(fs::exists(Marker()));
}

TEST_F(GlobalGeneratorTest, OnlyTheFirstBootComponentActs) {
  Boot();
  Boot();
  EXPECT_EQ(unpacks.size(), 1u);
}

TEST_F(GlobalGeneratorTest, APermissionRefusalStopsAndGrantedRetries) {
  // A data folder that cannot be re-created: its parent is a file.
  const fs::path blocked = sandbox.package().parent_path() / "blocker";
  support::WriteFile(blocked, "x");
  platform::Folders::SetDataPath(blocked / "data");
  sandbox.host().ReplyTo(201, "denied");
  auto boot = Boot();
  EXPECT_EQ(boot->state(), GlobalGenerator::State::WaitingForPermission);
  driver.steps(2);
  EXPECT_EQ(boot->state(), GlobalGenerator::State::Failed);

  fs::remove(blocked);
  sandbox.host().ReplyTo(201, "granted");
  boot->android_callbacks("granted");
  EXPECT_EQ(boot->state(), GlobalGenerator::State::Unzipping);
  EXPECT_EQ(unpacks.size(), 1u);
}

TEST_F(GlobalGeneratorTest, BootAsksTheScriptHostsPathRuleForItsOwnEntryScript) {
  const std::string mainLua = KX_LuaDefine::mainLua;
  support::WriteFile(sandbox.data() / "lua" / "boot" / "entry.lua", "return {}");
  support::WriteFile(Marker(), std::string(10, '\0'));
  auto object = GameObject::Create("Boot");
  object->SetActive(false);
  auto boot = object->AddComponent<GlobalGenerator>();
  boot->mainLua = "boot.entry";
  object->SetActive(true);
  EXPECT_EQ(KX_LuaDefine::mainLua, "boot.entry");
  EXPECT_TRUE(log.Has("getLuaPath:::::" + platform::Folders::DataPathText() + "lua/boot/entry.lua"));
  EXPECT_TRUE(log.Has("getLuaPath:::::" + Marker().string()));
  EXPECT_EQ(Managers(), 1);
  KX_LuaDefine::mainLua = mainLua;
}

}  // namespace
