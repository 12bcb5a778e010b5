// Util's web requests and blocking reads against the local HTTP server.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "core/Util.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/net/WebClient.h"
#include "support/FrameDriver.h"
#include "support/HttpServer.h"
#include "support/LogCapture.h"
#include "support/ScratchDir.h"
#include "support/Files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::Value;

// A script function stand-in that keeps the arguments of every call.
class Calls : public platform::Callable {
 public:
  std::string_view ClassName() const override { return "Test.Calls"; }
  Value Invoke(std::span<const Value> args) override {
    calls.emplace_back(args.begin(), args.end());
    return {};
  }
  std::vector<std::vector<Value>> calls;
};

// A listening socket that never accepts: connections are made and then
// nothing is ever answered.
class SilentPeer {
 public:
  SilentPeer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen on loopback");
    }
    port_ = ntohs(address.sin_port);
  }
  ~SilentPeer() { ::close(fd_); }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class UtilWebTest : public ::testing::Test {
 protected:
  static Value Handler(const std::shared_ptr<Calls>& calls) {
    return Value(std::shared_ptr<platform::Callable>(calls));
  }

  // Runs frames, letting the sockets work between them, until `done` holds;
  // bounded at about 20 s of real time.
  bool FramesUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      platform::WebClient::Current().Wait(10ms);
      driver.step();
    }
    return done();
  }

  static const platform::ValueDict& Record(const std::vector<Value>& call) { return *call.at(1).AsDict(); }

  // The server outlives the engine, whose web client holds connections open.
  support::HttpServer server;
  support::FrameDriver driver;
  support::LogCapture log;
  std::shared_ptr<Calls> progress = std::make_shared<Calls>();
  std::shared_ptr<Calls> complete = std::make_shared<Calls>();
  support::ScratchDir scratch_{"palvrenco-utilweb"};
  fs::path dir_ = scratch_.path();
};

TEST_F(UtilWebTest, SendRequestPostsAFormReportsProgressAndCompletesOnce) {
  const std::string body = "a=1&name=%C3%A9";
  auto client = Util::SendRequest(server.url("/echo"), body, Handler(progress), Handler(complete));
  ASSERT_TRUE(client);
  EXPECT_EQ(client->contentType(), "application/x-www-form-urlencoded");
  EXPECT_EQ(client->encoding(), "utf-8");
  EXPECT_TRUE(client->IsBusy());
  EXPECT_TRUE(complete->calls.empty());  // never inside the call

  ASSERT_TRUE(FramesUntil([&] { return !complete->calls.empty(); }));
  driver.steps(3);
  ASSERT_EQ(complete->calls.size(), 1u);
  EXPECT_FALSE(client->IsBusy());
  const auto& call = complete->calls[0];
  EXPECT_EQ(call[0].AsObject<WebTransfer>(), client);
  EXPECT_EQ(Record(call).Get("Result").AsText(), "application/x-www-form-urlencoded\n" + body);
  EXPECT_TRUE(Record(call).Get("Error").IsNull());
  EXPECT_FALSE(Record(call).Get("Cancelled").AsBool(true));

  ASSERT_FALSE(progress->calls.empty());
  for (const auto& report : progress->calls) EXPECT_EQ(report[0].AsObject<WebTransfer>(), client);
  const platform::ValueDict& last = Record(progress->calls.back());
  EXPECT_EQ(last.Get("BytesSent").AsInt(), static_cast<std::int64_t>(body.size()));
  EXPECT_EQ(last.Get("TotalBytesToSend").AsInt(), static_cast<std::int64_t>(body.size()));
  EXPECT_TRUE(last.Has("BytesReceived"));
  EXPECT_TRUE(last.Has("TotalBytesToReceive"));
  EXPECT_EQ(last.Get("ProgressPercentage").AsInt(), 100);
}

TEST_F(UtilWebTest, SendRequestRefusesARelativeAddressAndCompletesAnUnusableOneWithItsError) {
  for (const char* url : {"not a url", "/echo", "", "http//x", "http://"}) {
    EXPECT_THROW(Util::SendRequest(url, "", Handler(progress), Handler(complete)), std::invalid_argument) << url;
  }
  auto client = Util::SendRequest("ftp://127.0.0.1/file", "x=1", Handler(progress), Handler(complete));
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, platform::LogLevel::Info);
  ASSERT_EQ(lines[0].text.rfind("Post err ", 0), 0u) << lines[0].text;
  EXPECT_TRUE(complete->calls.empty());
  driver.step();
  ASSERT_EQ(complete->calls.size(), 1u);
  EXPECT_EQ("Post err " + Record(complete->calls[0]).Get("Error").AsText(), lines[0].text);
  EXPECT_TRUE(Record(complete->calls[0]).Get("Result").IsNull());
  EXPECT_FALSE(client->IsBusy());
  EXPECT_TRUE(progress->calls.empty());
}

TEST_F(UtilWebTest, DownLoadWritesTheFileWithProgressAndAnErrorReplyKeepsTheOldOne) {
  std::string bytes(200000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 % 251);
  server.AddFile("module.zip", bytes);
  const fs::path target = dir_ / "module.zip";
  auto client = Util::DownLoad(server.url("/files/module.zip"), target.string(), Handler(progress), Handler(complete));
  ASSERT_TRUE(FramesUntil([&] { return !complete->calls.empty(); }));
  const platform::ValueDict& done = Record(complete->calls[0]);
  EXPECT_TRUE(done.Get("Error").IsNull()) << done.Get("Error").ToString();
  EXPECT_FALSE(done.Get("Cancelled").AsBool(true));
  EXPECT_FALSE(done.Has("Result"));
  EXPECT_EQ(support::ReadFile(target), bytes);
  ASSERT_FALSE(progress->calls.empty());
  const platform::ValueDict& last = Record(progress->calls.back());
  EXPECT_EQ(last.Get("BytesReceived").AsInt(), 200000);
  EXPECT_EQ(last.Get("TotalBytesToReceive").AsInt(), 200000);
  EXPECT_EQ(last.Get("ProgressPercentage").AsInt(), 100);

  std::ofstream(dir_ / "old.bin") << "old";
  auto missing = std::make_shared<Calls>();
  Util::DownLoad(server.url("/files/none"), (dir_ / "old.bin").string(), Value(), Handler(missing));
  ASSERT_TRUE(FramesUntil([&] { return !missing->calls.empty(); }));
  EXPECT_FALSE(Record(missing->calls[0]).Get("Error").AsText().empty());
  EXPECT_EQ(support::ReadFile(dir_ / "old.bin"), "old");
}

TEST_F(UtilWebTest, ADownLoadThatCannotStartIsLoggedAndStillCompletesOnTheNextFrame) {
  struct Case {
    std::string src;
    std::string savePath;
  };
  const Case cases[] = {
      {"::not an address", (dir_ / "a.bin").string()},
      {"ftp://127.0.0.1/a.bin", (dir_ / "a.bin").string()},
      {server.url("/files/a.bin"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src + " -> " + c.savePath);
    log.Clear();
    auto reports = std::make_shared<Calls>();
    auto client = Util::DownLoad(c.src, c.savePath, Handler(progress), Handler(reports));
    ASSERT_TRUE(client);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, platform::LogLevel::Info);
    ASSERT_EQ(lines[0].text.rfind("AsyncDownLoad err:", 0), 0u) << lines[0].text;
    EXPECT_TRUE(reports->calls.empty());
    driver.step();
    ASSERT_EQ(reports->calls.size(), 1u);
    EXPECT_EQ("AsyncDownLoad err:" + Record(reports->calls[0]).Get("Error").AsText(), lines[0].text);
    EXPECT_FALSE(Record(reports->calls[0]).Get("Cancelled").AsBool(true));
    driver.steps(2);
    EXPECT_EQ(reports->calls.size(), 1u);
  }
  EXPECT_FALSE(fs::exists(dir_ / "a.bin"));
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(UtilWebTest, TimeOutsEndTransfersThatStall) {
  const fs::path target = dir_ / "half.bin";
  Util::DownLoad(server.url("/stall-body"), target.string(), Value(), Handler(complete), 300ms);
  SilentPeer silent;
  auto posted = std::make_shared<Calls>();
  Util::SendRequest(silent.url("/form"), "x=1", Value(), Handler(posted), 300ms);
  ASSERT_TRUE(FramesUntil([&] { return !complete->calls.empty() && !posted->calls.empty(); }));
  for (const auto* calls : {complete.get(), posted.get()}) {
    const platform::ValueDict& done = Record(calls->calls.at(0));
    EXPECT_FALSE(done.Get("Error").AsText().empty());
    EXPECT_FALSE(done.Get("Cancelled").AsBool(true));
  }
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(fs::is_empty(dir_));  // no temporary left behind
}

TEST_F(UtilWebTest, CancelAsyncEndsTheTransferAsCancelled) {
  const fs::path target = dir_ / "file.bin";
  auto client = Util::DownLoad(server.url("/stall-body"), target.string(), Handler(progress), Handler(complete));
  ASSERT_TRUE(FramesUntil(
      [&] { return !progress->calls.empty() && Record(progress->calls.back()).Get("BytesReceived").AsInt() >= 1000; }));
  client->CancelAsync();
  EXPECT_TRUE(complete->calls.empty());
  driver.step();
  ASSERT_EQ(complete->calls.size(), 1u);
  EXPECT_TRUE(Record(complete->calls[0]).Get("Cancelled").AsBool());
  EXPECT_FALSE(client->IsBusy());
  client->CancelAsync();  // nothing left to cancel
  driver.steps(2);
  EXPECT_EQ(complete->calls.size(), 1u);
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(UtilWebTest, AHandlerThatIsNotAFunctionFailsWhenItsReportComesAndNothingElseBreaks) {
  auto client = Util::SendRequest(server.url("/echo"), "x=1", Value(), Value("not a function"));
  ASSERT_TRUE(FramesUntil([&] { return !client->IsBusy(); }));
  EXPECT_TRUE(log.Contains("SendRequest handler failed: SendRequest: the handler is not a function"));
  driver.steps(2);  // the frame loop goes on
}

TEST_F(UtilWebTest, BlockingReadsServeFilesAndWebAddressesWithoutRunningAFrame) {
  const fs::path file = dir_ / "100% packed.txt";
  std::ofstream(file) << "packaged";
  server.AddFile("remote.txt", "remote bytes");
  const long frames = platform::Time::frameCount();

  EXPECT_TRUE(Util::checkWWWSync(file.string()));
  EXPECT_EQ(Util::loadWWWSync(file.string()), (platform::ByteVector{'p', 'a', 'c', 'k', 'a', 'g', 'e', 'd'}));
  EXPECT_TRUE(Util::checkWWWSync("file://" + (dir_ / "100%25 packed.txt").string()));
  EXPECT_FALSE(Util::checkWWWSync((dir_ / "missing.txt").string()));
  EXPECT_TRUE(Util::loadWWWSync((dir_ / "missing.txt").string()).empty());
  // A "%00" must not cut the name: "...packed.txt%00.png" is no address of "...packed.txt".
  const std::string cut = "file://" + (dir_ / "100%25 packed.txt").string() + "%00.png";
  EXPECT_FALSE(Util::checkWWWSync(cut));
  EXPECT_TRUE(Util::loadWWWSync(cut).empty());

  EXPECT_TRUE(Util::checkWWWSync(server.url("/files/remote.txt")));
  const platform::ByteVector remote = Util::loadWWWSync(server.url("/files/remote.txt"));
  EXPECT_EQ(std::string(remote.begin(), remote.end()), "remote bytes");
  EXPECT_FALSE(Util::checkWWWSync(server.url("/files/none")));
  const platform::ByteVector notFound = Util::loadWWWSync(server.url("/files/none"));
  EXPECT_EQ(std::string(notFound.begin(), notFound.end()), "not found");  // the reply's bytes

  // A stalled read gives up at its time-out instead of holding the main thread.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Util::checkWWWSync(server.url("/stall"), 300ms));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_EQ(platform::Time::frameCount(), frames);
  EXPECT_TRUE(log.texts().empty());  // a failed check is not logged
}

}  // namespace
