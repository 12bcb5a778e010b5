#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ScriptFixture.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/AssetBundleManifest.h"
#include "platform/bundle/BundleFile.h"
#include "platform/engine/GameObject.h"
#include "script/KX_LuaBehaviour.h"
#include "script/YoLoadBundle.h"

namespace {

using platform::AssetKind;
using platform::BundleFile;

class YoLoadBundleTest : public scripttest::ScriptFixture {
 protected:
  YoLoadBundleTest() {
    API::assetRootProvider = API::AssetRootProvider([this] { return std::optional<std::string>(dataText()); });
    folder = data() / "asset" / "android";
    std::filesystem::create_directories(folder);
    Write("AssetBundles", {{"AssetBundleManifest", AssetKind::Manifest,
                            R"({"bundles": {"hall": {"dependencies": ["common", "fonts"]}, "common": {},
                                "fonts": {}, "loop": {"dependencies": ["loop2"]}, "loop2": {"dependencies": ["loop"]}}})"}});
    Write("common.ab", {{"note", AssetKind::Text, "shared"}});
    Write("fonts.ab", {{"font", AssetKind::Bytes, "xyz"}});
    Write("hall.ab", {{"HallPanel", AssetKind::Template,
                       R"({"name": "HallPanel", "children": [{"name": "Title"}]})"}});
  }
  ~YoLoadBundleTest() override {
    YoLoadBundle::LoadQueueList.clear();
    if (auto* loader = YoLoadBundle::obj.get()) platform::Object::DestroyImmediate(loader);
    YoLoadBundle::BundleTable.clear();
  }

  void Write(const std::string& name, std::vector<platform::BundleEntry> entries) {
    BundleFile file;
    file.entries = std::move(entries);
    ASSERT_TRUE(file.Write((folder / name).string()));
  }

  API::BundleHandler Record() {
    return API::BundleHandler([this](const std::string& name, const std::shared_ptr<platform::AssetBundle>& bundle,
                                     const platform::Value&) {
      heard.push_back(name + (bundle ? ":ok" : ":none"));
    });
  }

  std::filesystem::path folder;
  std::vector<std::string> heard;
};

// Dependencies first, one request at a time; "Hall" and "hall" share one
// entry and the second is served from the table.
TEST_F(YoLoadBundleTest, LoadsDependenciesFirstOneRequestAtATime) {
  API::LoadBundle("Hall", Record());
  API::LoadBundle("hall", Record());
  API::LoadBundle("common", Record());
  for (int i = 0; i < 30 && heard.size() < 3; ++i) frames.step();
  EXPECT_EQ(heard, (std::vector<std::string>{"hall:ok", "hall:ok", "common:ok"}));
  EXPECT_TRUE(log.Contains("hall:加载依赖库:common"));
  EXPECT_TRUE(log.Contains("hall:加载依赖库:fonts"));
  EXPECT_TRUE(YoLoadBundle::BundleTable.contains("AssetBundles"));
  EXPECT_TRUE(YoLoadBundle::BundleTable.at("fonts") != nullptr);
  EXPECT_TRUE(YoLoadBundle::self->isReady);
}

// A missing bundle and a dependency cycle give none and leave the loader
// ready; a failed bundle is tried again by the next request.
TEST_F(YoLoadBundleTest, FailuresGiveNoneAndTheLoaderGoesOn) {
  API::LoadBundle("missing", Record());
  API::LoadBundle("loop", Record());
  for (int i = 0; i < 30 && heard.size() < 2; ++i) frames.step();
  EXPECT_EQ(heard, (std::vector<std::string>{"missing:none", "loop:none"}));
  EXPECT_TRUE(log.Contains("bundle load fail "));
  EXPECT_TRUE(log.Contains("cycle"));
  Write("missing.ab", {{"x", AssetKind::Text, "now here"}});
  API::LoadBundle("missing", Record());
  for (int i = 0; i < 30 && heard.size() < 3; ++i) frames.step();
  EXPECT_EQ(heard.back(), "missing:ok");
}

// A script-bound panel from a template inside a bundle with dependencies;
// asked again under the same parent it is not made twice.
TEST_F(YoLoadBundleTest, APanelIsBuiltFromATemplateInABundle) {
  scripttest::WriteScript(data() / "lua" / "hallpanel.lua", R"(
    local t = {}
    function t.Start() started = (started or 0) + 1 end
    return t)");
  StartEnv();
  auto ui = platform::GameObject::Create("UIRoot");
  ui->SetTag("UI");
  ui->SetLayer(5);
  auto owner = platform::GameObject::Create("Owner")->AddComponent<KX_LuaBehaviour>();
  owner->LoadPrefab("HallPanel", "hall", "hallpanel", nullptr);
  owner->LoadPrefab("HallPanel", "hall", "hallpanel", nullptr);
  for (int i = 0; i < 30 && API::env()->Get("started").AsInt() == 0; ++i) frames.step();
  frames.steps(3);
  platform::Transform* panel = ui->transform()->Find("HallPanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(ui->transform()->childCount(), 1);
  EXPECT_EQ(panel->gameObject()->layer(), 5);
  auto behaviour = panel->gameObject()->GetComponent<KX_LuaBehaviour>();
  ASSERT_NE(behaviour, nullptr);
  EXPECT_NE(behaviour->table->Get("Title").type(), platform::Value::Type::None);
  EXPECT_EQ(API::env()->Get("started").AsInt(), 1);
  EXPECT_TRUE(log.Has("StartCreatePanel------>>>>HallPanel"));
}

// The unload members: by key, by bundle and all keep what was taken from a
// bundle; the second form destroys it too; names not stored change nothing.
TEST_F(YoLoadBundleTest, UnloadingKeepsOrDestroysWhatWasTaken) {
  const auto loadHall = [this] {
    heard.clear();
    API::LoadBundle("hall", Record());
    for (int i = 0; i < 30 && heard.empty(); ++i) frames.step();
    ASSERT_EQ(heard, (std::vector<std::string>{"hall:ok"}));
  };
  loadHall();
  const std::shared_ptr<platform::AssetBundle> fonts = YoLoadBundle::BundleTable.at("fonts");
  const std::shared_ptr<platform::AssetBundle> common = YoLoadBundle::BundleTable.at("common");
  auto taken = YoLoadBundle::BundleTable.at("hall")->LoadAsset("HallPanel").AsObject<platform::GameObject>();
  ASSERT_NE(taken, nullptr);

  API::UnLoadBundle(fonts);
  API::UnLoadBundle("common");
  API::UnLoadBundle2("not-stored");
  EXPECT_FALSE(YoLoadBundle::BundleTable.contains("fonts"));
  EXPECT_FALSE(YoLoadBundle::BundleTable.contains("common"));
  EXPECT_FALSE(fonts->IsAlive());
  EXPECT_FALSE(common->IsAlive());
  EXPECT_TRUE(YoLoadBundle::BundleTable.contains("hall"));

  API::UnLoadBundle2("hall");
  EXPECT_FALSE(YoLoadBundle::BundleTable.contains("hall"));
  EXPECT_FALSE(taken->IsAlive()) << "the second form destroys what was taken";

  loadHall();
  const std::shared_ptr<platform::AssetBundle> hall = YoLoadBundle::BundleTable.at("hall");
  taken = hall->LoadAsset("HallPanel").AsObject<platform::GameObject>();
  API::UnLoadAllBundle();
  EXPECT_TRUE(YoLoadBundle::BundleTable.empty());
  EXPECT_FALSE(hall->IsAlive());
  EXPECT_TRUE(taken->IsAlive()) << "what was taken stays";
}

// ClearManifest forgets the manifest, and the next request reads it again.
TEST_F(YoLoadBundleTest, ClearManifestMakesTheNextRequestReadTheManifestAgain) {
  API::LoadBundle("common", Record());
  for (int i = 0; i < 30 && heard.empty(); ++i) frames.step();
  const std::shared_ptr<platform::AssetBundle> first = YoLoadBundle::BundleTable.at("AssetBundles");
  API::ClearManifest();
  EXPECT_FALSE(YoLoadBundle::BundleTable.contains("AssetBundles"));
  EXPECT_EQ(YoLoadBundle::self->manifest, nullptr);
  API::LoadBundle("hall", Record());
  for (int i = 0; i < 30 && heard.size() < 2; ++i) frames.step();
  EXPECT_EQ(heard.back(), "hall:ok") << "dependencies found through the manifest read again";
  ASSERT_TRUE(YoLoadBundle::BundleTable.contains("AssetBundles"));
  EXPECT_NE(YoLoadBundle::BundleTable.at("AssetBundles"), first);
}

// Paths, variants and the table's listing.
TEST_F(YoLoadBundleTest, PathsVariantsAndTheTableListing) {
  API::LoadBundle("common", Record());
  for (int i = 0; i < 30 && heard.empty(); ++i) frames.step();
  YoLoadBundle& loader = *YoLoadBundle::self.get();
  EXPECT_EQ(loader.getFullPathName("hall"), *API::AssetPath() + "hall.ab") << "found in the data folder";
  EXPECT_EQ(loader.getFullPathName("absent"), API::AssetStreamPath() + "absent.ab") << "else packaged, unchecked";
  EXPECT_EQ(loader.getFullPathName("hall.bytes"), API::AssetStreamPath() + "hall.bytes") << "a name with a dot is kept";

  std::string error;
  loader.manifest = platform::AssetBundleManifest::Parse(
      R"({"bundles": {"skin.hd": {}, "skin.sd": {}, "plain": {}}, "variants": ["skin.hd", "skin.sd"]})", error);
  ASSERT_NE(loader.manifest, nullptr) << error;
  EXPECT_EQ(loader.RemapVariantName("skin.hd"), "skin.hd") << "no variants chosen: unchanged";
  loader.m_Variants = {"sd", "hd"};
  EXPECT_EQ(loader.RemapVariantName("skin.hd"), "skin.sd") << "the earliest listed variant wins";
  EXPECT_EQ(loader.RemapVariantName("plain"), "plain");
  loader.m_Variants = {"uhd"};
  EXPECT_EQ(loader.RemapVariantName("skin.hd"), "skin.hd") << "none of them listed";

  log.Clear();
  API::PrintBundleTable("common");
  const std::vector<support::LogCapture::Line> lines = log.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "----------------PrintBundleTable---------------:common");
  EXPECT_EQ(lines[1].text, "______key:AssetBundles");
  EXPECT_EQ(lines[1].level, platform::LogLevel::Error);
  EXPECT_EQ(lines[2].text, "______key:common");
  EXPECT_EQ(lines[2].level, platform::LogLevel::Warning) << "the named bundle stands out";
}

}  // namespace
