#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ScriptFixture.h"
#include "platform/bundle/AssetBundle.h"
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

}  // namespace
