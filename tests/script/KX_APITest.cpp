// The resource framework's manifest, MD5 checks, unpacking and file
// operations, on real files in a private data folder.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "support/Eventually.h"
#include "support/ScriptFixture.h"
#include "core/Util.h"
#include "platform/archive/Zip.h"
#include "platform/runtime/ValueJson.h"
#include "platform/storage/Settings.h"
#include "script/KX_API.h"
#include "script/_KX_API.h"

namespace {

namespace fs = std::filesystem;
using platform::Value;
using platform::ValueDict;

// Parent folders are made first, so a test can name a nested path in one call. The stream is a
// temporary that closes at the end of the statement, so the code under test finds the full text on
// disk, and trunc makes a second Write to the same path replace the first.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A file that cannot be opened reads as an empty text, not as an error, so a comparison with ""
// would not tell a missing file from an empty one.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The tests share a manifest cache held in a static member, so the fixture empties it on both
// sides of each test. Work that finishes on another thread is waited for with FramesUntil.
class KX_APITest : public scripttest::ScriptFixture {
 protected:
  KX_APITest() {
    KX_API::configsHt.reset();
    // The asset root is the fixture's data folder, so a relative path such as "lua/a.lua" given to
    // the API names the file that Write(data() / "lua/a.lua") made.
    API::assetRootProvider = API::AssetRootProvider([this] { return std::optional<std::string>(dataText()); });
  }
  ~KX_APITest() override { KX_API::configsHt.reset(); }

  // Callbacks arrive while a frame is stepped, so waiting without stepping would not see them. The
  // condition is tested before the step, so that no further frame runs once it holds, and again
  // after it, so that an answer delivered by this very step counts.
  template <class Done>
  bool FramesUntil(Done done) {
    return support::Eventually([&] {
      if (done()) return true;
      frames.step();
      return done();
    });
  }
  // Builds the record that the manifest keeps for a file. Its "md5" field is the one the checks
  // below name in their third argument.
  static Value Entry(const std::string& md5) {
    ValueDict entry;
    entry.Set("md5", Value(md5));
    return Value(std::move(entry));
  }
};

TEST_F(KX_APITest, TheManifestIsReadOnceMergedAndWrittenSortedWithoutSpaces) {
  Write(package() / "config.txt", R"({"hall":{"x":{"md5":"packaged"}}})");
  // The packaged manifest has a "hall" section too, but its "x" is missing from the expected text:
  // the data folder's copy is used in its place, not merged with it. The space inside "a b" is
  // dropped on reading.
  Write(data() / "config.txt", R"({"hall":{"lua/a.lua":{"md5":"a b","size":"10"}}})");
  Util::AppContentPath();  // the packaged folder is the fixture's
  EXPECT_EQ(KX_API::GetConfigs(), R"({"hall":{"lua/a.lua":{"md5":"ab","size":"10"}}})");

  ValueDict change;
  change.Set("lua/a.lua", Entry("new"));
  change.Set("lua/0.lua", Entry("zero"));
  // The same change goes to a section that exists and to one that does not. In "hall" the merge is
  // field by field, so lua/a.lua takes the new md5 and keeps size 10; "roulettist" starts empty
  // and so has no size. The entry lua/0.lua was set last but is written first.
  KX_API::UpdateConfigs("hall", Value(change));
  KX_API::UpdateConfigs("roulettist", Value(change));
  EXPECT_EQ(Read(data() / "config.txt"),
            R"({"hall":{"lua/0.lua":{"md5":"zero"},"lua/a.lua":{"md5":"new","size":"10"}},)"
            R"("roulettist":{"lua/0.lua":{"md5":"zero"},"lua/a.lua":{"md5":"new"}}})");

  // The cache stands for the process: a rewritten file is not read again.
  Write(data() / "config.txt", "{}");
  // The file now holds an empty object, so "roulettist" can only come from the cache.
  EXPECT_TRUE(KX_API::GetConfigsHt().AsDict()->Has("roulettist"));
}

// The local manifest and the files on disk are both consulted: changed.lua has md5 1 here and 2
// remotely, unknown.lua is on disk without a manifest entry, and missing.lua is not on disk.
TEST_F(KX_APITest, NeedUpdateReportsMissingUnknownAndChangedFilesButNotEqualOnesOrEscapes) {
  Write(data() / "lua/same.lua", "s");
  Write(data() / "lua/changed.lua", "c");
  Write(data() / "lua/unknown.lua", "u");
  Write(data() / "config.txt", R"({"hall":{"lua/same.lua":{"md5":"1"},"lua/changed.lua":{"md5":"1"}}})");
  ValueDict remote;
  // A leading slash is dropped before the lookup, so this key meets the manifest's "lua/same.lua".
  // For the same reason "/lua/missing.lua" is reported below without its slash.
  remote.Set("/lua/same.lua", Entry("1"));
  remote.Set("lua/changed.lua", Entry("2"));
  remote.Set("lua/unknown.lua", Entry("3"));
  remote.Set("/lua/missing.lua", Entry("4"));
  // This path is not on disk either, yet it stays out of the result, so absence alone does not get
  // a file listed.
  remote.Set("ui/x.ab", Entry("5"));
  remote.Set("../outside.lua", Entry("6"));
  auto result = platform::FromJson(KX_API::CheckNeedUpdateFiles(Value(remote), "hall", "md5"));
  ASSERT_TRUE(result && result->IsDict());
  const ValueDict& need = *result->AsDict();
  // Six paths went in. The count of three, with the three names below, shows that same.lua,
  // ui/x.ab and the path outside the folder were left out.
  EXPECT_EQ(need.Size(), 3u);
  EXPECT_TRUE(need.Has("lua/changed.lua"));
  EXPECT_TRUE(need.Has("lua/unknown.lua"));
  EXPECT_TRUE(need.Has("lua/missing.lua"));
  // No work gives an empty JSON object here, whereas CheckFilesMD5 reports a full match with an
  // empty text.
  EXPECT_EQ(KX_API::CheckNeedUpdateFiles(Value(ValueDict()), "hall", "md5"), "{}");
}

TEST_F(KX_APITest, MD5ChecksRunOnAWorkerAndCallBackOnTheMainThread) {
  Write(data() / "lua/a.lua", "hello");
  std::string good = Util::md5("hello");
  ValueDict list;
  list.Set("lua/a.lua", Entry(good));
  // The optional tells "not called back yet" apart from the empty text, which is itself an answer.
  std::optional<std::string> all;
  KX_API::CheckFilesMD5(Value(list), "hall", "md5", KX_API::TextHandler([&](std::string r) { all = r; }));
  ASSERT_TRUE(FramesUntil([&] { return all.has_value(); }));
  EXPECT_EQ(*all, "") << "all matching gives the empty text";

  list.Set("lua/missing.lua", Entry(good));
  list.Set("lua/a.lua", Entry("0"));
  // Without the reset the next wait would end at once on the first check's answer.
  all.reset();
  KX_API::CheckFilesMD5(Value(list), "hall", "md5", KX_API::TextHandler([&](std::string r) { all = r; }));
  ASSERT_TRUE(FramesUntil([&] { return all.has_value(); }));
  auto mismatches = platform::FromJson(*all);
  ASSERT_TRUE(mismatches && mismatches->IsDict());
  EXPECT_EQ(mismatches->AsDict()->Size(), 2u) << "a missing file needs an update: " << *all;

  struct Case {
    std::string path;
    std::string md5;
    bool expected;
  };
  // The digest of "hello" contains letters, so its upper-case form is a different text. The
  // comparison is by exact case, and callers must pass lower-case digests.
  std::string upper = good;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // A file that does not exist and a path outside the data folder are both answered with false
  // through the callback, not with an exception.
  for (const Case& c : {Case{dataText() + "lua/a.lua", good, true}, Case{dataText() + "lua/a.lua", upper, false},
                        Case{dataText() + "lua/none.lua", good, false}, Case{"/etc/passwd", good, false}}) {
    std::optional<bool> answer;
    KX_API::CheckFileMD5(c.path, c.md5, KX_API::FlagHandler([&](bool equal) { answer = equal; }));
    ASSERT_TRUE(FramesUntil([&] { return answer.has_value(); })) << c.path;
    EXPECT_EQ(*answer, c.expected) << c.path << " " << c.md5;
  }
}

TEST_F(KX_APITest, AListCheckSharedOverSeveralJobsReportsEachMismatchOnce) {
  ValueDict list;
  std::string expected;
  for (int i = 0; i < 60; ++i) {
    // Counting from 100 keeps each number at three digits, so the names sort in the order they are
    // made. With plain numbers "f10" would come before "f2" and the expected text would not match
    // the sorted result.
    std::string name = "lua/f" + std::to_string(100 + i) + ".lua";
    Write(data() / name, "file " + std::to_string(i));
    // Indexes 0, 7, 14 and so on up to 56 get a wrong digest, which makes nine mismatches among
    // the 60 files.
    bool wrong = i % 7 == 0;
    list.Set(name, Entry(wrong ? std::string("bad") : Util::md5("file " + std::to_string(i))));
    if (wrong) expected += name + ";";
  }
  // The same list must give the same answer whether one job does it, several share it, or the
  // setting is 0, the value put back at the end.
  for (int workers : {1, 0, 5}) {
    KX_API::md5Workers = workers;
    std::optional<std::string> all;
    KX_API::CheckFilesMD5(Value(list), "hall", "md5", KX_API::TextHandler([&](std::string r) { all = r; }));
    ASSERT_TRUE(FramesUntil([&] { return all.has_value(); }));
    auto changed = platform::FromJson(*all);
    ASSERT_TRUE(changed && changed->IsDict());
    std::string names;
    // Joining the keys in their order makes one comparison catch a lost, surplus or misplaced
    // name.
    for (const auto& [key, value] : *changed->AsDict()) names += key.text() + ";";
    EXPECT_EQ(names, expected) << "workers " << workers;
  }
  // The worker setting is static and would otherwise carry over into later tests.
  KX_API::md5Workers = 0;
}

TEST_F(KX_APITest, UnpackReportsProgressThenDoneOnceOrFailsWithoutDone) {
  Write(scratch.path() / "src/a/b.txt", "bee");
  ASSERT_TRUE(platform::Zip::Pack(scratch.path() / "m.zip", scratch.path() / "src"));
  int progress = 0;
  int done = 0;
  int failed = 0;
  KX_API::UnpackFiles((scratch.path() / "m.zip").string(), dataText() + "mod/",
                      KX_API::OnUnpackProgressDelegate([&](std::string, std::int64_t, std::int64_t) {
                        EXPECT_EQ(done, 0) << "progress comes before done";
                        ++progress;
                      }),
                      KX_API::OnUnpackOkDelegate([&](std::string) { ++done; }));
  ASSERT_TRUE(FramesUntil([&] { return done > 0; }));
  // Further frames give a second done call the chance to arrive before the count is checked.
  frames.steps(3);
  EXPECT_EQ(done, 1);
  EXPECT_GE(progress, 1);
  EXPECT_EQ(Read(data() / "mod/a/b.txt"), "bee");

  // The host's counted form: its last report, made before done, is exact.
  Write(scratch.path() / "src/c.txt", std::string(5000, 'c'));
  ASSERT_TRUE(platform::Zip::Pack(scratch.path() / "m2.zip", scratch.path() / "src"));
  // Starting at -1 keeps a report that never came from looking like a report of zero.
  std::int64_t position = -1;
  std::int64_t length = -1;
  std::uint64_t files = 0;
  // The new archive holds a/b.txt and c.txt, hence two files written. The length is the size of
  // the zip file itself, not of the unpacked content.
  KX_API::UnpackFilesCounted((scratch.path() / "m2.zip").string(), dataText() + "mod2/",
                             [&](std::int64_t at, std::int64_t of, std::uint64_t written) {
                               position = at;
                               length = of;
                               files = written;
                             },
                             KX_API::OnUnpackOkDelegate([&](std::string) { ++done; }), {});
  // The counter still holds 1 from the first unpack, so the wait is for a second call.
  ASSERT_TRUE(FramesUntil([&] { return done > 1; }));
  EXPECT_EQ(files, 2u);
  EXPECT_EQ(length, static_cast<std::int64_t>(fs::file_size(scratch.path() / "m2.zip")));
  EXPECT_GT(position, 0);

  Write(scratch.path() / "bad.zip", "not a zip at all");
  std::string reason;
  // The progress delegate may be left empty. The failure arrives through its own callback with a
  // text that says why, and done stays at 2 from the two good archives.
  KX_API::UnpackFiles((scratch.path() / "bad.zip").string(), dataText() + "bad/", {},
                      KX_API::OnUnpackOkDelegate([&](std::string) { ++done; }),
                      KX_API::OnUnpackFailedDelegate([&](std::string, std::string why) {
                        ++failed;
                        reason = why;
                      }));
  ASSERT_TRUE(FramesUntil([&] { return failed > 0; }));
  EXPECT_EQ(done, 2) << "a failed unpack never calls done";
  EXPECT_FALSE(reason.empty());
}

// UnpackAddFiles deletes each existing target before writing it, so even a
// file that cannot be written over is replaced.
TEST_F(KX_APITest, UnpackAddFilesReplacesExistingFilesByDeletingThem) {
  Write(scratch.path() / "src/a/b.txt", "new");
  ASSERT_TRUE(platform::Zip::Pack(scratch.path() / "m.zip", scratch.path() / "src"));
  Write(data() / "mod/a/b.txt", "old and read-only");
  // On a POSIX system this mode stops an ordinary user from opening the file for writing, but
  // removing it depends on the folder's permissions. That is why deleting first works where
  // overwriting would fail.
  fs::permissions(data() / "mod/a/b.txt", fs::perms::owner_read);
  int done = 0;
  EXPECT_TRUE(KX_API::UnpackAddFiles((scratch.path() / "m.zip").string(), dataText() + "mod/", {},
                                     KX_API::OnUnpackOkDelegate([&](std::string) { ++done; })));
  // The true returned above is not the end of the work; the files are only checked after the done
  // callback.
  ASSERT_TRUE(FramesUntil([&] { return done > 0; }));
  EXPECT_EQ(Read(data() / "mod/a/b.txt"), "new");
}

// The small members the scripts call: the file check under the asset root,
// deleting one saved value, and the clock in 100 ns ticks from the year 1.
TEST_F(KX_APITest, FileCheckSavedValueAndClockFromAScript) {
  StartEnv();
  // An empty file still counts as existing.
  Write(data() / "lua/there.lua", "");
  platform::Settings::Current().SetString("gone", "x");
  platform::Settings::Current().SetString("kept", "y");
  const platform::LuaResult result = Run(R"(
    KX_API.DeleteCache("gone")
    return KX_API.CheckFileExist("lua/there.lua"), KX_API.CheckFileExist("lua/absent.lua"),
           KX_API.CheckFileExist("../outside"), KX_API.getTimeTick()
  )");
  const platform::ValueList values = result.values();
  ASSERT_EQ(values.size(), 4u);
  EXPECT_TRUE(values[0].AsBool());
  EXPECT_FALSE(values[1].AsBool());
  EXPECT_FALSE(values[2].AsBool()) << "nothing outside the asset root is looked at";
  EXPECT_FALSE(platform::Settings::Current().HasKey("gone"));
  EXPECT_TRUE(platform::Settings::Current().HasKey("kept"));

  // Local time: the UTC seconds since 1970 plus the zone's offset, in ticks.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // A second is 10,000,000 ticks of 100 ns, so a zone one hour ahead of UTC adds 36,000,000,000
  // ticks.
  const std::int64_t expected = 621355968000000000LL + (static_cast<std::int64_t>(now) + local.tm_gmtoff) * 10000000LL;
  ASSERT_TRUE(values[3].IsInteger());
  // Tick counts of this size exceed what a double holds exactly, but the rounding is about a
  // hundred ticks, far below the allowed 50,000,000.
  EXPECT_NEAR(static_cast<double>(values[3].AsInt()), static_cast<double>(expected), 5e7) << "within 5 s";
}

TEST_F(KX_APITest, FileOperationsStayInsideTheDataFolder) {
  Write(data() / "keep.txt", "old");
  Write(scratch.path() / "in/keep.txt", "");
  // Writing and then removing the file leaves its folder in place with no keep.txt in it, which is
  // the missing source that MoveFiles is given.
  fs::remove(scratch.path() / "in/keep.txt");
  Write(scratch.path() / "in/new.txt", "n");
  ValueDict keys;
  keys.Set("keep.txt", Value(1));
  keys.Set("sub/new.txt", Value(1));
  Write(scratch.path() / "in/sub/new.txt", "n");
  // Only the keys matter as relative paths: each is looked up under the source folder and lands at
  // the same place under the data folder, with "sub" created on the way.
  EXPECT_TRUE(KX_API::MoveFiles(Value(keys), (scratch.path() / "in").string() + "/"));
  EXPECT_EQ(Read(data() / "keep.txt"), "old") << "a missing source keeps the destination";
  EXPECT_EQ(Read(data() / "sub/new.txt"), "n");

  Write(data() / "spaced.txt", "a b");
  // GetFile strips spaces from what it reads, so it does not return the exact content.
  EXPECT_EQ(KX_API::GetFile("spaced.txt"), "ab");
  EXPECT_TRUE(KX_API::FileExist("spaced.txt"));
  Write(data() / "lua/hall.main.lua", "");
  // This takes a script name, not a path: "hall.main" stands for lua/hall.main.lua, and the dot is
  // not turned into a folder.
  EXPECT_TRUE(KX_API::isFileExist("hall.main"));
  EXPECT_FALSE(KX_API::isFileExist("hall"));

  // The third path begins inside the folder, but its first ".." cancels "a" and the second climbs
  // out, so a test of the first characters alone would miss it.
  for (const char* escape : {"../x", "/etc/passwd", "a/../../x"}) {
    EXPECT_THROW(KX_API::GetFile(escape), std::invalid_argument) << escape;
    EXPECT_THROW(KX_API::SetProtoBytes(escape, {1}), std::invalid_argument) << escape;
    ValueDict bad;
    bad.Set(escape, Value(1));
    EXPECT_THROW(KX_API::DeleteFiles(Value(bad)), std::invalid_argument) << escape;
  }
  EXPECT_THROW(KX_API::DeleteDirctory(scratch.path().string()), std::invalid_argument);

  KX_API::SetProtoBytes("p/x.bytes", {1, 2, 3});
  EXPECT_EQ(KX_API::GetProtoBytes("p/x.bytes"), (platform::ByteVector{1, 2, 3}));
  // The bytes were stored by relative path, while this call takes the full one. It removes the
  // folder together with the file in it.
  EXPECT_TRUE(KX_API::DeleteDirctory(dataText() + "p/"));
  EXPECT_FALSE(fs::exists(data() / "p"));
}

TEST_F(KX_APITest, SurplusFilesGoOnlyFromFoldersThatHoldKeptFiles) {
  for (const char* file : {"lua/hall/a.lua", "lua/hall/old.lua", "lua/hall/old.lua.meta", "lua/hall/sub/x.lua",
                           "lua/stet.lua", "lua/gone.lua", "other/y.lua", "root.txt"}) {
    Write(data() / file, "x");
  }
  Write(scratch.path() / "outside/z.lua", "z");
  StartEnv();
  // The kept names make lua/hall and lua the folders to clean, the latter even though lua/b.lua is
  // not on disk. Only lua/hall/old.lua and lua/gone.lua go: the second argument spares stet.lua,
  // the .meta file is passed over, and lua/hall/sub holds no kept file, so it is not entered.
  Run(R"(KX_API.DeleteSurplusFiles({ hall = { ["lua/hall/a.lua"] = {}, ["/lua/b.lua"] = {} },
                                   evil = { ["../outside/z.lua"] = {} } }, { "lua/stet.lua" }))");
  std::set<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(data())) {
    if (entry.is_regular_file()) left.insert(fs::relative(entry.path(), data()).generic_string());
  }
  EXPECT_EQ(left, (std::set<std::string>{"lua/hall/a.lua", "lua/hall/old.lua.meta", "lua/hall/sub/x.lua",
                                         "lua/stet.lua", "other/y.lua", "root.txt"}));
  EXPECT_TRUE(fs::exists(scratch.path() / "outside/z.lua"));

  // The binary-text decoder leaves the text as it was and stays confined.
  Write(data() / "bits.txt", "x 0100000101000010 y");
  Run("KX_API.ChangeBtyeToString('bits.txt'); KX_API.CleanCache(); KX_API.ClearMemory()");
  EXPECT_EQ(Read(data() / "bits.txt"), "x 0100000101000010 y");
  // The file exists, so the exception comes from where the path leads and not from a failed open.
  EXPECT_THROW(KX_API::ChangeBtyeToString("../outside/z.lua"), std::invalid_argument);
}

}  // namespace
