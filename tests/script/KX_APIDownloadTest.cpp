// Resumable downloads against the local HTTP server: resume, restarts,
// error replies and refusals, with nothing lost or duplicated.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include "support/Eventually.h"
#include "support/ScriptFixture.h"
#include "core/Util.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/WebClient.h"
#include "platform/storage/Settings.h"
#include "script/KX_API.h"
#include "script/KX_LuaGameStarter.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/archive/Zip.h"
#include "support/HttpServer.h"
#include "support/LogCapture.h"
#include "support/Subprocess.h"

namespace {

namespace fs = std::filesystem;
using platform::Value;

// Binary mode keeps every byte as stored. A file that cannot be opened reads as an empty string.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates missing folders and replaces old content. The temporary stream closes at the end of the
// statement, so the bytes are in the file before the test goes on.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// The sample update server as a child process on a free loopback port,
// serving `root` with the given switches.
class SampleServer {
 public:
  SampleServer(const fs::path& root, std::vector<std::string> flags) {
    std::vector<std::string> argv = {PALVRENCO_SAMPLE_SERVER, "--root", root.string()};
    if (std::find(flags.begin(), flags.end(), "--port") == flags.end()) flags.insert(flags.end(), {"--port", "0"});
    argv.insert(argv.end(), flags.begin(), flags.end());
    process_.emplace(argv);
    // If the server never reports, port_ stays empty, which is what ok() tests.
    if (!process_->WaitForError("serving")) return;
    std::string line = process_->err();
    port_ = line.substr(line.find("127.0.0.1:") + 10);
    port_ = port_.substr(0, port_.find('/'));
  }
  // Waiting after the signal means the process is gone when the destructor returns, so a later
  // server can take over its port.
  ~SampleServer() {
    process_->Signal(SIGTERM);
    process_->Wait();
  }
  bool ok() const { return !port_.empty(); }
  const std::string& port() const { return port_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + port_ + path; }

 private:
  // Optional because the arguments are put together in the constructor's body before the process
  // can start.
  std::optional<support::Subprocess> process_;
  std::string port_;
};

class KX_APIDownloadTest : public scripttest::ScriptFixture {
 protected:
  KX_APIDownloadTest() {
    // The i / 26 term shifts the letters by one after each 26 bytes: position 0 is 'a', position
    // 26 is 'b'. Bytes lost, doubled or joined at the wrong offset therefore change the text.
    for (int i = 0; i < 10000; ++i) body += static_cast<char>('a' + (i * 7 + i / 26) % 26);
    server.AddFile("m.zip", body);
  }

  // Runs one download to its end; the flag it reported.
  std::optional<bool> Fetch(const std::string& url, const std::string& save = "mod/m.zip") {
    // Stays empty if the handler never runs, so a download that hangs compares unequal to both
    // true and false. Each round gives the network 5 ms and then steps a frame; 3000 rounds bound
    // the wait at about 15 s plus the frames.
    std::optional<bool> result;
    auto request = KX_API::DownLoad(url, save, {}, KX_API::FlagHandler([&](bool ok) { result = ok; }));
    for (int i = 0; i < 3000 && !result; ++i) {
      platform::WebClient::Current().Wait(std::chrono::milliseconds(5));
      frames.step();
    }
    return result;
  }
  // The partial file is named by the MD5 of the address, not by the save path. Kept bytes are thus
  // found again only under the same URL, port included.
  std::string Temp(const std::string& url) { return dataText() + Util::md5(url); }
  static std::string Counter(const std::string& url) {
    return platform::Settings::Current().GetString(url + "DownloadProgress");
  }
  // Tells a counter that was removed from one that holds "0".
  static bool HasCounter(const std::string& url) {
    return platform::Settings::Current().HasKey(url + "DownloadProgress");
  }

  // Serves the test's body as the module file "hall/m.zip".
  std::unique_ptr<SampleServer> Sample(std::vector<std::string> flags) {
    Write(scratch.path() / "root/hall/m.zip", body);
    // Handed out as a pointer so that a test can stop the server by ending the scope that holds
    // it.
    auto sample = std::make_unique<SampleServer>(scratch.path() / "root", std::move(flags));
    EXPECT_TRUE(sample->ok());
    return sample;
  }
  // Stages an interrupted download: the first bytes in the partial file and a counter that agrees
  // with them.
  void Keep(const std::string& url, std::size_t bytes) {
    Write(Temp(url), body.substr(0, bytes));
    platform::Settings::Current().SetString(url + "DownloadProgress", std::to_string(bytes));
  }
  // These are static members that every test shares. Resetting them here also covers a test that
  // an ASSERT ends early, which could otherwise leave its limits or its hook to the next one.
  ~KX_APIDownloadTest() override {
    KX_API::downloadTimeout = std::chrono::milliseconds(0);
    KX_API::downloadStallTimeout = platform::kWebStallTimeout;
    KX_API::downloadBatchHook = nullptr;
  }

  support::HttpServer server;
  std::string body;
};

TEST_F(KX_APIDownloadTest, ACutBodyIsResumedWithARangeAndEndsByteExact) {
  std::string cut = server.url("/cut/m.zip?at=3000");
  // The server breaks off after 3000 of the 10000 bytes; the attempt fails, but what arrived is
  // kept and counted.
  EXPECT_EQ(Fetch(cut), std::optional<bool>(false));
  EXPECT_EQ(fs::file_size(Temp(cut)), 3000u);
  EXPECT_EQ(Counter(cut), "3000");
  EXPECT_EQ(server.requests().back().range, "") << "a first download asks for no range";

  // The same URL resumes from the kept bytes; a test server's plain file
  // route stands in for the rest, under the cut URL's name.
  fs::rename(Temp(cut), Temp(server.url("/files/m.zip")));
  platform::Settings::Current().SetString(server.url("/files/m.zip") + "DownloadProgress", "3000");
  EXPECT_EQ(Fetch(server.url("/files/m.zip")), std::optional<bool>(true));
  // Bytes 0 to 2999 are on disk, so 3000 is the first one missing.
  EXPECT_EQ(server.requests().back().range, "bytes=3000-");
  EXPECT_EQ(Read(data() / "mod/m.zip"), body);
  // Success clears both the partial file and the counter, so a later download of this URL starts
  // from nothing.
  EXPECT_FALSE(fs::exists(Temp(server.url("/files/m.zip"))));
  EXPECT_FALSE(HasCounter(server.url("/files/m.zip")));
}

TEST_F(KX_APIDownloadTest, TheResumePointIsTheKeptFileEvenWhenTheCounterLagsBehind) {
  // A kill between an append and the counter's save: 3000 bytes kept, the
  // counter still at 1000.
  std::string url = server.url("/files/m.zip");
  Write(Temp(url), body.substr(0, 3000));
  platform::Settings::Current().SetString(url + "DownloadProgress", "1000");
  EXPECT_EQ(Fetch(url), std::optional<bool>(true));
  // The file's length decides, not the counter. Asking from 1000 and appending would have stored
  // bytes 1000 to 2999 twice.
  EXPECT_EQ(server.requests().back().range, "bytes=3000-");
  EXPECT_EQ(Read(data() / "mod/m.zip"), body);
}

TEST_F(KX_APIDownloadTest, AKeptFileWithoutCounterIsDropped) {
  std::string plain = server.url("/files/m.zip");
  // With no counter beside them the bytes cannot be matched to a download, so the request goes out
  // without a range.
  Write(Temp(plain), "stale bytes");
  EXPECT_EQ(Fetch(plain), std::optional<bool>(true));
  EXPECT_EQ(server.requests().back().range, "");
  EXPECT_EQ(Read(data() / "mod/m.zip"), body);
}

TEST_F(KX_APIDownloadTest, ErrorRepliesNeverBecomeFileData) {
  // An earlier copy at the target, to show that it does not survive even a download that fails.
  Write(data() / "mod/m.zip", "old");
  std::string missing = server.url("/files/none.zip");
  EXPECT_EQ(Fetch(missing), std::optional<bool>(false));
  // Either no partial file or an empty one will do; what matters is that no byte of the error page
  // is in it.
  EXPECT_FALSE(fs::exists(Temp(missing)) && fs::file_size(Temp(missing)) > 0) << "the 404 body is not kept";
  EXPECT_FALSE(fs::exists(data() / "mod/m.zip")) << "the old file goes when the download starts";

  std::string refused = server.url("/range-refused");
  Write(Temp(refused), "kept");
  // The counter matches the four bytes of "kept", so the client does ask for a range and the
  // server can refuse it.
  platform::Settings::Current().SetString(refused + "DownloadProgress", "4");
  EXPECT_EQ(Fetch(refused), std::optional<bool>(false));
  EXPECT_FALSE(fs::exists(Temp(refused))) << "a 416 discards what cannot be continued";
  EXPECT_FALSE(HasCounter(refused));
}

TEST_F(KX_APIDownloadTest, ASecondDownloadOfTheSameUrlAndEscapingPathsAreRefused) {
  // This route never finishes by itself, which keeps the first download running while the second
  // is tried.
  std::string url = server.url("/stall");
  std::optional<bool> first;
  auto request = KX_API::DownLoad(url, "a.bin", {}, KX_API::FlagHandler([&](bool ok) { first = ok; }));
  ASSERT_TRUE(request);
  std::optional<bool> second;
  // The save names differ, but one URL means one partial file, so two writers would mix. The
  // refusal is a null request, and the handler gets false before DownLoad returns.
  EXPECT_FALSE(KX_API::DownLoad(url, "b.bin", {}, KX_API::FlagHandler([&](bool ok) { second = ok; })));
  EXPECT_EQ(second, std::optional<bool>(false));
  // Aborting still reports to the handler, as false, once frames have run.
  request->Abort();
  for (int i = 0; i < 500 && !first; ++i) frames.step();
  EXPECT_EQ(first, std::optional<bool>(false));

  // A save path that climbs out of the data folder throws instead of reporting false.
  EXPECT_THROW(KX_API::DownLoad(server.url("/files/m.zip"), "../out.zip", {}, {}), std::invalid_argument);
}

TEST_F(KX_APIDownloadTest, AScriptUpdatesAModuleEndToEndRefetchingAWrongCopyAndRestartsIntoIt) {
  // The module: a new entry script in a zip; a damaged copy on the first mirror.
  scripttest::WriteScript(scratch.path() / "module/lua/game.lua", R"(
    version = "new"
    local game = {}
    function game.Start() started = (started or 0) + 1 end
    return game)");
  // Read back from disk so that the hash covers the bytes as stored.
  const std::string newGame = Read(scratch.path() / "module/lua/game.lua");
  ASSERT_TRUE(platform::Zip::Pack(scratch.path() / "mod.zip", scratch.path() / "module"));
  std::string zip = Read(scratch.path() / "mod.zip");
  server.AddFile("good/mod.zip", zip);
  // Half the archive is served as a complete reply: the download succeeds and only the MD5 check
  // can tell that it is wrong.
  server.AddFile("bad/mod.zip", zip.substr(0, zip.size() / 2));
  // The recorded MD5 differs from the new one, so the script's first check must list lua/game.lua
  // as needing an update.
  Write(data() / "config.txt", R"({"hall":{"lua/game.lua":{"md5":"old"}}})");
  // Drops the configuration held in memory so that the file just written is the one consulted.
  KX_API::configsHt.reset();

  // The running game updates its module, then restarts into the new one.
  scripttest::WriteScript(data() / "lua/game.lua",
      "DATA = '" + dataText() + "'\nZIPMD5 = '" + Util::md5(zip) + "'\nNEWMD5 = '" + Util::md5(newGame) +
      "'\nMIRRORS = {'" + server.url("/files/bad/mod.zip") + "', '" + server.url("/files/good/mod.zip") + "'}" + R"(
    version = "old"
    steps = {}
    local game = {}
    function game.Start()
      local remote = { ["lua/game.lua"] = { md5 = NEWMD5 } }
      steps[#steps + 1] = KX_API.CheckNeedUpdateFiles(remote, "hall", "md5")
      local function fetch(mirror)
        KX_API.DownLoad(MIRRORS[mirror], "mod.zip", nil, function(ok)
          steps[#steps + 1] = "download " .. tostring(ok)
          KX_API.CheckFileMD5(DATA .. "mod.zip", ZIPMD5, function(equal)
            steps[#steps + 1] = "md5 " .. tostring(equal)
            if not equal then return fetch(mirror + 1) end
            KX_API.UnpackFiles(DATA .. "mod.zip", DATA, nil, function(file)
              KX_API.UpdateConfigs("hall", remote)
              KX_API.CheckFilesMD5(remote, "hall", "md5", function(changed)
                steps[#steps + 1] = "check '" .. changed .. "'"
                KX_API.SaveFile("steps.txt", table.concat(steps, ";"))
                game.this:ReStart()
              end)
            end)
          end)
        end)
      end
      fetch(1)
    end
    return game)");
  // Must come before LoadTemplate, which looks the starter's template up by path.
  KX_LuaGameStarter::RegisterTemplates();
  auto prefab = platform::Resources::LoadTemplate(KX_LuaGameStarter::kTemplatePath);
  ASSERT_NE(prefab, nullptr);
  auto manager = platform::Object::Instantiate(*prefab);
  manager->SetName("GameManager");
  auto starter = manager->GetComponent<KX_LuaGameStarter>();
  // There may be no environment while the game restarts, so the lambda answers with an empty
  // string then.
  auto version = [] { return API::env() ? API::env()->Get("version").ToString() : std::string(); };
  for (int i = 0; i < 3000 && version() != "new"; ++i) {
    platform::WebClient::Current().Wait(std::chrono::milliseconds(5));
    frames.step(0.03);
  }
  ASSERT_EQ(version(), "new");
  // The version is set as soon as the script loads; Start may come later, so wait until the
  // starter is bound before counting its calls.
  for (int i = 0; i < 10 && !starter->Bound(); ++i) frames.step(0.03);
  // The counter begins as nil in the fresh environment; a second call would make it 2.
  EXPECT_EQ(API::env()->Get("started").AsInt(), 1) << "the new game's Start ran once";
  // The steps are saved by a worker, so wait for its file on the wall clock
  // while the frames go on.
  EXPECT_TRUE(support::Eventually([&] {
    frames.step(0.03);
    return fs::exists(data() / "steps.txt");
  }));
  // Read in order: the file that needs an update, the damaged copy (download true, md5 false), the
  // good copy (both true), and an empty list from the final check.
  EXPECT_EQ(Read(data() / "steps.txt"), R"({"lua/game.lua":{"md5":")" + Util::md5(newGame) +
                                            R"("}};download true;md5 false;download true;md5 true;check '')");
  EXPECT_EQ(Read(data() / "lua/game.lua"), newGame);
  EXPECT_EQ(Read(data() / "config.txt"), R"({"hall":{"lua/game.lua":{"md5":")" + Util::md5(newGame) + R"("}}})");
  // Destruction happens at the end of a frame, so one more is stepped while the fixture is still
  // alive.
  platform::Object::Destroy(manager);
  frames.step(0.03);
}

TEST_F(KX_APIDownloadTest, AWholeReplyToARangeFromTheSampleServerStartsOver) {
  Write(scratch.path() / "root/hall/m.zip", body);
  // With this switch the server answers a range request with the whole file.
  support::Subprocess sample({PALVRENCO_SAMPLE_SERVER, "--root", (scratch.path() / "root").string(), "--port", "0",
                              "--ignore-range"});
  ASSERT_TRUE(sample.WaitForError("serving"));
  std::string line = sample.err();
  std::string port = line.substr(line.find("127.0.0.1:") + 10);
  port = port.substr(0, port.find('/'));
  std::string url = "http://127.0.0.1:" + port + "/hall/m.zip";
  Write(Temp(url), body.substr(0, 3000));
  platform::Settings::Current().SetString(url + "DownloadProgress", "3000");
  // The client has to drop its 3000 bytes first; appending the reply would give 13000 bytes
  // instead of 10000.
  EXPECT_EQ(Fetch(url), std::optional<bool>(true));
  EXPECT_EQ(Read(data() / "mod/m.zip"), body) << "the kept prefix is not doubled";
  sample.Signal(SIGTERM);
  sample.Wait();
}

TEST_F(KX_APIDownloadTest, ASampleServerCutIsResumedFromTheKeptBytesByteExact) {
  std::string url;
  std::string port;
  {
    // The scope stops this server before the next one starts. Its port is saved because the
    // partial file and the counter are both tied to the full address.
    auto cut = Sample({"--cut-at", "3000"});
    url = cut->url("/hall/m.zip");
    port = cut->port();
    EXPECT_EQ(Fetch(url), std::optional<bool>(false));
  }
  ASSERT_EQ(fs::file_size(Temp(url)), 3000u);
  EXPECT_EQ(Counter(url), "3000");
  // The same address again, now served whole: the rest is appended and the
  // result is the file, byte for byte.
  auto whole = Sample({"--port", port});
  ASSERT_EQ(whole->url("/hall/m.zip"), url);
  support::LogCapture heard;
  EXPECT_EQ(Fetch(url), std::optional<bool>(true));
  EXPECT_EQ(Read(data() / "mod/m.zip"), body);
  // That message marks a restart from byte 0. The right content alone would not prove that the
  // kept bytes were used.
  EXPECT_EQ(heard.Count("the server sent the whole file"), 0) << "a 206, not a fresh start";
  EXPECT_FALSE(HasCounter(url));
}

TEST_F(KX_APIDownloadTest, RepliesThatDoNotContinueTheKeptBytesAreNeverAppended) {
  {
    // A 206 from another byte than the kept length fails and drops the
    // kept bytes; the next attempt starts from byte 0.
    auto skewed = Sample({"--skew-range", "1000"});
    std::string url = skewed->url("/hall/m.zip");
    Keep(url, 3000);
    EXPECT_EQ(Fetch(url), std::optional<bool>(false));
    EXPECT_FALSE(fs::exists(Temp(url)));
    EXPECT_FALSE(HasCounter(url));
    // Nothing is kept now, so no range is sent and the server's shift does not come into play.
    EXPECT_EQ(Fetch(url), std::optional<bool>(true));
    EXPECT_EQ(Read(data() / "mod/m.zip"), body);
  }
  {
    // A 416 keeps the kept bytes only when the server's length says they
    // are the whole file.
    auto refusing = Sample({"--refuse-range"});
    std::string url = refusing->url("/hall/m.zip");
    // All 10000 bytes are kept, so nothing is left to ask for. The refusal carries the file's
    // length, which matches, and the download finishes from the kept bytes.
    Keep(url, body.size());
    EXPECT_EQ(Fetch(url), std::optional<bool>(true));
    EXPECT_EQ(Read(data() / "mod/m.zip"), body);
    // 3000 bytes fall short of the reported length, so the same refusal now fails and clears the
    // kept state.
    Keep(url, 3000);
    EXPECT_EQ(Fetch(url), std::optional<bool>(false));
    EXPECT_FALSE(fs::exists(Temp(url)));
    EXPECT_FALSE(HasCounter(url));
  }
}

TEST_F(KX_APIDownloadTest, EachTimeOutKeepsTheBytesForTheNextAttempt) {
  // The server pauses for 4 s, longer than either limit below.
  auto stalling = Sample({"--stall-ms", "4000"});
  std::string url = stalling->url("/hall/m.zip");
  struct Limit {
    std::chrono::milliseconds whole, stall;
  };
  // Each round sets one limit and leaves the other at 0: first 300 ms for the whole request, then
  // 1 ms without progress.
  for (Limit limit : {Limit{std::chrono::milliseconds(300), std::chrono::milliseconds(0)},
                      Limit{std::chrono::milliseconds(0), std::chrono::milliseconds(1)}}) {
    KX_API::downloadTimeout = limit.whole;
    KX_API::downloadStallTimeout = limit.stall;
    Keep(url, 3000);
    support::LogCapture heard;
    EXPECT_EQ(Fetch(url), std::optional<bool>(false));
    EXPECT_EQ(heard.Count("Processing the request Timed Out!"), 1);
    // Unlike a reply that does not fit, a time-out says nothing against the bytes already stored,
    // so they and the counter stay.
    EXPECT_EQ(fs::file_size(Temp(url)), 3000u);
    EXPECT_EQ(Counter(url), "3000");
  }
}

TEST_F(KX_APIDownloadTest, AKillBetweenAnAppendAndTheCounterDuplicatesNothing) {
  // The larger body, 2 << 20 or 2097152 bytes, must be in place before Sample writes it to the
  // server's folder.
  body.clear();
  for (int i = 0; i < 2 << 20; ++i) body += static_cast<char>((i * 131 + i / 977) & 0xff);
  auto sample = Sample({});
  std::string url = sample->url("/hall/m.zip");
  std::uint64_t keptAtKill = 0;
  // Called after a batch is appended and before its counter is saved. Returning true ends the
  // download there, as if the process had died; kept is the partial file's length at that moment.
  KX_API::downloadBatchHook = [&](const std::string&, std::uint64_t kept) {
    keptAtKill = kept;
    return true;
  };
  // A killed process reports nothing, so any call of the handler is a failure. That is also why
  // the loop below watches isDone and not a flag.
  auto request = KX_API::DownLoad(url, "mod/m.zip", {}, KX_API::FlagHandler([](bool) { ADD_FAILURE(); }));
  for (int i = 0; i < 3000 && !request->isDone(); ++i) {
    platform::WebClient::Current().Wait(std::chrono::milliseconds(5));
    frames.step();
  }
  ASSERT_GT(keptAtKill, 0u);
  EXPECT_EQ(fs::file_size(Temp(url)), keptAtKill);
  // The file is ahead of its counter, the state from which the next attempt has to recover.
  EXPECT_EQ(Counter(url), "0") << "killed before the counter's save";

  // Left in place, the hook would stop the second attempt as well.
  KX_API::downloadBatchHook = nullptr;
  EXPECT_EQ(Fetch(url), std::optional<bool>(true));
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both 2 MB strings on a mismatch.
  EXPECT_TRUE(Read(data() / "mod/m.zip") == body);
}

TEST_F(KX_APIDownloadTest, QueriesNeverReachTheLog) {
  {
    // The fetches that follow take different ways out, each with its own messages: a misplaced
    // range, a success, a 404, a refused duplicate and an abort.
    auto skewed = Sample({"--skew-range", "10"});
    std::string url = skewed->url("/hall/m.zip?sk=SECRET");
    Keep(url, 3000);
    EXPECT_EQ(Fetch(url), std::optional<bool>(false));
  }
  EXPECT_EQ(Fetch(server.url("/files/m.zip?sk=SECRET")), std::optional<bool>(true));
  EXPECT_EQ(Fetch(server.url("/files/none.zip?sk=SECRET")), std::optional<bool>(false));
  std::string stalled = server.url("/stall?sk=SECRET");
  auto first = KX_API::DownLoad(stalled, "a.bin", {}, {});
  EXPECT_FALSE(KX_API::DownLoad(stalled, "b.bin", {}, {}));
  first->Abort();
  for (int i = 0; i < 100 && !first->isDone(); ++i) frames.step();
  // Without this the loop below would also pass on a log that recorded nothing.
  EXPECT_TRUE(log.Contains("/files/m.zip")) << "the address itself is logged";
  for (const std::string& line : log.texts()) EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
}

TEST_F(KX_APIDownloadTest, CredentialsInTheAddressStayOutOfTheSavedSettingsAndFileNames) {
  // Puts a user name and password between the scheme and the host, leaving the rest of the address
  // as it was.
  auto withCredentials = [](const std::string& address) {
    return "http://user:secret@" + address.substr(std::string("http://").size());
  };
  const std::string plain = server.url("/cut/m.zip?at=3000");
  const std::string url = withCredentials(plain);
  // A counter an earlier version kept under the whole address.
  platform::Settings::Current().SetString(url + "DownloadProgress", "0");
  // The request goes to the full address, while the counter and the partial file are looked up
  // under the plain one.
  EXPECT_EQ(Fetch(url), std::optional<bool>(false));
  EXPECT_EQ(Counter(plain), "3000") << "the cut download's counter, under the address without its credentials";
  EXPECT_EQ(fs::file_size(Temp(plain)), 3000u);
  // The counter under the old key is removed and not just ignored, so it cannot stay in the
  // settings file.
  EXPECT_FALSE(HasCounter(url));
  // Writes the settings out now, so that the file can be searched.
  platform::Settings::Current().Save();
  EXPECT_EQ(Read(scratch.path() / "settings.json").find("secret"), std::string::npos);

  // Leaving the credentials out of the names must not break the download itself.
  EXPECT_EQ(Fetch(withCredentials(server.url("/files/m.zip"))), std::optional<bool>(true));
  EXPECT_EQ(Read(data() / "mod/m.zip"), body);
  for (const std::string& line : log.texts()) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

}  // namespace
