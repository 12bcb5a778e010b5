// Resumable downloads against the local HTTP server: resume, restarts,
// error replies and refusals, with nothing lost or duplicated.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "ScriptTestSupport.h"
#include "core/Util.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/WebClient.h"
#include "platform/storage/Settings.h"
#include "script/KX_API.h"
#include "platform/archive/Zip.h"
#include "support/HttpServer.h"
#include "support/Subprocess.h"

namespace {

namespace fs = std::filesystem;
using platform::Value;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

class KX_APIDownloadTest : public scripttest::ScriptFixture {
 protected:
  KX_APIDownloadTest() {
    for (int i = 0; i < 10000; ++i) body += static_cast<char>('a' + (i * 7 + i / 26) % 26);
    server.AddFile("m.zip", body);
  }

  // Runs one download to its end; the flag it reported.
  std::optional<bool> Fetch(const std::string& url, const std::string& save = "mod/m.zip") {
    std::optional<bool> result;
    auto request = KX_API::DownLoad(url, save, {}, KX_API::FlagHandler([&](bool ok) { result = ok; }));
    for (int i = 0; i < 3000 && !result; ++i) {
      platform::WebClient::Current().Wait(std::chrono::milliseconds(5));
      frames.step();
    }
    return result;
  }
  std::string Temp(const std::string& url) { return dataText() + Util::md5(url); }
  static std::string Counter(const std::string& url) {
    return platform::Settings::Current().GetString(url + "DownloadProgress");
  }
  static bool HasCounter(const std::string& url) {
    return platform::Settings::Current().HasKey(url + "DownloadProgress");
  }

  support::HttpServer server;
  std::string body;
};

TEST_F(KX_APIDownloadTest, ACutBodyIsResumedWithARangeAndEndsByteExact) {
  std::string cut = server.url("/cut/m.zip?at=3000");
  EXPECT_EQ(Fetch(cut), std::optional<bool>(false));
  EXPECT_EQ(fs::file_size(Temp(cut)), 3000u);
  EXPECT_EQ(Counter(cut), "3000");
  EXPECT_EQ(server.requests().back().range, "") << "a first download asks for no range";

  // The same URL resumes from the kept bytes; a test server's plain file
  // route stands in for the rest, under the cut URL's name.
  fs::rename(Temp(cut), Temp(server.url("/files/m.zip")));
  platform::Settings::Current().SetString(server.url("/files/m.zip") + "DownloadProgress", "3000");
  EXPECT_EQ(Fetch(server.url("/files/m.zip")), std::optional<bool>(true));
  EXPECT_EQ(server.requests().back().range, "bytes=3000-");
  EXPECT_EQ(Read(data() / "mod/m.zip"), body);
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
  EXPECT_EQ(server.requests().back().range, "bytes=3000-");
  EXPECT_EQ(Read(data() / "mod/m.zip"), body);
}

TEST_F(KX_APIDownloadTest, AKeptFileWithoutCounterIsDropped) {
  std::string plain = server.url("/files/m.zip");
  Write(Temp(plain), "stale bytes");
  EXPECT_EQ(Fetch(plain), std::optional<bool>(true));
  EXPECT_EQ(server.requests().back().range, "");
  EXPECT_EQ(Read(data() / "mod/m.zip"), body);
}

TEST_F(KX_APIDownloadTest, ErrorRepliesNeverBecomeFileData) {
  Write(data() / "mod/m.zip", "old");
  std::string missing = server.url("/files/none.zip");
  EXPECT_EQ(Fetch(missing), std::optional<bool>(false));
  EXPECT_FALSE(fs::exists(Temp(missing)) && fs::file_size(Temp(missing)) > 0) << "the 404 body is not kept";
  EXPECT_FALSE(fs::exists(data() / "mod/m.zip")) << "the old file goes when the download starts";

  std::string refused = server.url("/range-refused");
  Write(Temp(refused), "kept");
  platform::Settings::Current().SetString(refused + "DownloadProgress", "4");
  EXPECT_EQ(Fetch(refused), std::optional<bool>(false));
  EXPECT_FALSE(fs::exists(Temp(refused))) << "a 416 discards what cannot be continued";
  EXPECT_FALSE(HasCounter(refused));
}

TEST_F(KX_APIDownloadTest, ASecondDownloadOfTheSameUrlAndEscapingPathsAreRefused) {
  std::string url = server.url("/stall");
  std::optional<bool> first;
  auto request = KX_API::DownLoad(url, "a.bin", {}, KX_API::FlagHandler([&](bool ok) { first = ok; }));
  ASSERT_TRUE(request);
  std::optional<bool> second;
  EXPECT_FALSE(KX_API::DownLoad(url, "b.bin", {}, KX_API::FlagHandler([&](bool ok) { second = ok; })));
  EXPECT_EQ(second, std::optional<bool>(false));
  request->Abort();
  for (int i = 0; i < 500 && !first; ++i) frames.step();
  EXPECT_EQ(first, std::optional<bool>(false));

  EXPECT_THROW(KX_API::DownLoad(server.url("/files/m.zip"), "../out.zip", {}, {}), std::invalid_argument);
}

TEST_F(KX_APIDownloadTest, AScriptUpdatesAModuleEndToEndRefetchingAWrongCopy) {
  // The module: one script in a zip; a damaged copy on the first mirror.
  Write(scratch.path() / "module/lua/a.lua", "return 'new'");
  ASSERT_TRUE(platform::Zip::Pack(scratch.path() / "mod.zip", scratch.path() / "module"));
  std::string zip = Read(scratch.path() / "mod.zip");
  server.AddFile("good/mod.zip", zip);
  server.AddFile("bad/mod.zip", zip.substr(0, zip.size() / 2));
  Write(data() / "lua/a.lua", "return 'old'");
  Write(data() / "config.txt", R"({"hall":{"lua/a.lua":{"md5":"old"}}})");
  KX_API::configsHt.reset();

  StartEnv();
  Run("DATA = '" + dataText() + "'\nZIPMD5 = '" + Util::md5(zip) + "'\nNEWMD5 = '" + Util::md5("return 'new'") +
      "'\nMIRRORS = {'" + server.url("/files/bad/mod.zip") + "', '" + server.url("/files/good/mod.zip") + "'}");
  Run(R"(
    steps = {}
    local remote = { ["lua/a.lua"] = { md5 = NEWMD5 } }
    local need = KX_API.CheckNeedUpdateFiles(remote, "hall", "md5")
    steps[#steps + 1] = need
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
              updated = dofile(DATA .. "lua/a.lua")
            end)
          end)
        end)
      end)
    end
    fetch(1)
  )");
  for (int i = 0; i < 3000 && Run("return updated == nil").first.AsBool(); ++i) {
    platform::WebClient::Current().Wait(std::chrono::milliseconds(5));
    frames.step();
  }
  EXPECT_EQ(Run("return updated").first.AsText(), "new");
  EXPECT_EQ(Run("return table.concat(steps, ';')").first.AsText(),
            R"({"lua/a.lua":{"md5":")" + Util::md5("return 'new'") +
                R"("}};download true;md5 false;download true;md5 true;check '')");
  EXPECT_EQ(Read(data() / "config.txt"), R"({"hall":{"lua/a.lua":{"md5":")" + Util::md5("return 'new'") + R"("}}})");
}

TEST_F(KX_APIDownloadTest, AWholeReplyToARangeFromTheSampleServerStartsOver) {
  Write(scratch.path() / "root/hall/m.zip", body);
  support::Subprocess sample({PALVRENCO_SAMPLE_SERVER, "--root", (scratch.path() / "root").string(), "--port", "0",
                              "--ignore-range"});
  ASSERT_TRUE(sample.WaitForError("serving"));
  std::string line = sample.err();
  std::string port = line.substr(line.find("127.0.0.1:") + 10);
  port = port.substr(0, port.find('/'));
  std::string url = "http://127.0.0.1:" + port + "/hall/m.zip";
  Write(Temp(url), body.substr(0, 3000));
  platform::Settings::Current().SetString(url + "DownloadProgress", "3000");
  EXPECT_EQ(Fetch(url), std::optional<bool>(true));
  EXPECT_EQ(Read(data() / "mod/m.zip"), body) << "the kept prefix is not doubled";
  sample.Signal(SIGTERM);
  sample.Wait();
}

}  // namespace
