#include "core/kx.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Configs.h"
#include "platform/engine/Resources.h"
#include "support/FrameDriver.h"

namespace {

using platform::GameObject;
using platform::Object;
using platform::Value;

// Stand-ins for the managers of the layers above, known to kx by class name.
template <const char* Name>
class Named : public platform::GameBehaviour {
  PLATFORM_CLASS(Name)
};
constexpr char kStarter[] = "KX_LuaGameStarter";
constexpr char kResources[] = "KX.Res.ResourceManager";
constexpr char kTimers[] = "TimerManager";
constexpr char kMusic[] = "MusicManager";
constexpr char kNetwork[] = "NetworkManager";
constexpr char kGif[] = "GifTexture";

void Forget() {
  kx::prefabs.clear();
  kx::_manager.reset();
  kx::_gameManager.reset();
  kx::_resourceManager.reset();
  kx::_timerManager.reset();
  kx::_musicManager.reset();
  kx::_networkManager.reset();
  kx::_mainUi.reset();
  kx::SetBaseInit(nullptr);
}

class KxTest : public ::testing::Test {
 protected:
  void SetUp() override { Forget(); }
  void TearDown() override { Forget(); }
  support::FrameDriver driver;
};

TEST_F(KxTest, ManagerIsCachedAndLookedUpAgainOnceDestroyed) {
  EXPECT_EQ(kx::manager(), nullptr);
  auto first = GameObject::Create("GameManager");
  EXPECT_EQ(kx::manager(), first);
  first->SetName("renamed");
  EXPECT_EQ(kx::manager(), first);  // cached, not looked up by name again

  Object::DestroyImmediate(first.get());
  EXPECT_EQ(kx::manager(), nullptr);
  auto second = GameObject::Create("GameManager");
  EXPECT_EQ(kx::manager(), second);
}

TEST_F(KxTest, ComponentShortcutsFindTheirClassOnTheManager) {
  using Getter = std::shared_ptr<platform::Component> (*)();
  const std::vector<Getter> getters = {&kx::gameManager, &kx::resourceManager, &kx::timerManager,
                                       &kx::musicManager, &kx::net};
  for (Getter getter : getters) EXPECT_EQ(getter(), nullptr);  // no manager object

  auto manager = GameObject::Create("GameManager");
  for (Getter getter : getters) EXPECT_EQ(getter(), nullptr);  // no components yet
  const std::vector<std::shared_ptr<platform::Component>> added = {
      manager->AddComponent<Named<kStarter>>(), manager->AddComponent<Named<kResources>>(),
      manager->AddComponent<Named<kTimers>>(), manager->AddComponent<Named<kMusic>>(),
      manager->AddComponent<Named<kNetwork>>()};
  for (std::size_t i = 0; i < getters.size(); ++i) EXPECT_EQ(getters[i](), added[i]) << i;

  // A replaced component (the starter re-adds the music and timer managers) is found again.
  Object::DestroyImmediate(added[3].get());
  EXPECT_EQ(kx::musicManager(), nullptr);
  auto music = manager->AddComponent<Named<kMusic>>();
  EXPECT_EQ(kx::musicManager(), music);
}

TEST_F(KxTest, MainUiIsCachedWhileUiAndEfAreLookedUpOnEveryRead) {
  EXPECT_EQ(kx::MainUI(), nullptr);
  EXPECT_EQ(kx::UI(), nullptr);
  EXPECT_EQ(kx::EF(), nullptr);

  auto mainUi = GameObject::Create("main");
  mainUi->SetTag("MainUI");
  auto ui = GameObject::Create("ui");
  ui->SetTag("UI");
  auto ef = GameObject::Create("ef");
  ef->SetTag("EF");
  EXPECT_EQ(kx::MainUI(), mainUi->transform());
  EXPECT_EQ(kx::UI(), ui->transform());
  EXPECT_EQ(kx::EF(), ef->transform());

  mainUi->SetTag("Untagged");
  ui->SetTag("Untagged");
  EXPECT_EQ(kx::MainUI(), mainUi->transform());
  EXPECT_EQ(kx::UI(), nullptr);

  Object::DestroyImmediate(mainUi.get());
  EXPECT_EQ(kx::MainUI(), nullptr);
}

TEST_F(KxTest, GetForceUnpackRunsTheBaseInitThenNamesTheVersionMarker) {
  const std::string version = Configs::version;
  int inits = 0;
  kx::SetBaseInit([&] {
    ++inits;
    Configs::version = "2.5.0";
  });
  EXPECT_EQ(kx::GetForceUnpack(), "forceUnpack2_5_0");
  EXPECT_EQ(inits, 1);
  kx::SetBaseInit(nullptr);
  Configs::version = "10.0.3.1";
  EXPECT_EQ(kx::GetForceUnpack(), "forceUnpack10_0_3_1");
  Configs::version = version;
}

TEST_F(KxTest, FormatAndConcatenateUseTheTextForms) {
  const std::vector<Value> formatArgs = {3, "a"};
  EXPECT_EQ(kx::f("{0}-{1}", formatArgs), "3-a");
  EXPECT_EQ(kx::f("{{{1,3}}}", formatArgs), "{  a}");
  EXPECT_THROW(kx::f("{2}", formatArgs), std::invalid_argument);

  const std::vector<Value> joinArgs = {1, "b", 2, Value(), true, 2.5};
  EXPECT_EQ(kx::c(joinArgs), "1b2True2.5");
  EXPECT_EQ(kx::c({}), "");
}

TEST_F(KxTest, PrefabCacheRefusesDuplicatesAndHandsOutOnlyLiveTemplates) {
  auto tpl = GameObject::CreateTemplate("Panel");
  kx::AddPrefab("Panel", tpl);
  EXPECT_EQ(kx::GetPrefab("Panel"), tpl);
  auto other = GameObject::CreateTemplate("Other");
  EXPECT_THROW(kx::AddPrefab("Panel", other), std::invalid_argument);
  EXPECT_EQ(kx::GetPrefab("Panel"), tpl);
  GameObject::ReleaseTemplate(*other);

  kx::AddPrefab("text", Value("not a template"));
  EXPECT_EQ(kx::GetPrefab("text"), nullptr);
  EXPECT_EQ(kx::GetPrefab("absent"), nullptr);

  kx::RemovePrefab("Panel");
  kx::RemovePrefab("absent");
  EXPECT_EQ(kx::GetPrefab("Panel"), nullptr);
  GameObject::ReleaseTemplate(*tpl);
}

TEST_F(KxTest, LoadPrefabCachesTheBuiltInTemplateAndRetriesAMissingOne) {
  static int builds = 0;
  builds = 0;
  platform::Resources::RegisterTemplate("Prefabs/KxTestPanel", [](GameObject& root) {
    ++builds;
    root.CreateChild("child");
  });

  EXPECT_EQ(kx::LoadPrefab("KxTestMissing"), nullptr);
  EXPECT_EQ(kx::LoadPrefab("KxTestMissing"), nullptr);

  auto first = kx::LoadPrefab("KxTestPanel");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name(), "KxTestPanel");
  EXPECT_EQ(kx::LoadPrefab("KxTestPanel"), first);
  EXPECT_EQ(kx::GetPrefab("KxTestPanel"), first);
  EXPECT_EQ(builds, 1);

  // A template dropped by the engine is loaded afresh.
  platform::Resources::UnloadUnusedAssets();
  auto second = kx::LoadPrefab("KxTestPanel");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(builds, 2);

  // A template added by hand is served without the built-in resources.
  auto own = GameObject::CreateTemplate("Own");
  kx::AddPrefab("KxTestOwn", own);
  EXPECT_EQ(kx::LoadPrefab("KxTestOwn"), own);
  GameObject::ReleaseTemplate(*own);
}

TEST_F(KxTest, GifTextureIsTheObjectsGifPlayer) {
  EXPECT_EQ(kx::GetGifTexture(nullptr), nullptr);
  auto object = GameObject::Create("gif");
  EXPECT_EQ(kx::GetGifTexture(object.get()), nullptr);
  auto player = object->AddComponent<Named<kGif>>();
  EXPECT_EQ(kx::GetGifTexture(object.get()), player);
}

}  // namespace
