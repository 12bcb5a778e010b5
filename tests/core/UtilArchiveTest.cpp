// Util's archive and compression members against the zip and unzip commands
// and Python's zipfile, gzip and zlib.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Util.h"
#include "platform/archive/ArchiveFiles.h"
#include "platform/archive/Base64.h"
#include "support/LogCapture.h"

namespace {

using namespace archive_test;

platform::ByteVector BytesOf(const std::string& text) { return platform::ByteVector(text.begin(), text.end()); }

class UtilArchiveTest : public ScratchTest {
 protected:
  fs::path MakeTree(const std::string& name) {
    const fs::path root = dir_ / name;
    support::WriteFile(root / "top.txt", "top\n");
    support::WriteFile(root / "a/b/c.txt", "deep text\n");
    support::WriteFile(root / "a/data.bin", Mixed(300000, 5));
    support::WriteFile(root / "\xe5\x90\x8d.txt", "utf-8 name");
    fs::create_directories(root / "empty");
    return root;
  }
  // Runs a Python program that must succeed; its standard output.
  std::string PythonOut(const std::string& code, const std::vector<std::string>& args) {
    const Command run = Python(code, args);
    EXPECT_EQ(run.code, 0) << run.err;
    return run.out;
  }

  support::LogCapture log_;
};

TEST_F(UtilArchiveTest, UnpacksArchivesOfTheZipCommandAndOfPython) {
  const fs::path source = MakeTree("source");
  const fs::path tool = dir_ / "tool.zip";
  ASSERT_EQ(Shell("cd " + Quote(source) + " && zip -qr " + Quote(tool) + " .").code, 0);
  EXPECT_TRUE(Util::UnpackFiles(tool.string(), (dir_ / "from-tool").string() + "/"));
  EXPECT_EQ(Tree(dir_ / "from-tool"), Tree(source));

  const fs::path python = dir_ / "python.zip";
  PythonOut(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("folder/", "")
    z.writestr("folder/inner/file.txt", "implicit folders")
    z.writestr("stored.txt", "kept as is", compress_type=zipfile.ZIP_STORED)
)",
            {python.string()});
  const fs::path out = dir_ / "from-python";
  EXPECT_TRUE(Util::UnpackFiles(python.string(), out.string() + "/"));
  EXPECT_EQ(Tree(out), (std::map<std::string, std::string>{{"folder", "<folder>"},
                                                           {"folder/inner", "<folder>"},
                                                           {"folder/inner/file.txt", "implicit folders"},
                                                           {"stored.txt", "kept as is"}}));
}

TEST_F(UtilArchiveTest, ADirWithoutTheTrailingSlashGetsItsFilesBesideIt) {
  const fs::path archive = dir_ / "a.zip";
  PythonOut(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("x.txt", "x")
    z.writestr("sub/y.txt", "y")
)",
            {archive.string()});
  EXPECT_TRUE(Util::UnpackFiles(archive.string(), (dir_ / "out").string()));
  EXPECT_TRUE(fs::is_directory(dir_ / "out")) << "the named folder is still made";
  EXPECT_EQ(support::ReadFile(dir_ / "outx.txt"), "x") << "names are joined as they stand";
  EXPECT_EQ(support::ReadFile(dir_ / "outsub/y.txt"), "y");
  EXPECT_FALSE(fs::exists(dir_ / "out/x.txt"));
}

TEST_F(UtilArchiveTest, EntriesThatWouldLandOutsideTheFolderAreRefused) {
  const fs::path archive = dir_ / "crafted.zip";
  const std::string rooted = "rooted-" + std::to_string(::getpid());
  PythonOut(R"(
import sys, zipfile
link = zipfile.ZipInfo("link")
link.create_system = 3
link.external_attr = 0o120777 << 16
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("../climb.txt", "climb")
    z.writestr("/" + sys.argv[2], "rooted")
    z.writestr("a\\..\\..\\back.txt", "climb with backslashes")
    z.writestr("a/../../through.txt", "climb through a folder")
    z.writestr(link, "../outside")
    z.writestr("good.txt", "good")
)",
            {archive.string(), rooted});
  const fs::path out = dir_ / "work/out";
  const auto before = Tree(dir_);
  EXPECT_TRUE(Util::UnpackFiles(archive.string(), out.string() + "/"));
  auto after = Tree(dir_);
  EXPECT_EQ(after.erase("work"), before.count("work") ? 0u : 1u);
  EXPECT_EQ(after.erase("work/out"), 1u);
  EXPECT_EQ(after.erase("work/out/good.txt"), 1u);
  EXPECT_EQ(after, before);  // nothing else, anywhere under the scratch folder
  EXPECT_FALSE(fs::exists("/" + rooted));
  EXPECT_TRUE(log_.Contains("../climb.txt"));
}

TEST_F(UtilArchiveTest, ADamagedArchiveFailsWithALoggedErrorAndKeepsTheGoodFile) {
  const fs::path good = dir_ / "good.zip";
  PythonOut(R"(
import sys, zipfile, random
random.seed(9)
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("first.txt", "first")
    z.writestr("big.bin", bytes(random.getrandbits(8) for _ in range(200000)))
data = open(sys.argv[1], "rb").read()
open(sys.argv[2], "wb").write(data[: len(data) // 2])
info = zipfile.ZipFile(sys.argv[1]).getinfo("big.bin")
start = info.header_offset + 30 + len("big.bin") + len(info.extra)
damaged = bytearray(data)
for i in range(start + 100000, start + 100064):
    damaged[i] ^= 0x5a
open(sys.argv[3], "wb").write(bytes(damaged))
)",
            {good.string(), (dir_ / "truncated.zip").string(), (dir_ / "corrupt.zip").string()});
  for (const char* name : {"truncated.zip", "corrupt.zip"}) {
    SCOPED_TRACE(name);
    log_.Clear();
    const fs::path out = dir_ / (std::string("out-") + name);
    support::WriteFile(out / "big.bin", "good");
    EXPECT_THROW(Util::UnpackFiles((dir_ / name).string(), out.string() + "/"), std::runtime_error);
    EXPECT_FALSE(log_.texts().empty());
    EXPECT_EQ(support::ReadFile(out / "big.bin"), "good");
    EXPECT_EQ(Tree(out).size(), std::string(name) == "corrupt.zip" ? 2u : 1u);  // what came before the damage stays
  }
  const fs::path out = dir_ / "out";
  EXPECT_THROW(Util::UnpackFiles((dir_ / "missing.zip").string(), out.string() + "/"), std::runtime_error);
}

TEST_F(UtilArchiveTest, PackFilesMakesArchivesThatUnzipAcceptsAndThatRoundTrip) {
  const fs::path source = MakeTree("source");
  const fs::path archive = dir_ / "packed.zip";
  Util::PackFiles(archive.string(), source.string());
  const Command test = Shell("unzip -t " + Quote(archive));
  EXPECT_EQ(test.code, 0) << test.out << test.err;
  const std::string names = PythonOut(R"(
import sys, zipfile
print("\n".join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))
)",
                                      {archive.string()});
  EXPECT_NE(names.find("empty/\n"), std::string::npos) << names;
  EXPECT_NE(names.find("a/b/c.txt\n"), std::string::npos) << names;

  EXPECT_TRUE(Util::UnpackFiles(archive.string(), (dir_ / "back").string() + "/"));
  EXPECT_EQ(Tree(dir_ / "back"), Tree(source));
  EXPECT_THROW(Util::PackFiles((dir_ / "none.zip").string(), (dir_ / "missing").string()), std::runtime_error);
}

TEST_F(UtilArchiveTest, GzipFilesAgreeWithPython) {
  const std::string text = "h\xC3\xA9llo gzip\n" + std::string(50000, 'x');
  support::WriteFile(dir_ / "in.txt", text);
  Util::CompressFile((dir_ / "in.txt").string(), (dir_ / "out.gz").string());
  EXPECT_EQ(PythonOut("import sys, gzip; sys.stdout.buffer.write(gzip.open(sys.argv[1]).read())",
                      {(dir_ / "out.gz").string()}),
            text);

  PythonOut("import sys, gzip; open(sys.argv[2], 'wb').write(gzip.compress(open(sys.argv[1], 'rb').read()))",
            {(dir_ / "in.txt").string(), (dir_ / "python.gz").string()});
  EXPECT_EQ(Util::DecompressFile((dir_ / "python.gz").string()), text);

  // A truncated stream: an error, logged, and no text.
  const std::string gz = support::ReadFile(dir_ / "python.gz");
  support::WriteFile(dir_ / "cut.gz", gz.substr(0, gz.size() - 10));
  EXPECT_THROW(Util::DecompressFile((dir_ / "cut.gz").string()), std::runtime_error);
  EXPECT_TRUE(log_.Contains("cut.gz"));

  // A failed compression leaves an earlier output as it was.
  support::WriteFile(dir_ / "keep.gz", "earlier");
  EXPECT_THROW(Util::CompressFile((dir_ / "missing.txt").string(), (dir_ / "keep.gz").string()), std::runtime_error);
  EXPECT_EQ(support::ReadFile(dir_ / "keep.gz"), "earlier");
}

TEST_F(UtilArchiveTest, CompressGivesBase64GzipAndDecompressTakesZlib) {
  const std::string text = "h\xC3\xA9llo, compress me " + std::string(1000, 'z');
  const std::string packed = Util::Compress(text);
  EXPECT_EQ(
      PythonOut("import sys, gzip, base64; sys.stdout.buffer.write(gzip.decompress(base64.b64decode(sys.argv[1])))",
                {packed}),
      text);

  const std::string zlib =
      PythonOut("import sys, zlib; sys.stdout.buffer.write(zlib.compress(sys.argv[1].encode('utf-8')))", {text});
  EXPECT_EQ(Util::Decompress(BytesOf(zlib)), text);

  // Not inverses: a gzip stream is not zlib format.
  const platform::ByteVector gzip = BytesOf(platform::Base64::Decode(packed).value_or(""));
  ASSERT_FALSE(gzip.empty());
  EXPECT_THROW(Util::Decompress(gzip), std::runtime_error);
  EXPECT_THROW(Util::Decompress(BytesOf(zlib.substr(0, zlib.size() / 2))), std::runtime_error);
  EXPECT_THROW(Util::Decompress({}), std::runtime_error);
  EXPECT_TRUE(log_.Contains("not a good zlib stream"));
}

}  // namespace
