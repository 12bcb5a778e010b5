#include "net/WebClientEx.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "platform/engine/Log.h"
#include "support/Files.h"
#include "support/FrameDriver.h"
#include "support/HttpServer.h"
#include "support/LogCapture.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using platform::Value;

class WebClientExTest : public ::testing::Test {
 protected:
  WebClientExTest() { fs::create_directories(data); }

  // A client whose callbacks keep every record they get.
  std::shared_ptr<WebClientEx> Client(int timeout = WebClientEx::kDefaultTimeout) {
    auto client = std::make_shared<WebClientEx>(timeout);
    client->progress = WebClientEx::DownProgress([this](const Value& e) { progress.push_back(e); });
    client->complete = WebClientEx::DownComplete([this](const Value& e) { complete.push_back(e); });
    return client;
  }
  bool Completed() {
    return nettest::FramesUntil(driver, [this] { return !complete.empty(); });
  }
  static const platform::ValueDict& Record(const Value& value) { return *value.AsDict(); }

  support::HttpServer server;
  support::FrameDriver driver;
  support::LogCapture log;
  support::ScratchDir scratch{"palvrenco-webclientex"};
  fs::path data = scratch.path() / "data";
  nettest::DataFolder folder{data};
  std::vector<Value> progress;
  std::vector<Value> complete;
};

TEST_F(WebClientExTest, DownFileWritesIntoTheDataFolderWithProgressThenOneCompletion) {
  std::string bytes(150000, 'x');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 253);
  server.AddFile("module.zip", bytes);
  fs::create_directories(data / "update");
  auto client = Client();
  EXPECT_FALSE(client->IsBusy());
  client->downFile(server.url("/files/module.zip"), "update/module.zip");
  EXPECT_TRUE(client->IsBusy());
  ASSERT_TRUE(Completed());
  driver.steps(3);
  ASSERT_EQ(complete.size(), 1u);
  EXPECT_TRUE(Record(complete[0]).Get("Error").IsNull()) << Record(complete[0]).Get("Error").ToString();
  EXPECT_FALSE(Record(complete[0]).Get("Cancelled").AsBool(true));
  EXPECT_FALSE(client->IsBusy());
  EXPECT_EQ(support::ReadFile(data / "update" / "module.zip"), bytes);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(Record(progress.back()).Get("BytesReceived").AsInt(), 150000);
  EXPECT_EQ(Record(progress.back()).Get("ProgressPercentage").AsInt(), 100);

  // An absolute path inside the data folder does as well; no callbacks, no reports.
  auto quiet = std::make_shared<WebClientEx>();
  quiet->downFile(server.url("/redirect?to=" + server.url("/files/module.zip")), (data / "again.zip").string());
  ASSERT_TRUE(nettest::FramesUntil(driver, [&] { return !quiet->IsBusy(); }));
  EXPECT_EQ(support::ReadFile(data / "again.zip"), bytes);
}

TEST_F(WebClientExTest, TheTimeOutEndsASilentServerAndAStalledBody) {
  auto client = Client();
  EXPECT_EQ(client->Timeout(), 3000);
  EXPECT_EQ(WebClientEx(7000).Timeout(), 7000);
  client->SetTimeout(1000);  // applies to the next download
  std::ofstream(data / "kept.bin") << "old";
  for (const char* path : {"/stall", "/stall-body"}) {
    SCOPED_TRACE(path);
    complete.clear();
    client->downFile(server.url(path), "kept.bin");
    ASSERT_TRUE(Completed());
    EXPECT_FALSE(Record(complete[0]).Get("Error").IsNull());
    EXPECT_FALSE(Record(complete[0]).Get("Cancelled").AsBool(true));
    EXPECT_EQ(support::ReadFile(data / "kept.bin"), "old") << "a failed download never replaces the file";
  }
}

TEST_F(WebClientExTest, ErrorStatusesAndCancelsCompleteWithTheirReports) {
  std::ofstream(data / "kept.bin") << "old";
  auto client = Client();
  client->downFile(server.url("/files/none"), "kept.bin");
  ASSERT_TRUE(Completed());
  EXPECT_NE(Record(complete[0]).Get("Error").AsText().find("404"), std::string::npos);
  EXPECT_EQ(support::ReadFile(data / "kept.bin"), "old");

  complete.clear();
  client->downFile(server.url("/stall"), "kept.bin");
  ASSERT_TRUE(nettest::FramesUntil(driver, [&] { return !server.requests().empty() && server.requests().back().path == "/stall"; }));
  client->CancelAsync();
  ASSERT_TRUE(Completed());
  EXPECT_TRUE(Record(complete[0]).Get("Cancelled").AsBool());
  EXPECT_EQ(support::ReadFile(data / "kept.bin"), "old");

  // Close stops a transfer and silences the client.
  complete.clear();
  client->downFile(server.url("/stall"), "kept.bin");
  driver.step();
  client->Close();
  ASSERT_TRUE(nettest::FramesUntil(driver, [&] { return !client->IsBusy(); }));
  driver.steps(3);
  EXPECT_TRUE(complete.empty());
}

TEST_F(WebClientExTest, ADownloadThatCannotStartIsLoggedAndReportsToNobody) {
  server.AddFile("a.bin", "a");
  const std::string good = server.url("/files/a.bin");
  struct Case {
    std::string src;
    std::string savePath;
    std::string reason;
  };
  const Case cases[] = {
      {"::not an address", "a.bin", "not an absolute address"},
      {"ftp://127.0.0.1/a.bin", "a.bin", "only http and https"},
      {"file:///etc/passwd", "a.bin", "only http and https"},
      {good, "../outside.bin", "outside"},
      {good, "/tmp/outside.bin", "outside"},
      {good, "", "empty"},
      {server.url("/files/a.bin?sk=SECRET"), "../outside.bin", "outside"},
  };
  auto client = Client();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src + " -> " + c.savePath);
    log.Clear();
    client->downFile(c.src, c.savePath);
    EXPECT_FALSE(client->IsBusy());
    const auto lines = log.texts();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("AsyncDownLoad err:", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("SECRET"), std::string::npos) << lines[0];
  }
  driver.steps(3);
  EXPECT_TRUE(complete.empty());
  EXPECT_TRUE(progress.empty());
  EXPECT_FALSE(fs::exists(scratch.path() / "outside.bin"));

  // One transfer at a time.
  client->downFile(server.url("/stall"), "b.bin");
  log.Clear();
  client->downFile(good, "c.bin");
  ASSERT_EQ(log.texts().size(), 1u);
  EXPECT_NE(log.texts()[0].find("already running"), std::string::npos);
  client->CancelAsync();
  ASSERT_TRUE(Completed());
  EXPECT_EQ(complete.size(), 1u);
}

}  // namespace
