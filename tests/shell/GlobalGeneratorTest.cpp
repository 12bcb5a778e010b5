#include "shell/GlobalGenerator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Configs.h"
#include "core/kx.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/storage/AtomicFile.h"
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

TEST_F(GlobalGeneratorTest, AMissingScriptOrMarkerUnpacksFirst) {
  support::WriteFile(sandbox.data() / "lua" / "game.lua", "return {}");  // marker missing
  Boot();
  EXPECT_EQ(Managers(), 0);
  const std::string data = platform::Folders::DataPathText();
  ASSERT_EQ(unpacks.size(), 1u);
  EXPECT_EQ(unpacks[0], (std::pair<std::string, std::string>{data + "data.zip", data}));

  support::WriteFile(data + "data.zip", "zip bytes");
  finish(data + "data.zip");
  EXPECT_FALSE(fs::exists(data + "data.zip"));
  EXPECT_EQ(platform::ReadWholeFile(Marker()), std::string(10, '\0'));
  EXPECT_EQ(Managers(), 0);  // at the end of the frame
  driver.step();
  EXPECT_EQ(Managers(), 1);
  EXPECT_TRUE(log.Has("filename==>" + data + "data.zip"));
}

TEST_F(GlobalGeneratorTest, AnUnpackThatLeftNoArchiveOnlyWritesTheMarker) {
  Boot();  // nothing in the data folder
  ASSERT_TRUE(finish);
  finish("nozip");
  EXPECT_TRUE(fs::exists(Marker()));
  driver.steps(2);
  EXPECT_EQ(Managers(), 0);
}

TEST_F(GlobalGeneratorTest, OnlyTheFirstBootComponentActs) {
  Boot();
  Boot();
  EXPECT_EQ(unpacks.size(), 1u);
}

TEST_F(GlobalGeneratorTest, WithoutAnUnpackServiceBootStopsWithAnError) {
  GlobalGenerator::unpackFiles = nullptr;
  Boot();
  EXPECT_TRUE(log.Has("GlobalGenerator: no unpack service; the data folder cannot be prepared"));
  EXPECT_EQ(Managers(), 0);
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
