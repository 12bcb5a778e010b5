#include "platform/net/HttpRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/LogSafeUrl.h"
#include "platform/net/WebClient.h"
#include "support/FrameDriver.h"
#include "support/HttpServer.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

class HttpRequestTest : public ::testing::Test {
 protected:
  // Frames until `done`, letting the sockets work between them; about 20 s at most.
  bool FramesUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      WebClient::Current().Wait(10ms);
      driver.step();
    }
    return done();
  }

  // Sends the request and runs frames until its callback, which must come once.
  void Run(const std::shared_ptr<HttpRequest>& request) {
    int calls = 0;
    request->SetOnRequestFinished([&](HttpRequest& finished, const HttpResponse* response) {
      EXPECT_EQ(&finished, request.get());
      EXPECT_EQ(response, finished.response());
      ++calls;
    });
    ASSERT_TRUE(request->Send());
    EXPECT_EQ(request->state(), HttpRequestState::Processing);
    EXPECT_EQ(calls, 0) << "never inside Send";
    ASSERT_TRUE(FramesUntil([&] { return calls > 0; }));
    driver.steps(2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(request->Send()) << "a request is sent once";
  }

  support::HttpServer server;  // outlives the engine's client
  support::FrameDriver driver;
};

TEST_F(HttpRequestTest, AGetFinishesWithStatusReasonAndBytes) {
  server.AddFile("a.bin", std::string("\x00\x01payload", 9));
  auto request = std::make_shared<HttpRequest>(server.url("/files/a.bin"));
  Run(request);
  EXPECT_EQ(request->state(), HttpRequestState::Finished);
  ASSERT_NE(request->response(), nullptr);
  EXPECT_EQ(request->response()->statusCode, 200);
  EXPECT_EQ(request->response()->message, "OK");
  EXPECT_TRUE(request->response()->isSuccess());
  EXPECT_EQ(request->response()->data, std::string("\x00\x01payload", 9));
}

TEST_F(HttpRequestTest, AnErrorStatusIsAFinishedAnswerAndRedirectsAreFollowed) {
  auto missing = std::make_shared<HttpRequest>(server.url("/nothing"));
  Run(missing);
  EXPECT_EQ(missing->state(), HttpRequestState::Finished);
  ASSERT_NE(missing->response(), nullptr);
  EXPECT_EQ(missing->response()->statusCode, 404);
  EXPECT_EQ(missing->response()->message, "Not Found");
  EXPECT_FALSE(missing->response()->isSuccess());

  server.AddFile("b.txt", "moved here");
  auto redirected = std::make_shared<HttpRequest>(server.url("/redirect?to=" + server.url("/files/b.txt")));
  Run(redirected);
  ASSERT_NE(redirected->response(), nullptr);
  EXPECT_EQ(redirected->response()->data, "moved here");
}

TEST_F(HttpRequestTest, ARangedReplyHandsItsHeadOverBeforeItsBody) {
  server.AddFile("c.bin", "0123456789");
  auto ranged = std::make_shared<HttpRequest>(server.url("/redirect?to=" + server.url("/files/c.bin")));
  ranged->SetRange("bytes=4-");
  std::vector<int> heads;
  std::string body;
  std::optional<std::string> rangeAtFirstByte;
  ranged->SetOnHeaders([&](HttpRequest&, const HttpResponse& head) { heads.push_back(head.statusCode); });
  ranged->SetOnFragment([&](HttpRequest& self, std::string_view fragment) {
    if (body.empty()) rangeAtFirstByte = self.lastHead()->GetFirstHeaderValue("content-range");
    body += fragment;
  });
  Run(ranged);
  ASSERT_FALSE(heads.empty());
  EXPECT_EQ(heads.back(), 206) << "the redirect's head first, the file's last";
  EXPECT_EQ(rangeAtFirstByte, std::optional<std::string>("bytes 4-9/10"));
  EXPECT_EQ(body, "456789");
  ASSERT_NE(ranged->response(), nullptr);
  EXPECT_EQ(ranged->response()->message, "Partial Content");
  EXPECT_EQ(ranged->response()->GetFirstHeaderValue("Content-Range"), std::optional<std::string>("bytes 4-9/10"));
}

TEST_F(HttpRequestTest, APostSendsItsBodyAndContentType) {
  auto post = std::make_shared<HttpRequest>(server.url("/echo"), HttpMethod::Post);
  post->SetRawData("a=1", "application/x-www-form-urlencoded");
  post->SetHeader("X-Trace", "one");
  post->SetHeader("x-trace", "two");
  EXPECT_EQ(post->headers().size(), 1u);
  EXPECT_EQ(post->GetFirstHeaderValue("X-TRACE"), "two");
  Run(post);
  ASSERT_NE(post->response(), nullptr);
  EXPECT_EQ(post->response()->data, "application/x-www-form-urlencoded\na=1");
}

TEST_F(HttpRequestTest, OtherSchemesErrAbortsAndStallsEndWithTheirStates) {
  auto ftp = std::make_shared<HttpRequest>("ftp://127.0.0.1/file");
  Run(ftp);
  EXPECT_EQ(ftp->state(), HttpRequestState::Error);
  EXPECT_EQ(ftp->response(), nullptr);
  EXPECT_NE(ftp->error().find("only http and https"), std::string::npos) << ftp->error();

  auto aborted = std::make_shared<HttpRequest>(server.url("/stall"));
  aborted->SetOnRequestFinished([](HttpRequest&, const HttpResponse*) {});
  ASSERT_TRUE(aborted->Send());
  ASSERT_TRUE(FramesUntil([&] { return !server.requests().empty(); }));
  aborted->Abort();
  ASSERT_TRUE(FramesUntil([&] { return aborted->isDone(); }));
  EXPECT_EQ(aborted->state(), HttpRequestState::Aborted);

  auto stalled = std::make_shared<HttpRequest>(server.url("/stall-body"));
  stalled->SetTimeout(1000ms);
  Run(stalled);
  EXPECT_EQ(stalled->state(), HttpRequestState::TimedOut);
}

TEST(LogSafeUrlTest, QueriesFragmentsAndCredentialsNeverReachALogLine) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case urls[] = {
      {"http://h/mobile/api.php?sk=SECRET", "http://h/mobile/api.php"},
      {"https://u:pw@h:8080/a/b?x=1#frag", "https://h:8080/a/b"},
      {"https://h/p#only", "https://h/p"},
      {"http://h", "http://h"},
      {"not a url?q", "not a url"},
  };
  for (const Case& c : urls) EXPECT_EQ(LogSafeUrl(c.in), c.out) << c.in;
  // Keys and file names keep all but the credentials.
  const Case keys[] = {
      {"http://user:secret@host/bj", "http://host/bj"},
      {"https://u@h:8080?sk=1#f", "https://h:8080?sk=1#f"},
      {"http://h/a?next=http://u:p@x/", "http://h/a?next=http://u:p@x/"},
      {"page?u=ftp://u:p@x", "page?u=ftp://u:p@x"},
  };
  for (const Case& c : keys) EXPECT_EQ(UrlWithoutUserInfo(c.in), c.out) << c.in;
  EXPECT_EQ(LogSafeText("malformed address 'HTTP://h/x?sk=1' and http://u@h/?t=2 end"),
            "malformed address 'HTTP://h/x' and http://h/ end");
  EXPECT_EQ(LogSafeText("unsupported scheme \"ftp\" in \"ftp://h/x?sk=1\""), "unsupported scheme \"ftp\" in \"ftp://h/x\"");
  EXPECT_EQ(LogSafeText("no address? here :// x"), "no address? here :// x");
}

}  // namespace
}  // namespace platform
