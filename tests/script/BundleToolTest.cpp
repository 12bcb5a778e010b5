/*
 * Runs the bundle tool as a child process on folders written for each test and checks its exit
 * code, its printed text and the files it leaves. The good build goes into the data folder, which
 * the fixture names as the asset root, so the loader can then read the same files in this process.
 * The loader keeps its queue, object and bundle table in statics, which the fixture empties after
 * each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ScriptFixture.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/engine/GameObject.h"
#include "script/YoLoadBundle.h"
#include "support/Subprocess.h"

namespace {

namespace fs = std::filesystem;

class BundleToolTest : public scripttest::ScriptFixture {
 protected:
  BundleToolTest() {
    API::assetRootProvider = API::AssetRootProvider([this] { return std::optional<std::string>(dataText()); });
  }
  // The queue is emptied before the loader is destroyed, and the table of loaded bundles goes
  // last. A test that never loaded anything has no loader, hence the null check.
  ~BundleToolTest() override {
    YoLoadBundle::LoadQueueList.clear();
    if (auto* loader = YoLoadBundle::obj.get()) platform::Object::DestroyImmediate(loader);
    YoLoadBundle::BundleTable.clear();
  }

  // The view's full length is written in binary mode, so zero bytes and line ends reach the tool
  // unchanged.
  static void Put(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  // The program path goes in front of the arguments, and both output streams are joined so a
  // message is found in either. A run without an exit code gives -1, which matches neither
  // expected result, 0 or 1.
  int RunTool(std::vector<std::string> args) {
    args.insert(args.begin(), PALVRENCO_BUNDLE_TOOL);
    support::Subprocess tool(args);
    const std::optional<int> code = tool.Wait();
    output = tool.out() + tool.err();
    return code.value_or(-1);
  }

  std::string output;
};

// The tool's bundles and manifest load through the loader: the dependency
// first, the template builds, text and bytes come back as written.
TEST_F(BundleToolTest, BuildsBundlesTheLoaderReads) {
  const fs::path in = scratch.path() / "bundles";
  Put(in / "common/note.txt", "shared words");
  // The length is given because the literal begins with a zero byte and would otherwise make an
  // empty string.
  Put(in / "common/raw/blob.bin", std::string("\x00\x01\x02", 3));
  Put(in / "hall/HallPanel.json", R"({"name": "HallPanel", "children": [{"name": "Title"}]})");
  // The blank line and the # line are skipped: the manifest lists common as the only dependency.
  Put(in / "hall/.dependencies", "common\n\n# comment\n");
  // The dot in the folder name makes this a variant: its file is skin.hd, without the .ab ending
  // that hall gets.
  Put(in / "skin.hd/look.txt", "hd");
  Put(in / "hall/.hidden.txt", "not an asset");

  const fs::path out = data() / "asset" / "android";
  ASSERT_EQ(RunTool({in.string(), "-o", out.string()}), 0) << output;
  // The four assets are the note, the blob, the panel and the look; the two dot files are not
  // counted.
  EXPECT_NE(output.find("built 3 bundle(s) with 4 asset(s)"), std::string::npos) << output;
  EXPECT_TRUE(fs::exists(out / "AssetBundles"));
  EXPECT_TRUE(fs::exists(out / "hall.ab"));
  EXPECT_TRUE(fs::exists(out / "skin.hd"));

  std::vector<std::string> heard;
  std::shared_ptr<platform::AssetBundle> hall;
  API::LoadBundle("hall", API::BundleHandler([&](const std::string& name,
                                                 const std::shared_ptr<platform::AssetBundle>& bundle,
                                                 const platform::Value&) {
    heard.push_back(name);
    hall = bundle;
  }));
  // The handler is called from a later frame and writes to the locals above, so they must stay
  // alive through this loop.
  for (int i = 0; i < 30 && heard.empty(); ++i) frames.step();
  ASSERT_EQ(heard, std::vector<std::string>{"hall"});
  ASSERT_NE(hall, nullptr);
  EXPECT_TRUE(log.Contains("hall:加载依赖库:common"));
  auto common = YoLoadBundle::BundleTable.at("common");
  ASSERT_NE(common, nullptr);
  // Assets are asked for without their extension, and one in a subfolder keeps the folder in its
  // name.
  EXPECT_EQ(common->LoadAsset("note").AsText(), "shared words");
  EXPECT_FALSE(common->LoadAsset("raw/blob").IsNull());
  auto panel = hall->LoadAsset("HallPanel");
  ASSERT_FALSE(panel.IsNull());
  EXPECT_TRUE(YoLoadBundle::self->manifest != nullptr);
  EXPECT_EQ(YoLoadBundle::self->manifest->GetAllAssetBundlesWithVariant(), std::vector<std::string>{"skin.hd"});
  EXPECT_EQ(YoLoadBundle::self->manifest->GetDirectDependencies("hall"), std::vector<std::string>{"common"});
}

// Faults in the input write nothing and name the fault.
TEST_F(BundleToolTest, RefusesABadInputAndWritesNothing) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> files;
    const char* message;
  };
  // In the last case x.txt and x.bin collide because an asset's name drops the extension.
  const Case cases[] = {
      {"unknown dependency", {{"a/x.txt", "x"}, {"a/.dependencies", "b"}}, "needs an unknown bundle b"},
      {"cycle", {{"a/x.txt", "x"}, {"a/.dependencies", "b"}, {"b/y.txt", "y"}, {"b/.dependencies", "a"}}, "a"},
      {"bad template", {{"a/t.json", "[1, 2"}}, "a template must be a JSON object"},
      {"two files one name", {{"a/x.txt", "x"}, {"a/x.bin", "x"}}, "has the name x"},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path in = scratch.path() / ("bad" + std::to_string(round));
    // The counter moves on here, after both paths used it, so each case has its own pair of
    // folders.
    const fs::path out = scratch.path() / ("out" + std::to_string(round++));
    for (const auto& [file, text] : c.files) Put(in / file, text);
    EXPECT_EQ(RunTool({in.string(), "-o", out.string()}), 1) << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(out / "AssetBundles"));
  }
}

}  // namespace
