/*
 * Exercises asset bundles from source files to live objects. The fixture writes a small "ui"
 * folder, runs the bundle tool on it as a separate process, loads the resulting ui.ab and follows
 * the names in the panel template to the image, font, atlas and clip they refer to. Two tests
 * bypass the tool: one builds bundles in memory to provoke load errors, the other hands raw bytes
 * to the parser. The constructor registers the component classes first, because templates name
 * components by string.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/atlas/AtlasClasses.h"
#include "platform/atlas/UIAtlas.h"
#include "platform/atlas/UIFont.h"
#include "platform/atlas/UILabel.h"
#include "platform/atlas/UISprite.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Sprite.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/Texture2D.h"
#include "platform/media/WavFile.h"
#include "platform/engine/ComponentClass.h"
#include "platform/runtime/ClassRegistry.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"
#include "support/ScratchDir.h"
#include "support/Subprocess.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// No pixels are set here: the tests look at sizes, such as 4 by 2 for the icon, and at which
// texture object an asset refers to.
std::string Png(int width, int height) {
  Texture2D texture(width, height, TextureFormat::RGBA32, false);
  const std::vector<std::uint8_t> png = texture.EncodeToPNG();
  return {png.begin(), png.end()};
}

// 800 mono samples at 8000 per second last a tenth of a second; the first test reads both numbers
// back from the loaded clip.
std::string Wav() {
  const std::vector<std::int16_t> samples(800, 1000);
  const std::vector<std::uint8_t> wav = WavFile::Encode(8000, 1, samples);
  return {wav.begin(), wav.end()};
}

constexpr const char* kAtlas =
    R"({"texture": "sheet_tex", "sprites": [{"name": "button", "rect": [0, 0, 8, 4], "inner": [2, 1, 4, 2]},
                                           {"name": "star", "rect": [8, 0, 8, 8]}]})";
constexpr const char* kFont =
    R"({"texture": "sheet_tex", "size": 8, "spacingX": 1,
        "glyphs": [{"char": "1", "advance": 5, "rect": [0, 8, 4, 8]}, {"char": 233, "advance": 6, "rect": [4, 8, 5, 8]}]})";

// A panel whose widgets name the bundle's assets: the canvas image its
// sprite, the label its font, the atlas sprite its atlas, the voice its clip.
constexpr const char* kPanel = R"({"name": "Panel", "children": [
  {"name": "Icon", "components": [{"class": "Engine.UI.Image", "fields": {"sprite": "icon"}}]},
  {"name": "Title", "components": [{"class": "Atlas.UILabel", "fields": {"font": "digits", "text": "11"}}]},
  {"name": "Badge", "components": [{"class": "Atlas.UISprite", "fields": {"atlas": "sheet", "spriteName": "star"}}]},
  {"name": "Voice", "components": [{"class": "Engine.AudioSource", "fields": {"clip": "beep"}}]}]})";

class BundleAssetsTest : public ::testing::Test {
 protected:
  BundleAssetsTest() {
    // Registering again is harmless: the first registration stands.
    RegisterMediaClasses(registry);
    RegisterAtlasClasses(registry);
    // The canvas image's script members are declared elsewhere; its sprite is all a template needs here.
    ComponentClass<Image>()
        .Property("sprite", [](const Image& image) { return image.sprite(); },
                  [](Image& image, const std::shared_ptr<Sprite>& sprite) { image.SetSprite(sprite); })
        .Register(registry);
  }

  // Binary mode keeps newline translation away from the PNG and WAV bytes. The stream is a
  // temporary, closed at the end of its statement, so the file is complete before the tool starts.
  static void Put(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }

  // Puts the tool's path in front of the arguments, waits for the process to end and returns its
  // exit code, or -1 when Wait gives none, which matches neither the 0 nor the 1 that tests
  // expect. Each run replaces output, so check it before running the tool again.
  int RunTool(std::vector<std::string> args) {
    args.insert(args.begin(), PALVRENCO_BUNDLE_TOOL);
    support::Subprocess tool(args);
    const std::optional<int> code = tool.Wait();
    output = tool.out() + tool.err();
    return code.value_or(-1);
  }

  // The "ui" bundle folder with an image, a sheet texture, an atlas and a font over it, a clip and the panel.
  fs::path UiFolder() {
    // The subfolder's name becomes the bundle's, ui.ab, and a file's name without its extension
    // becomes the asset's. Renaming a file here breaks the references in kAtlas, kFont and kPanel.
    const fs::path in = scratch.path() / "bundles";
    Put(in / "ui/icon.png", Png(4, 2));
    Put(in / "ui/sheet_tex.png", Png(16, 16));
    Put(in / "ui/sheet.atlas", kAtlas);
    Put(in / "ui/digits.font", kFont);
    Put(in / "ui/beep.wav", Wav());
    Put(in / "ui/Panel.json", kPanel);
    return in;
  }

  // Serializes the entries and loads them from memory, so that content the tool would refuse can
  // still reach the loader.
  static std::shared_ptr<AssetBundle> Bundle(std::vector<BundleEntry> entries) {
    BundleFile file;
    file.entries = std::move(entries);
    const std::string bytes = file.Serialize();
    return AssetBundle::LoadFromMemory(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "test");
  }

  support::FrameDriver driver;
  support::ScratchDir scratch;
  // Components are added by name through the process's registry.
  ClassRegistry& registry = ClassRegistry::Global();
  std::string output;
};

// Returns null when the child is missing, so a wrong name fails a check instead of dereferencing a
// null transform.
template <class T>
std::shared_ptr<T> Only(const GameObject& root, const char* child) {
  Transform* found = root.transform()->Find(child);
  return found == nullptr ? nullptr : found->gameObject()->GetComponent<T>();
}

TEST_F(BundleAssetsTest, TheToolPacksImagesAtlasesFontsAndClipsThatATemplateNames) {
  const fs::path in = UiFolder();
  const fs::path out = scratch.path() / "out";
  ASSERT_EQ(RunTool({in.string(), "-o", out.string()}), 0) << output;
  const auto bundle = AssetBundle::LoadFromFile((out / "ui.ab").string());
  ASSERT_NE(bundle, nullptr);

  const auto clip = bundle->LoadAsset("beep", registry).AsObject<AudioClip>();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->frequency(), 8000);
  EXPECT_EQ(clip->samples(), 800u);

  // Loaded by itself so that the atlas and the font can be compared with it by pointer: the bundle
  // shares one texture between them instead of making copies.
  const auto sheet = bundle->LoadTexture("sheet_tex");
  const auto atlas = bundle->LoadAsset("sheet", registry).AsObject<UIAtlas>();
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->texture, sheet);
  ASSERT_NE(atlas->GetSprite("button"), nullptr);
  EXPECT_EQ(atlas->GetSprite("button")->outer, (Rect{0, 0, 8, 4}));
  EXPECT_EQ(atlas->GetSprite("button")->inner, (Rect{2, 1, 4, 2}));
  EXPECT_EQ(atlas->GetSprite("star")->inner, (Rect{8, 0, 8, 8}));  // no inner: all of it

  const auto font = bundle->LoadAsset("digits", registry).AsObject<UIFont>();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->texture, sheet);
  EXPECT_EQ(font->size, 8);
  // The advance includes spacingX: 5 + 1 = 6. The width counts the spacing after the last
  // character too: (5 + 1) + (6 + 1) = 13.
  EXPECT_EQ(font->Advance(U'1'), 6);
  EXPECT_EQ(font->Width("1\u00e9"), 13);

  const auto sprite = bundle->LoadSprite("icon");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->texture()->width(), 4);
  EXPECT_EQ(sprite->rect(), (Rect{0, 0, 4, 2}));
  EXPECT_EQ(bundle->LoadSprite("icon"), sprite);
  EXPECT_EQ(bundle->LoadSprite("sheet"), nullptr);  // an atlas is no texture

  const auto panel = bundle->LoadAsset("Panel", registry).AsObject<GameObject>();
  ASSERT_NE(panel, nullptr);
  // Instantiating copies the objects and their components, but the copies refer to the same
  // assets, hence the pointer comparisons below.
  const auto copy = Object::Instantiate(*panel);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(Only<Image>(*copy, "Icon"), nullptr);
  EXPECT_EQ(Only<Image>(*copy, "Icon")->sprite(), sprite);
  ASSERT_NE(Only<UILabel>(*copy, "Title"), nullptr);
  EXPECT_EQ(Only<UILabel>(*copy, "Title")->font, font);
  ASSERT_NE(Only<UISprite>(*copy, "Badge"), nullptr);
  EXPECT_EQ(Only<UISprite>(*copy, "Badge")->atlas(), atlas);
  ASSERT_NE(Only<AudioSource>(*copy, "Voice"), nullptr);
  EXPECT_EQ(Only<AudioSource>(*copy, "Voice")->clip(), clip);
}

TEST_F(BundleAssetsTest, TheToolListsTheKindsAndRefusesAnAtlasWithoutItsTexture) {
  ASSERT_EQ(RunTool({"--help"}), 0) << output;
  for (const char* extension : {".atlas", ".font", ".png", ".wav", ".json"}) {
    EXPECT_NE(output.find(extension), std::string::npos) << extension;
  }
  const fs::path in = UiFolder();
  // Both the atlas and the font need this texture, so one run has to report two errors: the tool
  // goes on after the first, then exits with 1 and leaves no ui.ab behind.
  fs::remove(in / "ui/sheet_tex.png");
  ASSERT_EQ(RunTool({in.string(), "-o", (scratch.path() / "out").string()}), 1) << output;
  EXPECT_NE(output.find("sheet: no texture sheet_tex in bundle ui"), std::string::npos) << output;
  EXPECT_NE(output.find("digits: no texture sheet_tex in bundle ui"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(scratch.path() / "out" / "ui.ab"));
}

// Each of these is refused with a logged reason and no object, and asking
// again gives the same refusal rather than something half made.
TEST_F(BundleAssetsTest, BadAtlasesFontsAndFieldsGiveNothing) {
  struct Case {
    const char* what;
    AssetKind kind;
    std::string json;
    const char* logged;
  };
  // Each entry has a single fault, so the logged text shows which check refused it. In the first,
  // the rectangle spans x 0 to 5 on a texture 4 wide. In the last two, "gone" is no entry at all,
  // while "tex" exists but is a texture where a clip is wanted.
  const std::vector<Case> cases{
      {"a rectangle past the texture", AssetKind::Atlas,
       R"({"texture": "tex", "sprites": [{"name": "a", "rect": [0, 0, 5, 1]}]})", "outside the texture"},
      {"a missing texture", AssetKind::Font, R"({"texture": "nope", "glyphs": []})", "no texture 'nope'"},
      {"two characters for one glyph", AssetKind::Font,
       R"({"texture": "tex", "glyphs": [{"char": "ab", "advance": 1, "rect": [0, 0, 1, 1]}]})", "one character"},
      {"a field naming nothing", AssetKind::Template,
       R"({"name": "P", "components": [{"class": "Atlas.UILabel", "fields": {"font": "gone"}}]})",
       "names no fitting asset 'gone'"},
      {"a field naming the wrong kind", AssetKind::Template,
       R"({"name": "P", "components": [{"class": "Engine.AudioSource", "fields": {"clip": "tex"}}]})",
       "names no fitting asset 'tex'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto bundle = Bundle({{"tex", AssetKind::Texture, Png(4, 4)}, {"it", c.kind, c.json}});
    ASSERT_NE(bundle, nullptr);
    support::LogCapture log;
    EXPECT_TRUE(bundle->LoadAsset("it", registry).IsNull());
    EXPECT_TRUE(log.Contains(c.logged)) << testing::PrintToString(log.texts());
    EXPECT_TRUE(bundle->LoadAsset("it", registry).IsNull());
  }
}

// A file written before atlases and fonts existed reads as it always did, and
// a kind from a newer file than this one knows is refused, not misread.
TEST_F(BundleAssetsTest, OldFilesReadAsBeforeAndUnknownKindsAreRefused) {
  // The lengths 9 and 13 are explicit because the literals contain zero bytes, where a conversion
  // from a plain C string would stop.
  const std::string old = std::string("PVAB\x01\x01\x00\x00\x00", 9) + std::string("\x01\x04\x00note\x02\x00\x00\x00hi", 13);
  std::string error;
  const auto file = BundleFile::Parse(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(old.data()), old.size()), error);
  ASSERT_TRUE(file) << error;
  ASSERT_EQ(file->entries.size(), 1u);
  EXPECT_EQ(file->entries[0].kind, AssetKind::Text);
  EXPECT_EQ(file->entries[0].bytes, "hi");
  std::string newer = old;
  // Index 9 is the first byte after the nine of the header, the kind of the first entry. The other
  // bytes stay valid, so only the kind can cause the refusal.
  newer[9] = '\x08';
  EXPECT_FALSE(BundleFile::Parse(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(newer.data()), newer.size()), error));
  EXPECT_EQ(error, "bad asset kind in entry 0");
}

}  // namespace
}  // namespace platform
