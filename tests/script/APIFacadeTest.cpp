// The facade's components by name, zips, hashes, ciphers, ray casts and
// pointer tests, from host code and from a script.

#include <gtest/gtest.h>
#include <utf8cpp/utf8.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Util.h"
#include "platform/archive/ArchiveFiles.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/GraphicRaycaster.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/HeldTable.h"
#include "script/KX_API.h"
#include "support/Files.h"
#include "support/ScriptFixture.h"

namespace {

namespace fs = std::filesystem;
using platform::ByteVector;
using platform::Value;

// Turns two hex digits into one byte, so "0102" gives {1, 2}. A last unpaired digit is dropped,
// and a pair that does not start like a number makes std::stoi throw.
ByteVector Hex(std::string_view hex) {
  ByteVector bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

// Gives the UTF-16 code units of UTF-8 text, the units in which the text cipher works. A character
// above U+FFFF becomes two units, and malformed UTF-8 makes the conversion throw.
std::u16string Units(const std::string& text) {
  std::u16string units;
  utf8::utf8to16(text.begin(), text.end(), std::back_inserter(units));
  return units;
}

class APIFacadeTest : public scripttest::ScriptFixture {};

// RFC 6229: the key stream (RC4 of zero bytes) at a few offsets, for three keys.
TEST_F(APIFacadeTest, TheByteFormIsStandardRc4AsThePublishedVectorsHaveIt) {
  struct Vector {
    const char* key;
    std::size_t offset;
    const char* stream;
  };
  const Vector vectors[] = {
      {"0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8"},
      {"0102030405", 16, "6982944f18fc82d589c403a47a0d0919"},
      {"0102030405", 240, "28cb1132c96ce286421dcaadb8b69eae"},
      {"0102030405", 4096, "ff25b58995996707e51fbdf08b34d875"},
      {"0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
      {"0102030405060708090a0b0c0d0e0f10", 16, "5248c4959014126a6e8a84f11d1a9e1c"},
      {"833222772a", 0, "80ad97bdc973df8a2e879e92a497efda"},
      {"833222772a", 16, "20f060c2f2e5126501d3d4fea10d5fc0"},
  };
  for (const Vector& v : vectors) {
    const ByteVector keyBytes = Hex(v.key);
    // The key is passed as raw bytes in a string, not as its hex text. Building it from iterators
    // keeps the full length whatever the byte values are.
    const std::string pass(keyBytes.begin(), keyBytes.end());
    // 4112 is the largest offset in the table, 4096, plus the 16 bytes compared there. A vector
    // with a higher offset needs a longer buffer, or the slice below runs past its end.
    const std::optional<ByteVector> stream = API::RC4(ByteVector(4112, 0), pass);
    ASSERT_TRUE(stream);
    EXPECT_EQ(ByteVector(stream->begin() + static_cast<std::ptrdiff_t>(v.offset),
                         stream->begin() + static_cast<std::ptrdiff_t>(v.offset + 16)),
              Hex(v.stream))
        << v.key << " at " << v.offset;
  }
  const ByteVector plain = {'P', 'l', 'a', 'i', 'n', 't', 'e', 'x', 't'};
  EXPECT_EQ(API::RC4(plain, std::string("Key")), Hex("bbf316e8d940af0ad3"));
  // The cipher XORs the data with a key stream that depends only on the key, so applying it twice
  // gives the input back.
  EXPECT_EQ(API::RC4(*API::RC4(plain, std::string("Key")), std::string("Key")), plain);
  // A missing input or a missing key gives no result, whereas a key that is present but has no
  // bytes is an error. The text form below differs: there a missing text or key throws as well.
  EXPECT_FALSE(API::RC4(std::optional<ByteVector>(), std::string("k")));
  EXPECT_FALSE(API::RC4(plain, std::optional<std::string>()));
  EXPECT_THROW(API::RC4(plain, std::string()), std::invalid_argument);
}

// The text form keeps j from the key schedule and starts i at 0, over
// 16-bit code units: not standard RC4, so its own examples check it.
TEST_F(APIFacadeTest, TheTextFormIsItsOwnInverseAndTouchesOnlyTheLowByteOfEachUnit) {
  const std::string plain = "Plaintext";
  const std::string cipher = API::RC4(plain, std::string("Key"));
  // The expected units are XOR results: 'P' is 0x50 and comes out as 0xaf, so the first key stream
  // byte is 0xff. Standard RC4 has 0xeb there, which gives the 0xbb ruled out on the next line.
  EXPECT_EQ(Units(cipher), (std::u16string{0xaf, 0x1e, 0x23, 0x29, 0x9c, 0x70, 0x7d, 0xe8, 0xe4}));
  EXPECT_NE(Units(cipher)[0], 0xbb) << "standard RC4 would give bb f3 16 ...";
  EXPECT_EQ(API::RC4(cipher, std::string("Key")), plain);

  const std::string wide = "\xE4\xB8\xAD\xE6\x96\x87 ok";  // "中文 ok"
  const std::string key = "\xE5\xAF\x86\xE9\x92\xA5";       // "密钥"
  // Only the low bytes change: U+4E2D becomes 0x4e39 (0x2d ^ 0x14 = 0x39) and U+6587 becomes
  // 0x654d (0x87 ^ 0xca = 0x4d), with 0x4e and 0x65 kept. The space, 'o' and 'k' have a high byte
  // of zero and stay below 0x100.
  EXPECT_EQ(Units(API::RC4(wide, key)), (std::u16string{0x4e39, 0x654d, 0x6e, 0x20, 0x43}));
  // The dice character is a surrogate pair, D83C DFB2. Since the high bytes D8 and DF are kept,
  // the result is still a valid pair and can be written as UTF-8 again. The 600 letters go past
  // the 256 entries of the cipher state, so its index has to wrap around.
  for (const std::string& text : {wide, std::string("\xF0\x9F\x8E\xB2 dice"), std::string(600, 'a')}) {
    const std::string once = API::RC4(text, key);
    EXPECT_EQ(Units(once).size(), Units(text).size());
    EXPECT_EQ(API::RC4(once, key), text);
  }
  // A text without characters is valid and comes back as it is; only a missing one throws.
  EXPECT_EQ(API::RC4(std::string(), key), "");
  EXPECT_THROW(API::RC4(std::optional<std::string>(), key), std::invalid_argument);
  EXPECT_THROW(API::RC4(plain, std::string()), std::invalid_argument);
  EXPECT_THROW(API::RC4(plain, std::optional<std::string>()), std::invalid_argument);
  // The byte 0xFF cannot occur in UTF-8, so this text has no code units to encipher.
  EXPECT_THROW(API::RC4(std::string("\xFF"), key), std::invalid_argument);
}

TEST_F(APIFacadeTest, HashesOfTextsAndFiles) {
  EXPECT_EQ(API::HashToMD5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(API::MD5(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(API::MD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // The two functions must agree on any text they are given here, including one with a two-byte
  // UTF-8 character.
  for (const char* text : {"abc", "h\xC3\xA9llo", "0"}) EXPECT_EQ(API::MD5(text), API::HashToMD5Hex(text));

  support::WriteFile(data() / "f.bin", "abc");
  EXPECT_EQ(API::MD5File((data() / "f.bin").string()), "900150983cd24fb0d6963f7d28e17f72");
  // The running program cannot be opened for writing, not even by root: it
  // hashes only because the file is opened read-only.
  const fs::path self = fs::read_symlink("/proc/self/exe");
  // The expected hash is taken over the contents read into memory, so the file version is compared
  // with the in-memory one on a file much larger than three bytes.
  EXPECT_EQ(API::MD5File(self.string()), Util::md5(support::ReadFile(self)));
  try {
    API::MD5File((data() / "missing").string());
    ADD_FAILURE() << "a missing file hashes";
  } catch (const std::runtime_error& error) {
    // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
    // rest of the message free. The try block is used instead of EXPECT_THROW because the text
    // matters too.
    EXPECT_EQ(std::string(error.what()).rfind("md5file() fail, error:", 0), 0u) << error.what();
  }
}

TEST_F(APIFacadeTest, UnpackFilesLogsEachEntryAndRefusesEntriesThatEscape) {
  const fs::path archive = data() / "a.zip";
  // The archive is made with Python because its zipfile module stores the name "../climb.txt" as
  // given. The entry "a/" is a folder, and the escaping entry sits before c.txt to show that
  // unpacking carries on after it.
  const archive_test::Command made = archive_test::Python(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("a/", "")
    z.writestr("a/b.txt", "b")
    z.writestr("../climb.txt", "climb")
    z.writestr("c.txt", "c")
)",
                                                          {archive.string()});
  ASSERT_EQ(made.code, 0) << made.err;
  // The closing slash matters: the log lines expected below are this text directly followed by the
  // entry's name.
  const std::string dir = (data() / "x").string() + "/";
  // The Info lines are compared as a complete list, so whatever was logged earlier has to go
  // first.
  log.Clear();
  // A skipped entry does not make the call fail; the result is still true.
  EXPECT_TRUE(API::UnpackFiles(archive.string(), dir));
  EXPECT_TRUE(fs::is_directory(data() / "x" / "a"));
  EXPECT_EQ(support::ReadFile(data() / "x" / "a" / "b.txt"), "b");
  EXPECT_EQ(support::ReadFile(data() / "x" / "c.txt"), "c");
  // Unpacked as named, x/../climb.txt would land here, beside the target folder.
  EXPECT_FALSE(fs::exists(data() / "climb.txt"));
  std::vector<std::string> lines;
  for (const auto& line : log.lines()) {
    if (line.level == platform::LogLevel::Info) lines.push_back(line.text);
  }
  // Each entry first logs the part of its name after the last slash, which for "a/" is nothing. A
  // written file then adds its full path with "----Finish"; the folder and the skipped entry do
  // not. The notice about the skipped entry is missing from this list because it is logged at
  // another level.
  EXPECT_EQ(lines, (std::vector<std::string>{"", "b.txt", dir + "a/b.txt----Finish", "climb.txt", "c.txt",
                                             dir + "c.txt----Finish"}));
  EXPECT_TRUE(log.Contains("skipped the entry"));

  // Packing keeps empty folders; a damaged archive is an error to the caller.
  fs::create_directories(data() / "tree" / "empty");
  support::WriteFile(data() / "tree" / "t.txt", "t");
  API::PackFiles((data() / "tree.zip").string(), (data() / "tree").string());
  EXPECT_TRUE(API::UnpackFiles((data() / "tree.zip").string(), (data() / "copy").string() + "/"));
  EXPECT_TRUE(fs::is_directory(data() / "copy" / "empty"));
  EXPECT_EQ(support::ReadFile(data() / "copy" / "t.txt"), "t");
  // The file starts with the signature of a zip entry, so looking at the first four bytes alone
  // would not reject it.
  support::WriteFile(data() / "bad.zip", "PK\x03\x04 not really");
  EXPECT_THROW(API::UnpackFiles((data() / "bad.zip").string(), (data() / "y").string() + "/"), std::runtime_error);
  EXPECT_THROW(API::PackFiles((data() / "none.zip").string(), (data() / "missing").string()), std::runtime_error);
}

TEST_F(APIFacadeTest, ComponentsByClassNameOnlyForClassesTheRegistryKnows) {
  auto object = platform::GameObject::Create("thing");
  auto box = API::AddComponent(object.get(), "Engine.BoxCollider");
  ASSERT_TRUE(std::dynamic_pointer_cast<platform::BoxCollider>(box));
  EXPECT_TRUE(std::dynamic_pointer_cast<platform::SphereCollider>(API::AddComponent(object.get(), "SphereCollider")))
      << "a platform class also by its short name";
  // A component of the wanted class is already there, so that one is returned and none is added.
  EXPECT_EQ(API::AddMissComponent(object.get(), "Engine.BoxCollider"), box);
  // The sphere is a Collider as well; the box, added first, is the one returned.
  EXPECT_EQ(API::AddMissComponent(object.get(), "Engine.Collider"), box) << "a derived class's component counts";
  // Still two colliders, so neither of the AddMissComponent calls above created another.
  EXPECT_EQ(object->GetComponents<platform::Collider>().size(), 2u);

  for (const char* name : {"NoSuchClass", "Util", ""}) {
    log.Clear();
    EXPECT_EQ(API::AddComponent(object.get(), name), nullptr) << name;
    EXPECT_EQ(API::AddMissComponent(object.get(), name), nullptr) << name;
    // One line for each of the two calls, so a failed lookup is reported once and not repeated on
    // the way out.
    EXPECT_EQ(log.lines().size(), 2u) << name;
    EXPECT_EQ(log.lines()[0].level, platform::LogLevel::Error);
  }
  EXPECT_EQ(API::AddComponent(nullptr, "Engine.BoxCollider"), nullptr);
}

TEST_F(APIFacadeTest, RaysAndPointersThroughTheFacade) {
  auto target = platform::GameObject::Create("target");
  target->transform()->SetPosition({0, 0, 10});
  target->SetLayer(3);
  target->AddComponent<platform::BoxCollider>()->SetSize({2, 2, 2});
  platform::RaycastHit hit;
  const platform::Ray ray{{0, 0, 0}, {0, 0, 1}};
  ASSERT_TRUE(API::Raycast(ray, &hit));
  // The box is 2 deep and centred at z = 10, so its near face, where the ray enters, is at z = 9.
  EXPECT_FLOAT_EQ(hit.distance(), 9);
  // The mask has one bit per layer: 1 << 4 leaves out the target's layer 3. With the right mask, a
  // limit of 5 falls short of the face at 9 and a limit of 10 reaches it. The hit argument may be
  // null when only the answer is wanted.
  EXPECT_FALSE(API::Raycast(ray, &hit, 100, 1 << 4));
  EXPECT_FALSE(API::Raycast(ray, nullptr, 5, 1 << 3));
  EXPECT_TRUE(API::Raycast(ray, nullptr, 10, 1 << 3));

  // 400,300 is the middle of this screen. A 100 by 100 button centred there spans x 350 to 450 and
  // y 250 to 350, so 420,310 is inside while 10,10 and 700,10 are outside.
  platform::Screen::SetResolution(800, 600);
  auto root = platform::GameObject::Create("Canvas");
  auto canvas = root->AddComponent<platform::Canvas>();
  auto button = root->CreateChild("button");
  button->AddComponent<platform::RectTransform>()->SetSizeDelta({100, 100});
  button->AddComponent<platform::Graphic>();
  EXPECT_FALSE(API::IsPointerOverUIObject(canvas.get(), 400, 300)) << "no ray caster on the canvas yet";
  root->AddComponent<platform::GraphicRaycaster>();
  EXPECT_TRUE(API::IsPointerOverUIObject(canvas.get(), 400, 300));
  EXPECT_FALSE(API::IsPointerOverUIObject(canvas.get(), 10, 10));
  EXPECT_FALSE(API::IsPointerOverUIObject(nullptr, 400, 300));
  platform::Input::SetMousePosition({420, 310});
  // Without arguments the position comes from Input and no canvas is named, so the call has to
  // find the canvas itself.
  EXPECT_TRUE(API::IsPointerOverUIObject());
  platform::Input::SetMousePosition({700, 10});
  EXPECT_FALSE(API::IsPointerOverUIObject());
}

TEST_F(APIFacadeTest, AScriptHashesCiphersPacksAddsAComponentAndCastsARay) {
  StartEnv();
  auto object = platform::GameObject::Create("target");
  object->transform()->SetPosition({0, 0, 10});
  API::env()->state().SetGlobal("target", Value(object));
  // The script appends relative names straight to DATA, which relies on this text ending in a
  // slash.
  API::env()->state().SetGlobal("DATA", Value(dataText()));
  support::WriteFile(data() / "tree" / "a" / "b.txt", "abc");
  // The checks written with "and" yield false when their first part fails, so the comparisons
  // below fail too. The byte table holds 0 and 255 to show that both ends of the byte range
  // survive the round trip. The last ray uses the mask -1, all layers, so only its limit of 5 can
  // make it miss the box.
  const platform::LuaResult result = Run(R"(
    local out = {}
    out.md5 = API.HashToMD5Hex("abc") == API.MD5("abc") and API.MD5("abc")
    out.file = API.MD5File(DATA .. "tree/a/b.txt")
    local secret = API.RC4("hello, table", "key")
    out.text = secret ~= "hello, table" and API.RC4(secret, "key")
    local bytes = API.RC4({104, 105, 0, 255}, "key")
    local back = API.RC4(bytes, "key")
    out.bytes = type(bytes) == "table" and #bytes == 4 and table.concat(back, ",")
    API.PackFiles(DATA .. "tree.zip", DATA .. "tree")
    out.unpacked = API.UnpackFiles(DATA .. "tree.zip", DATA .. "copy/")
    local box = API.AddComponent(target, "BoxCollider")
    box.size = {x = 2, y = 2, z = 2}
    out.same = API.AddMissComponent(target, "Engine.BoxCollider") == box
    out.none = API.AddComponent(target, "NoSuchComponent") == nil
    local hit = GetClass("Engine.RaycastHit")()
    local ray = {origin = {x = 0, y = 0, z = 0}, direction = {x = 0, y = 0, z = 1}}
    out.hit = API.Raycast(ray, hit) and hit.collider == box and hit.distance
    out.point = hit.point.z
    out.miss = API.Raycast(ray, hit, 5, -1)
    return out
  )");
  ASSERT_TRUE(result.ok);
  // The script's table is converted to host values first, so that its entries can be read as a
  // dictionary.
  const Value out = platform::HostForm(result.first);
  ASSERT_TRUE(out.IsDict()) << out.ToString();
  const platform::ValueDict& o = *out.AsDict();
  EXPECT_EQ(o.Get("md5").AsText(), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(o.Get("file").AsText(), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(o.Get("text").AsText(), "hello, table");
  EXPECT_EQ(o.Get("bytes").AsText(), "104,105,0,255");
  EXPECT_TRUE(o.Get("unpacked").AsBool());
  EXPECT_EQ(support::ReadFile(data() / "copy" / "a" / "b.txt"), "abc");
  EXPECT_TRUE(o.Get("same").AsBool());
  EXPECT_TRUE(o.Get("none").AsBool());
  // The same geometry as in the host test, but with the box size and the ray given as plain script
  // tables with x, y and z.
  EXPECT_DOUBLE_EQ(o.Get("hit").AsDouble(), 9);
  EXPECT_DOUBLE_EQ(o.Get("point").AsDouble(), 9);
  // The true handed to AsBool keeps an absent entry from passing as false.
  EXPECT_FALSE(o.Get("miss").AsBool(true));

  // Script errors for what the facade refuses.
  for (const char* code : {"API.RC4(nil, 'k')", "API.RC4('t', '')", "API.RC4({300}, 'k')", "API.MD5File(DATA .. 'nope')",
                           "API.Raycast({}, nil)"}) {
    // A refusal must come back as a failed script result, not as a C++ exception that leaves
    // DoString. 300 is refused because it does not fit in a byte.
    EXPECT_FALSE(API::env()->state().DoString(code, "=test").ok) << code;
  }
  // The derived facade's RC4 is the native decipher hook, not the facade's text form.
  EXPECT_FALSE(API::env()->state().DoString("return KX_API.RC4('t', 'k')", "=test").ok);
}

}  // namespace
