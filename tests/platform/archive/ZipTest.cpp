#include "platform/archive/Zip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <thread>

#include "ArchiveFiles.h"
#include "support/LogCapture.h"

namespace platform {
namespace {

using namespace archive_test;

bool HasTemporary(const fs::path& root) {
  for (const auto& [name, content] : Tree(root)) {
    if (name.find(".tmp") != std::string::npos) return true;
  }
  return false;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ZipTest : public ScratchTest {
 protected:
  // A tree with nested and empty folders, binary and text files, a large file
  // and a name outside ASCII.
  fs::path MakeTree(const std::string& name) {
    const fs::path root = dir_ / name;
    support::WriteFile(root / "top.txt", "top\n");
    support::WriteFile(root / "a/b/c.txt", "deep text\n");
    support::WriteFile(root / "a/d.bin", std::string("\0\x01\xff\xfe binary", 11));
    support::WriteFile(root / "a/zero.txt", "");
    support::WriteFile(root / "big.bin", Mixed(5 << 20, 7));
    support::WriteFile(root / "\xe5\x90\x8d\xe5\x89\x8d.txt", "utf-8 name");
    fs::create_directories(root / "empty");
    fs::create_directories(root / "a/empty-inside");
    return root;
  }

  support::LogCapture log_{LogLevel::Debug};
};

TEST_F(ZipTest, UnpacksZipCommandArchiveInArchiveOrderWithProgress) {
  const fs::path source = MakeTree("source");
  const fs::path archive = dir_ / "tool.zip";
  ASSERT_EQ(Shell("cd " + Quote(source) + " && zip -qr " + Quote(archive) + " .").code, 0);
  const Command listing = Shell("unzip -Z1 " + Quote(archive));
  ASSERT_EQ(listing.code, 0);

  std::vector<std::string> names;
  std::vector<std::uint64_t> positions;
  std::uint64_t lastTotal = 0;
  UnzipOptions options;
  options.progress = [&](std::string_view entry, std::uint64_t position, std::uint64_t total) {
    if (names.empty() || names.back() != entry) names.emplace_back(entry);
    positions.push_back(position);
    lastTotal = total;
  };
  // No trailing "/" on the folder: the entries still land inside it.
  const ZipResult result = Zip::Unpack(archive, dir_ / "out", options);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(Tree(dir_ / "out"), Tree(source));
  EXPECT_TRUE(result.refused.empty());
  EXPECT_EQ(result.files, 6u);

  // Every entry reported once, in archive order, then a final report at the end.
  std::vector<std::string> expected = Lines(listing.out);
  expected.push_back("");
  EXPECT_EQ(names, expected);
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  EXPECT_EQ(lastTotal, fs::file_size(archive));
  EXPECT_EQ(positions.back(), lastTotal);
  EXPECT_GT(positions.size(), names.size());  // the large file reports as it goes

  // With a trailing "/" the result is the same, and unpacking again replaces
  // every file in place without leaving temporaries.
  support::WriteFile(dir_ / "again/top.txt", "old");
  ASSERT_TRUE(Zip::Unpack(archive, (dir_ / "again").string() + "/").ok);
  ASSERT_TRUE(Zip::Unpack(archive, dir_ / "again").ok);
  EXPECT_EQ(Tree(dir_ / "again"), Tree(source));
}

TEST_F(ZipTest, UnpacksPythonArchiveWithFolderEntriesAndImplicitFolders) {
  const fs::path archive = dir_ / "py.zip";
  const Command made = Python(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("dir/", "")
    z.writestr("dir/sub/", "")
    z.writestr("dir/sub/f.txt", "nested " * 100, compress_type=zipfile.ZIP_DEFLATED)
    z.writestr("deep/x/y.txt", "no folder entries above me", compress_type=zipfile.ZIP_STORED)
    z.writestr("./dot/./z.txt", "dot parts")
    z.writestr("\u540d\u524d/\u30d5\u30a1\u30a4\u30eb.txt", "unicode")
    z.writestr("only-empty/", "")
)",
                          {archive.string()});
  ASSERT_EQ(made.code, 0) << made.err;

  // On a worker thread, as the resource pipeline runs it.
  ZipResult result;
  std::thread worker([&] { result = Zip::Unpack(archive, dir_ / "out"); });
  worker.join();
  ASSERT_TRUE(result.ok) << result.error;
  const std::map<std::string, std::string> expected = {
      {"dir", "<folder>"},
      {"dir/sub", "<folder>"},
      {"dir/sub/f.txt", [] {
         std::string s;
         for (int i = 0; i < 100; ++i) s += "nested ";
         return Digest(s);
       }()},
      {"deep", "<folder>"},
      {"deep/x", "<folder>"},
      {"deep/x/y.txt", "no folder entries above me"},
      {"dot", "<folder>"},
      {"dot/z.txt", "dot parts"},
      {"\xe5\x90\x8d\xe5\x89\x8d", "<folder>"},
      {"\xe5\x90\x8d\xe5\x89\x8d/\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab.txt", "unicode"},
      {"only-empty", "<folder>"},
  };
  EXPECT_EQ(Tree(dir_ / "out"), expected);
  EXPECT_EQ(result.files, 4u);
}

TEST_F(ZipTest, RefusesUnsafeEntriesAndWritesNothingOutsideTheFolder) {
  const std::string unique = "abs-" + std::to_string(::getpid());
  const fs::path crafted = dir_ / "crafted.zip";
  const Command made = Python(R"(
import sys, zipfile
def link(name, target):
    info = zipfile.ZipInfo(name)
    info.create_system = 3
    info.external_attr = (0o120777 << 16)
    return info, target
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("../x", "climb")
    z.writestr("/" + sys.argv[2], "rooted")
    z.writestr("..\\y", "climb with a backslash")
    z.writestr("a\\..\\..\\w", "climb with backslashes")
    z.writestr("a/../../z", "climb through a folder")
    z.writestr("a/b/../c", "a dot-dot part that stays inside")
    z.writestr("\\rooted", "backslash root")
    z.writestr("C:/drive", "drive letter")
    z.writestr(*link("link", "../outside"))
    z.writestr("good.txt", "good")
)",
                          {crafted.string(), unique});
  ASSERT_EQ(made.code, 0) << made.err;

  // A real link packed by the zip command with -y, beside a plain file.
  const fs::path linkTree = dir_ / "links";
  support::WriteFile(linkTree / "plain.txt", "plain");
  fs::create_symlink("/etc/passwd", linkTree / "passwd");
  const fs::path linked = dir_ / "linked.zip";
  ASSERT_EQ(Shell("cd " + Quote(linkTree) + " && zip -qry " + Quote(linked) + " plain.txt passwd").code, 0);

  const fs::path work = dir_ / "work";
  const fs::path out = work / "out";
  fs::create_directories(out);
  const auto before = Tree(dir_);

  const ZipResult first = Zip::Unpack(crafted, out);
  ASSERT_TRUE(first.ok) << first.error;
  // libarchive turns "\\" into "/" for archives made by a non-Unix tool, so
  // both forms are compared with "/".
  auto slashes = [](std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
  };
  std::set<std::string> refused;
  for (const std::string& name : first.refused) refused.insert(slashes(name));
  std::set<std::string> expected;
  for (const char* name : {"../x", "..\\y", "a\\..\\..\\w", "a/../../z", "a/b/../c", "\\rooted", "C:/drive", "link"}) {
    expected.insert(slashes(name));
  }
  expected.insert("/" + unique);
  EXPECT_EQ(refused, expected);
  for (const std::string& name : first.refused) EXPECT_TRUE(log_.Contains("\"" + name + "\"")) << name;
  EXPECT_FALSE(fs::exists("/" + unique));

  const ZipResult second = Zip::Unpack(linked, out);
  ASSERT_TRUE(second.ok) << second.error;
  EXPECT_EQ(second.refused, std::vector<std::string>{"passwd"});

  // Only the safe files appeared, and only inside the target folder.
  auto after = Tree(dir_);
  EXPECT_EQ(after.erase("work/out/good.txt"), 1u);
  EXPECT_EQ(after.erase("work/out/plain.txt"), 1u);
  EXPECT_EQ(after, before);
}

TEST_F(ZipTest, NeverWritesThroughLinksAlreadyInTheFolder) {
  const fs::path outside = dir_ / "outside";
  support::WriteFile(outside / "victim.txt", "victim");
  const fs::path out = dir_ / "out";
  fs::create_directories(out);
  fs::create_directory_symlink(outside, out / "escape");
  fs::create_symlink(outside / "victim.txt", out / "file.txt");

  const fs::path archive = dir_ / "through.zip";
  ASSERT_EQ(Python(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("escape/evil.txt", "evil")
    z.writestr("escape/", "")
    z.writestr("file.txt", "new")
)",
                   {archive.string()})
                .code,
            0);
  const ZipResult result = Zip::Unpack(archive, out);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.refused, (std::vector<std::string>{"escape/evil.txt", "escape/"}));
  EXPECT_EQ(Tree(outside), (std::map<std::string, std::string>{{"victim.txt", "victim"}}));
  // The link at file.txt is replaced by the file; its old target is untouched.
  EXPECT_FALSE(fs::is_symlink(out / "file.txt"));
  EXPECT_EQ(support::ReadFile(out / "file.txt"), "new");
}

TEST_F(ZipTest, DamagedArchivesFailWithALoggedErrorAndKeepGoodFiles) {
  // Python makes a good archive and damaged copies of it.
  const Command made = Python(R"(
import sys, zipfile, os, random
folder = sys.argv[1]
random.seed(3)
big = bytes(random.getrandbits(8) for _ in range(200000)) + b"text " * 100000
good = os.path.join(folder, "good.zip")
with zipfile.ZipFile(good, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("first.txt", "first")
    z.writestr("big.bin", big)
data = open(good, "rb").read()
with zipfile.ZipFile(good) as z:
    info = z.getinfo("big.bin")
start = info.header_offset + 30 + len("big.bin") + len(info.extra)
open(os.path.join(folder, "truncated.zip"), "wb").write(data[:len(data) // 2])
mid = bytearray(data)
for i in range(start + 150000, start + 150064):
    mid[i] ^= 0x5a
open(os.path.join(folder, "corrupt.zip"), "wb").write(bytes(mid))
# The stored CRC no longer matches the (intact) data.
crc = bytearray(data)
crc[info.header_offset + 14] ^= 0xff
cd = data.rfind(b"PK\x01\x02")
crc[cd + 16] ^= 0xff
open(os.path.join(folder, "crc.zip"), "wb").write(bytes(crc))
open(os.path.join(folder, "noise.zip"), "wb").write(bytes(random.getrandbits(8) for _ in range(5000)))
open(os.path.join(folder, "empty.zip"), "wb").write(b"")
)",
                          {dir_.string()});
  ASSERT_EQ(made.code, 0) << made.err;
  ASSERT_TRUE(Zip::Unpack(dir_ / "good.zip", dir_ / "check").ok);

  for (const char* name : {"truncated.zip", "corrupt.zip", "crc.zip", "noise.zip", "empty.zip", "missing.zip"}) {
    SCOPED_TRACE(name);
    log_.Clear();
    const fs::path out = dir_ / (std::string("out-") + name);
    support::WriteFile(out / "big.bin", "good");
    const ZipResult result = Zip::Unpack(dir_ / name, out);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_TRUE(log_.Contains(result.error));
    EXPECT_EQ(support::ReadFile(out / "big.bin"), "good");
    EXPECT_FALSE(HasTemporary(out));
  }
  // Said in terms of the file, not the library's "Unrecognized archive format".
  const std::vector<std::pair<std::string, std::string>> said = {
      {"truncated.zip", "the archive is truncated or damaged"},
      {"empty.zip", "the archive is empty"},
      {"noise.zip", "not a zip archive"}};
  for (const auto& [name, text] : said) {
    EXPECT_NE(Zip::Unpack(dir_ / name, dir_ / "said").error.find(text), std::string::npos) << name;
  }
}

TEST_F(ZipTest, InflatedSizesAreBoundedByTheHeaderAndTheCap) {
  const Command made = Python(R"(
import sys, zipfile, os, struct
folder = sys.argv[1]
payload = b"x" * 100000
with zipfile.ZipFile(os.path.join(folder, "big.zip"), "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("small.txt", "small")
    z.writestr("big.txt", payload)
# The same archive whose headers claim big.txt holds 1000 bytes.
path = os.path.join(folder, "lie.zip")
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("big.txt", payload)
data = bytearray(open(path, "rb").read())
struct.pack_into("<I", data, 22, 1000)
cd = data.rfind(b"PK\x01\x02")
struct.pack_into("<I", data, cd + 24, 1000)
open(path, "wb").write(bytes(data))
)",
                          {dir_.string()});
  ASSERT_EQ(made.code, 0) << made.err;

  const ZipResult lie = Zip::Unpack(dir_ / "lie.zip", dir_ / "lie");
  EXPECT_FALSE(lie.ok);
  EXPECT_FALSE(fs::exists(dir_ / "lie/big.txt"));
  EXPECT_FALSE(HasTemporary(dir_ / "lie"));

  UnzipOptions capped;
  capped.maxTotalBytes = 64 * 1024;
  const ZipResult result = Zip::Unpack(dir_ / "big.zip", dir_ / "capped", capped);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("limit of 65536"), std::string::npos) << result.error;
  EXPECT_EQ(support::ReadFile(dir_ / "capped/small.txt"), "small");
  EXPECT_FALSE(fs::exists(dir_ / "capped/big.txt"));
}

TEST_F(ZipTest, PackedArchivesPassUnzipTestAndRoundTrip) {
  const fs::path source = MakeTree("source");
  const fs::path archive = dir_ / "packed.zip";
  const ZipResult packed = Zip::Pack(archive, source);
  ASSERT_TRUE(packed.ok) << packed.error;
  EXPECT_EQ(packed.files, 6u);
  EXPECT_EQ(packed.folders, 4u);

  const Command test = Shell("unzip -tq " + Quote(archive));
  EXPECT_EQ(test.code, 0) << test.out << test.err;
  // Names as a reader in any locale gets them: Python decodes each by the
  // entry's UTF-8 flag, which a name outside ASCII must carry. (unzip's own
  // listing depends on the locale of the unzip process: in the "C" locale it
  // shows such names as "#U" escapes.)
  const Command listed = Python(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for info in z.infolist():
        mark = b"" if info.filename.isascii() else b" utf-8" if info.flag_bits & 0x800 else b" unflagged"
        sys.stdout.buffer.write(info.filename.encode("utf-8") + mark + b"\n")
)",
                                {archive.string()});
  ASSERT_EQ(listed.code, 0) << listed.err;
  const std::vector<std::string> expected = {
      "a/", "a/b/", "a/b/c.txt", "a/d.bin", "a/empty-inside/", "a/zero.txt", "big.bin", "empty/", "top.txt",
      "\xe5\x90\x8d\xe5\x89\x8d.txt utf-8"};
  EXPECT_EQ(Lines(listed.out), expected);

  // Python's reader sees the same bytes, and so does our own unpack.
  const Command python = Python(R"(
import sys, zipfile, hashlib
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    print(hashlib.md5(z.read("big.bin")).hexdigest(), z.read("\u540d\u524d.txt").decode())
)",
                            {archive.string()});
  EXPECT_EQ(python.code, 0) << python.err;
  const Command md5 = Shell("md5sum " + Quote(source / "big.bin"));
  EXPECT_EQ(python.out, md5.out.substr(0, 32) + " utf-8 name\n");
  ASSERT_TRUE(Zip::Unpack(archive, dir_ / "back").ok);
  EXPECT_EQ(Tree(dir_ / "back"), Tree(source));
}

TEST_F(ZipTest, PackingListsSkipsItselfAndKeepsTheOldArchiveOnFailure) {
  const fs::path source = MakeTree("source");

  // An archive written into the folder it packs is not packed into itself,
  // also when it replaces an earlier one.
  const fs::path inside = source / "self.zip";
  ASSERT_TRUE(Zip::Pack(inside, source).ok);
  ASSERT_TRUE(Zip::Pack(inside, source).ok);
  const std::vector<std::string> names = Lines(Shell("unzip -Z1 " + Quote(inside)).out);
  EXPECT_EQ(std::count(names.begin(), names.end(), "self.zip"), 0);
  EXPECT_EQ(names.size(), 10u);

  const fs::path listed = dir_ / "listed.zip";
  const ZipResult result = Zip::Pack(listed, source, {"a/b/c.txt", "empty/", "a/b/c.txt"});
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(Shell("unzip -tq " + Quote(listed)).code, 0);
  EXPECT_EQ(Lines(Shell("unzip -Z1 " + Quote(listed)).out),
            (std::vector<std::string>{"a/", "a/b/", "a/b/c.txt", "empty/"}));

  // Failures leave the earlier archive as it was.
  const std::string before = support::ReadFile(listed);
  for (const std::vector<fs::path>& paths :
       {std::vector<fs::path>{"../source/top.txt"}, {"/etc/passwd"}, {"missing.txt"}}) {
    const ZipResult refused = Zip::Pack(listed, source, paths);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(log_.Contains(refused.error));
  }
  EXPECT_FALSE(Zip::Pack(listed, dir_ / "no-such-folder").ok);
  EXPECT_EQ(support::ReadFile(listed), before);
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace platform
