#include "platform/net/WebClient.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <system_error>

#include "support/FrameDriver.h"
#include "support/HttpServer.h"
#include "support/ScratchDir.h"
#include "support/Files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Bytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 12345;
  for (char& c : bytes) {
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>(state >> 24);
  }
  return bytes;
}

class WebClientTest : public ::testing::Test {
 protected:
  // Pumps until `done` holds, waiting at most 10 ms for the sockets between
  // rounds; the round count bounds the test at about 20 s of real time.
  bool PumpUntil(const std::function<bool()>& done, int rounds = 2000) {
    for (int i = 0; i < rounds && !done(); ++i) {
      client_.Wait(10ms);
      client_.Pump();
    }
    return done();
  }

  // Starts the request and pumps until its completion, which must come once.
  WebResult Run(WebRequest request) {
    std::optional<WebResult> result;
    int calls = 0;
    request.onComplete = [&](const WebResult& r) {
      result = r;
      ++calls;
    };
    const int id = client_.Start(std::move(request));
    EXPECT_TRUE(PumpUntil([&] { return result.has_value(); }));
    client_.Pump();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(result.value_or(WebResult{}).id, id);
    return result.value_or(WebResult{});
  }

  // Nothing but `names` in the scratch folder: no temporary was left behind.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  support::HttpServer server_;
  WebClient client_;
  support::ScratchDir scratch_{"palvrenco-web"};
  fs::path dir_ = scratch_.path();
};

TEST_F(WebClientTest, PostsAFormWithItsContentTypeAndReportsProgress) {
  WebRequest request;
  request.method = "POST";
  request.url = server_.url("/echo");
  request.contentType = "application/x-www-form-urlencoded";
  request.body = "name=%E5%90%8D&blob=" + std::string(6000, 'x');  // under the server's 8 KiB form limit
  std::vector<WebProgress> progress;
  request.onProgress = [&](int, const WebProgress& p) { progress.push_back(p); };

  const WebResult result = Run(request);
  ASSERT_TRUE(result.succeeded()) << result.error;
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.body, "application/x-www-form-urlencoded\n" + request.body);
  EXPECT_TRUE(result.error.empty());

  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back().bytesSent, request.body.size());
  EXPECT_EQ(progress.back().totalBytesToSend, request.body.size());
  EXPECT_EQ(progress.back().bytesReceived, result.body.size());
  EXPECT_EQ(progress.back().percent(), 100);

  const auto seen = server_.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(seen[0].body, request.body);
}

TEST_F(WebClientTest, DownloadsIntoAFileWithProgressAndStreamsRanges) {
  const std::string bytes = Bytes(3 << 20);
  server_.AddFile("big.bin", bytes);
  const fs::path target = dir_ / "big.bin";
  support::WriteFile(target, "old");

  WebRequest download;
  download.url = server_.url("/files/big.bin");
  download.downloadTo = target;
  std::vector<WebProgress> progress;
  download.onProgress = [&](int, const WebProgress& p) { progress.push_back(p); };
  const WebResult result = Run(download);
  ASSERT_TRUE(result.succeeded()) << result.error;
  EXPECT_EQ(result.file, target);
  EXPECT_TRUE(result.body.empty());
  EXPECT_TRUE(support::ReadFile(target) == bytes);
  EXPECT_EQ(Entries(), std::vector<std::string>{"big.bin"});
  ASSERT_FALSE(progress.empty());
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i].bytesReceived, progress[i - 1].bytesReceived);
  EXPECT_EQ(progress.back().bytesReceived, bytes.size());
  EXPECT_EQ(progress.back().totalBytesToReceive, bytes.size());
  EXPECT_EQ(progress.back().percent(), 100);

  // A range, streamed as fragments: they add up to the tail of the file.
  WebRequest ranged;
  ranged.url = server_.url("/files/big.bin");
  ranged.range = "bytes=1000-";
  std::string streamed;
  int fragments = 0;
  ranged.onData = [&](int, std::string_view fragment) {
    streamed += fragment;
    ++fragments;
  };
  const WebResult partial = Run(ranged);
  ASSERT_TRUE(partial.succeeded()) << partial.error;
  EXPECT_EQ(partial.status, 206);
  EXPECT_TRUE(partial.body.empty());
  EXPECT_GT(fragments, 0);
  EXPECT_TRUE(streamed == bytes.substr(1000));
  EXPECT_EQ(server_.requests().back().range, "bytes=1000-");
}

TEST_F(WebClientTest, ErrorStatusIsReportedAndLeavesTheOldFile) {
  const fs::path kept = dir_ / "keep.txt";
  support::WriteFile(kept, "good");
  WebRequest download;
  download.url = server_.url("/files/missing.bin");
  download.downloadTo = kept;
  const WebResult missing = Run(download);
  EXPECT_EQ(missing.state, WebState::Finished);
  EXPECT_EQ(missing.status, 404);
  EXPECT_FALSE(missing.succeeded());
  EXPECT_NE(missing.error.find("404"), std::string::npos) << missing.error;
  EXPECT_EQ(missing.body, "not found");
  EXPECT_TRUE(missing.file.empty());
  EXPECT_EQ(support::ReadFile(kept), "good");
  EXPECT_EQ(Entries(), std::vector<std::string>{"keep.txt"});

  WebRequest get;
  get.url = server_.url("/no/such/route");
  const WebResult result = Run(get);
  EXPECT_EQ(result.status, 404);
  EXPECT_EQ(result.body, "not found");
}

TEST_F(WebClientTest, TimeOutsEndStalledReplies) {
  WebRequest stalled;
  stalled.url = server_.url("/stall");
  stalled.timeout = 300ms;
  const WebResult result = Run(stalled);
  EXPECT_EQ(result.state, WebState::TimedOut);
  EXPECT_FALSE(result.error.empty());

  // Stalled halfway through the body of a download: the old file stays.
  const fs::path target = dir_ / "half.bin";
  support::WriteFile(target, "old");
  WebRequest half;
  half.url = server_.url("/stall-body");
  half.downloadTo = target;
  half.timeout = 300ms;
  const WebResult cut = Run(half);
  EXPECT_EQ(cut.state, WebState::TimedOut);
  EXPECT_EQ(cut.status, 200);
  EXPECT_EQ(support::ReadFile(target), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"half.bin"});
}

// No time-out at all, yet a transfer that stops moving still ends: a
// download whose server went silent mid-body, and a post never answered.
TEST_F(WebClientTest, TransfersThatStopMovingEndAfterTheStallTime) {
  EXPECT_EQ(WebRequest{}.stallTimeout, kWebStallTimeout);
  const fs::path target = dir_ / "half.bin";
  support::WriteFile(target, "old");
  WebRequest download;
  download.url = server_.url("/stall-body");
  download.downloadTo = target;
  download.stallTimeout = 1s;
  WebRequest post;
  post.url = server_.url("/stall");
  post.method = "POST";
  post.body = "x=1";
  post.stallTimeout = 1s;
  std::vector<WebResult> results;
  for (WebRequest* request : {&download, &post}) {
    request->onComplete = [&](const WebResult& r) { results.push_back(r); };
    client_.Start(*request);
  }
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(PumpUntil([&] { return results.size() == 2; })) << "still busy after 20 s";
  // libcurl judges the speed over its last few seconds, so the 1000 bytes
  // that did come put the end a few seconds after the stall time.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
  for (const WebResult& result : results) {
    EXPECT_EQ(result.state, WebState::TimedOut) << result.error;
    EXPECT_FALSE(result.succeeded());
    EXPECT_FALSE(result.error.empty());
  }
  EXPECT_EQ(support::ReadFile(target), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"half.bin"}) << "no partial file left";
}

TEST_F(WebClientTest, CancelEndsARequestOnTheNextPump) {
  const fs::path target = dir_ / "file.bin";
  support::WriteFile(target, "old");
  WebRequest request;
  request.url = server_.url("/stall-body");
  request.downloadTo = target;
  std::uint64_t received = 0;
  request.onProgress = [&](int, const WebProgress& p) { received = p.bytesReceived; };
  std::vector<WebResult> results;
  request.onComplete = [&](const WebResult& r) { results.push_back(r); };
  const int id = client_.Start(request);

  ASSERT_TRUE(PumpUntil([&] { return received >= 1000; }));
  ASSERT_TRUE(client_.Cancel(id));
  EXPECT_FALSE(client_.Cancel(id));
  EXPECT_TRUE(results.empty());  // never inside Cancel
  EXPECT_EQ(Entries(), std::vector<std::string>{"file.bin"});
  client_.Pump();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].cancelled());
  EXPECT_EQ(results[0].id, id);
  client_.Pump();
  EXPECT_EQ(results.size(), 1u);
  EXPECT_EQ(support::ReadFile(target), "old");
  EXPECT_EQ(client_.pending(), 0u);

  // A handler may cancel its own request, and start another from a completion.
  WebRequest self;
  self.url = server_.url("/stall-body");
  int selfId = 0;
  self.onProgress = [&](int, const WebProgress& p) {
    if (p.bytesReceived > 0) client_.Cancel(selfId);
  };
  std::optional<WebResult> followUp;
  self.onComplete = [&](const WebResult& r) {
    results.push_back(r);
    WebRequest next;
    next.url = server_.url("/no/such/route");
    next.onComplete = [&](const WebResult& n) { followUp = n; };
    client_.Start(next);
  };
  selfId = client_.Start(self);
  ASSERT_TRUE(PumpUntil([&] { return followUp.has_value(); }));
  EXPECT_TRUE(results.back().cancelled());
  EXPECT_EQ(followUp->status, 404);
}

TEST_F(WebClientTest, RequestsThatCannotStartCompleteWithTheirErrorOnTheNextPump) {
  struct Case {
    const char* what;
    WebRequest request;
  };
  auto get = [](std::string url) {
    WebRequest r;
    r.url = std::move(url);
    return r;
  };
  std::vector<Case> cases = {
      {"ftp", get("ftp://127.0.0.1/x")},
      {"file", get("file:///etc/passwd")},
      {"no scheme", get("127.0.0.1/x")},
      {"malformed", get("http//broken")},
      {"empty", get("")},
  };
  WebRequest put = get(server_.url("/echo"));
  put.method = "PUT";
  cases.push_back({"method", put});
  WebRequest injected = get(server_.url("/echo"));
  injected.headers = {{"X-A", "1\r\nX-Injected: 2"}};
  cases.push_back({"header injection", injected});
  // Header names are tokens; values hold no control character but the tab.
  for (const std::string& name : {std::string("X A"), std::string(""), std::string("X:A"), std::string("X\x01"),
                                  std::string("X\xc3\xa9"), std::string("(X)"), std::string("X\0Y", 3)}) {
    WebRequest named = get(server_.url("/echo"));
    named.headers = {{"X-Good", "1"}, {name, "1"}};
    cases.push_back({"header name", named});
  }
  for (const std::string& value : {std::string("a\0b", 3), std::string("a\x7f"), std::string("a\x1b[0m")}) {
    WebRequest valued = get(server_.url("/echo"));
    valued.headers = {{"X-Value", value}};
    cases.push_back({"header value", valued});
  }
  WebRequest nowhere = get(server_.url("/files/x"));
  nowhere.downloadTo = dir_ / "no/such/folder/x";
  cases.push_back({"download folder", nowhere});

  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<WebResult> results;
    c.request.onComplete = [&](const WebResult& r) { results.push_back(r); };
    const std::string url = c.request.url;
    const int id = client_.Start(c.request);
    EXPECT_TRUE(results.empty());
    client_.Pump();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].id, id);
    EXPECT_EQ(results[0].state, WebState::Error);
    EXPECT_FALSE(results[0].error.empty());
    client_.Pump();
    EXPECT_EQ(results.size(), 1u);
  }
  EXPECT_NE(WebClient::CheckUrl("ftp://127.0.0.1/x").find("only http and https"), std::string::npos);
  // An error about a huge address quotes only its start.
  for (const std::string& huge : {"http://" + std::string(10 << 20, 'a') + " x", "gopher://" + std::string(10 << 20, 'b')}) {
    const std::string why = WebClient::CheckUrl(huge);
    EXPECT_FALSE(why.empty());
    EXPECT_LT(why.size(), 400u) << why.substr(0, 400);
    EXPECT_EQ(why.find('\n'), std::string::npos);
  }
  EXPECT_EQ(WebClient::CheckUrl("https://example.invalid/a?b=c"), "");
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(WebClientTest, RedirectsStayOnHttp) {
  server_.AddFile("a.txt", "target");
  WebRequest hop;
  hop.url = server_.url("/redirect?to=" + server_.url("/files/a.txt"));
  const WebResult followed = Run(hop);
  ASSERT_TRUE(followed.succeeded()) << followed.error;
  EXPECT_EQ(followed.body, "target");

  WebRequest local;
  local.url = server_.url("/redirect?to=file:///etc/passwd");
  const WebResult refused = Run(local);
  EXPECT_EQ(refused.state, WebState::Error);
  EXPECT_TRUE(refused.body.empty());

  WebRequest unfollowed = hop;
  unfollowed.maxRedirects = 0;
  const WebResult stopped = Run(unfollowed);
  EXPECT_EQ(stopped.status, 302);
  EXPECT_FALSE(stopped.succeeded());
}

TEST_F(WebClientTest, BlockingFetchWaitsWithATimeOut) {
  server_.AddFile("config.txt", "{\"a\":1}");
  const WebResult fetched = WebClient::FetchText(server_.url("/files/config.txt"), 5s);
  ASSERT_TRUE(fetched.succeeded()) << fetched.error;
  EXPECT_EQ(fetched.body, "{\"a\":1}");

  const auto start = std::chrono::steady_clock::now();
  const WebResult stalled = WebClient::FetchText(server_.url("/stall"), 300ms);
  EXPECT_EQ(stalled.state, WebState::TimedOut);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);

  support::WriteFile(dir_ / "local file.txt", "local");
  const WebResult local = WebClient::FetchText("file://" + (dir_ / "local%20file.txt").string(), 1s);
  ASSERT_TRUE(local.succeeded()) << local.error;
  EXPECT_EQ(local.body, "local");
  EXPECT_FALSE(WebClient::FetchText("file://" + (dir_ / "missing").string(), 1s).succeeded());
  // "%00" would cut the name the system sees: "local file.txt%00.png" must
  // not read "local file.txt".
  for (const char* cut : {"%00.png", "%00", "%2500%00"}) {
    SCOPED_TRACE(cut);
    const WebResult nul = WebClient::FetchText("file://" + (dir_ / "local%20file.txt").string() + cut, 1s);
    EXPECT_EQ(nul.state, WebState::Error);
    EXPECT_EQ(nul.body, "");
    EXPECT_NE(nul.error.find("NUL"), std::string::npos) << nul.error;
  }
  EXPECT_EQ(WebClient::FetchText("ftp://127.0.0.1/x", 1s).state, WebState::Error);
}

TEST_F(WebClientTest, TheEngineClientIsPumpedEveryFrame) {
  support::FrameDriver driver;
  WebClient& client = WebClient::Current();
  EXPECT_EQ(&client, &WebClient::Current());
  server_.AddFile("a.txt", "by frame");
  std::optional<WebResult> result;
  WebRequest request;
  request.url = server_.url("/files/a.txt");
  request.onComplete = [&](const WebResult& r) { result = r; };
  client.Start(request);
  for (int frame = 0; frame < 2000 && !result; ++frame) {
    client.Wait(10ms);
    driver.step();
  }
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->body, "by frame");
}

}  // namespace
}  // namespace platform
