#include "net/WGHttpRequest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "core/Debuger.h"
#include "platform/archive/Zlib.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/Texture2D.h"
#include "support/FrameDriver.h"
#include "support/HttpServer.h"
#include "support/LogCapture.h"

namespace {

using platform::Value;
using Type = WGHttpRequest::RequestType;

// What an owner heard, with the frame it heard it in.
struct Heard {
  std::string kind;  // "text", "texture" or "fail"
  int tag = 0;
  std::string text;
  std::shared_ptr<platform::Texture2D> texture;
  long frame = 0;
};

class Recorder : public WGIRequestResult {
 public:
  void requestSuccessed(const std::string& responeStr, int requestTag) override {
    heard.push_back({"text", requestTag, responeStr, nullptr, platform::Time::frameCount()});
  }
  void requestSuccessedTexture(const std::shared_ptr<platform::Texture2D>& texture, int requestTag) override {
    heard.push_back({"texture", requestTag, "", texture, platform::Time::frameCount()});
  }
  void requestFail(int requestTag) override { heard.push_back({"fail", requestTag, "", nullptr, platform::Time::frameCount()}); }
  std::vector<Heard> heard;
};

// An owner that is a scene component.
class OwnerComponent : public platform::Behaviour, public Recorder {
  PLATFORM_CLASS("Test.OwnerComponent")
};

std::string Png(int width, int height) {
  const std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4), 0x7F);
  const std::vector<std::uint8_t> png = platform::ImageCodec::EncodePng(width, height, rgba);
  return std::string(png.begin(), png.end());
}

class WGHttpRequestTest : public ::testing::Test {
 protected:
  void SetUp() override { Debuger::isOpenDebug = true; }
  void TearDown() override { Debuger::isOpenDebug = false; }

  bool Heard(std::size_t count) {
    return nettest::FramesUntil(driver, [&] { return owner->heard.size() >= count; });
  }

  support::HttpServer server;
  support::FrameDriver driver;
  support::LogCapture log;
  std::shared_ptr<Recorder> owner = std::make_shared<Recorder>();
};

TEST_F(WGHttpRequestTest, ATextArrivesOnAWorkingTickThroughTheAgentMadeByTheFirstRequest) {
  server.AddFile("hello.txt", "h\xC3\xA9llo");
  EXPECT_EQ(platform::GameObject::Find(WGHttpRequest::kAgentName), nullptr);
  const int id = WGHttpRequest::newRequest(owner, Type::TEXT, server.url("/files/hello.txt"), 7, 5, false, false);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(WGHttpRequest::reqid(), 1);
  EXPECT_NE(platform::GameObject::Find(WGHttpRequest::kAgentName), nullptr);
  ASSERT_EQ(WGHttpRequest::requests().size(), 1u);
  EXPECT_EQ(WGHttpRequest::requests()[0]->taskid, 1);
  EXPECT_FALSE(WGHttpRequest::requests()[0]->idle);

  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(owner->heard[0].kind, "text");
  EXPECT_EQ(owner->heard[0].tag, 7);
  EXPECT_EQ(owner->heard[0].text, "h\xC3\xA9llo");
  EXPECT_EQ(owner->heard[0].frame % 5, 1) << "only every fifth frame works";
  EXPECT_TRUE(WGHttpRequest::requests()[0]->idle);
  driver.steps(10);
  EXPECT_EQ(owner->heard.size(), 1u);

  // A redirect is followed; the agent is made once.
  EXPECT_EQ(WGHttpRequest::newRequest(owner, Type::TEXT, server.url("/redirect?to=" + server.url("/files/hello.txt")),
                                      8, 5, false, false),
            2);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(owner->heard[1].text, "h\xC3\xA9llo");
}

TEST_F(WGHttpRequestTest, ImagesAreCachedAndASecondAskIsAnsweredInsideTheCall) {
  server.AddFile("face.png", Png(3, 2));
  const std::string url = server.url("/files/face.png");
  WGHttpRequest::newRequest(owner, Type::IMAGE, url, 1, 5, false, false);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(owner->heard[0].kind, "texture");
  ASSERT_TRUE(owner->heard[0].texture);
  EXPECT_EQ(owner->heard[0].texture->width(), 3);
  EXPECT_EQ(owner->heard[0].texture->height(), 2);
  EXPECT_EQ(owner->heard[0].texture->wrapMode(), platform::TextureWrapMode::Clamp);
  EXPECT_EQ(WGHttpRequest::AssetCacheURL(), std::vector<std::string>{url});

  const std::size_t served = server.requests().size();
  const std::size_t kept = WGHttpRequest::requests().size();
  const int id = WGHttpRequest::newRequest(owner, Type::IMAGE, url, 2, 5, false, false);
  ASSERT_EQ(owner->heard.size(), 2u) << "answered before newRequest returns";
  EXPECT_EQ(id, 2);
  EXPECT_EQ(owner->heard[1].tag, 2);
  EXPECT_NE(owner->heard[1].texture, owner->heard[0].texture) << "a fresh texture";
  EXPECT_EQ(WGHttpRequest::requests().size(), kept) << "no request object for a cache hit";
  for (const auto& request : WGHttpRequest::requests()) EXPECT_NE(request->taskid, id);
  EXPECT_EQ(server.requests().size(), served);

  // noCache drops the entry, asks again, and caches the fresh answer.
  WGHttpRequest::newRequest(owner, Type::IMAGE, url, 3, 5, false, true);
  EXPECT_TRUE(WGHttpRequest::AssetCacheURL().empty());
  ASSERT_TRUE(Heard(3));
  EXPECT_EQ(owner->heard[2].kind, "texture");
  EXPECT_EQ(server.requests().size(), served + 1);
  EXPECT_EQ(WGHttpRequest::AssetCacheURL(), std::vector<std::string>{url});
}

TEST_F(WGHttpRequestTest, TheFiftyFirstImageEvictsTheFirst) {
  server.AddFile("p.png", Png(1, 1));
  std::vector<std::string> urls;
  // One after another, so one connection serves them all.
  for (int i = 0; i < 51; ++i) {
    urls.push_back(server.url("/files/p.png?n=" + std::to_string(i)));
    WGHttpRequest::newRequest(owner, Type::IMAGE, urls.back(), i, 5, false, false);
    ASSERT_TRUE(Heard(owner->heard.size() + 1)) << i;
    ASSERT_EQ(owner->heard.back().kind, "texture") << i;
  }
  const std::vector<std::string> cached = WGHttpRequest::AssetCacheURL();
  ASSERT_EQ(cached.size(), 50u);
  EXPECT_EQ(cached.front(), urls[1]);
  EXPECT_EQ(cached.back(), urls[50]);
}

TEST_F(WGHttpRequestTest, IdleObjectsAreDiscardedOnlyOnceMoreThanTwentyAreKept) {
  // Requests that cannot start fail at once, without the network.
  for (int i = 0; i < 20; ++i) WGHttpRequest::newRequest(owner, Type::TEXT, "ftp://127.0.0.1/x", i, 5, false, false);
  ASSERT_TRUE(Heard(20));
  driver.steps(10);
  EXPECT_EQ(WGHttpRequest::requests().size(), 20u) << "twenty idle objects are kept";
  WGHttpRequest::newRequest(owner, Type::TEXT, "ftp://127.0.0.1/x", 20, 5, false, false);
  ASSERT_TRUE(Heard(21));
  // The tick that delivered the last one found 21 kept and dropped the 20
  // idle ones; the next one sees no more than the limit.
  EXPECT_EQ(WGHttpRequest::requests().size(), 1u);
  EXPECT_TRUE(WGHttpRequest::requests()[0]->idle);
  driver.steps(10);
  EXPECT_EQ(WGHttpRequest::requests().size(), 1u);
}

TEST_F(WGHttpRequestTest, CompressedTextIsInflatedAndBadAnswersFailOnTheNextWorkingTick) {
  server.AddFile("z.bin", platform::Zlib::Compress("{\"rooms\":[1,2]}"));
  server.AddFile("bad.png", "\x89PNG\r\n\x1A\nnot really");
  server.AddFile("bad.z", "not zlib");
  server.AddFile("latin1.txt", "caf\xE9");
  WGHttpRequest::newRequest(owner, Type::BYTEARRAY, server.url("/files/z.bin"), 1, 100, false, false);
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(owner->heard[0].kind, "text");
  EXPECT_EQ(owner->heard[0].text, "{\"rooms\":[1,2]}");

  struct Case {
    Type type;
    const char* path;
  };
  const Case cases[] = {
      {Type::IMAGE, "/files/bad.png"},
      {Type::BYTEARRAY, "/files/bad.z"},
      {Type::TEXT, "/files/latin1.txt"},
      {Type::TEXT, "/files/none"},  // 404: fails at once, not at the 100 s time-out
  };
  int tag = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::size_t before = owner->heard.size();
    WGHttpRequest::newRequest(owner, c.type, server.url(c.path), ++tag, 100, false, false);
    ASSERT_TRUE(Heard(before + 1));
    EXPECT_EQ(owner->heard.back().kind, "fail");
    EXPECT_EQ(owner->heard.back().tag, tag);
    EXPECT_LT(driver.engine().time().time, 20.0);
  }
  EXPECT_TRUE(WGHttpRequest::AssetCacheURL().empty()) << "bad image bytes are not cached";
  EXPECT_TRUE(log.Has("Request Finished with Error! the server answered with status 404 Not Found"));
}

TEST_F(WGHttpRequestTest, ASilentServerAndAStalledBodyTimeOutInFrameTimeWithTheUrlCut) {
  for (const char* path : {"/stall?sk=SECRET", "/stall-body?sk=SECRET"}) {
    SCOPED_TRACE(path);
    log.Clear();
    const double start = driver.engine().time().time;
    const std::size_t before = owner->heard.size();
    WGHttpRequest::newRequest(owner, Type::TEXT, server.url(path), 4, 0.5f, false, false);
    ASSERT_TRUE(Heard(before + 1));
    EXPECT_EQ(owner->heard.back().kind, "fail");
    // Each working tick adds one frame's time: 0.5 s of them takes 16 ticks, 80 frames.
    EXPECT_NEAR(driver.engine().time().time - start, 80 * support::FrameDriver::kFrame, 6 * support::FrameDriver::kFrame);
    const std::string cut = server.url(std::string(path).substr(0, std::string(path).find('?')));
    EXPECT_TRUE(log.Has("http time out:" + cut));
    EXPECT_FALSE(log.Contains("SECRET"));
  }
}

TEST_F(WGHttpRequestTest, CancelledRequestsAndDisabledOwnersHearNothing) {
  server.AddFile("a.txt", "a");
  const int id = WGHttpRequest::newRequest(owner, Type::TEXT, server.url("/files/a.txt"), 1, 5, false, false);
  WGHttpRequest::cancelRequest(id);
  EXPECT_TRUE(WGHttpRequest::requests()[0]->idle);
  WGHttpRequest::cancelRequest(999);  // unknown: nothing
  WGHttpRequest::tasks().push_back({owner, Type::TEXT, "http://x/", 5, 0, 42});
  WGHttpRequest::cancelRequest(42);
  EXPECT_TRUE(WGHttpRequest::tasks().empty());

  auto object = platform::GameObject::Create("owner");
  auto component = object->AddComponent<OwnerComponent>();
  WGHttpRequest::newRequest(component, Type::TEXT, server.url("/files/a.txt"), 2, 5, false, false);
  component->SetEnabled(false);
  const int done = WGHttpRequest::newRequest(owner, Type::TEXT, server.url("/files/a.txt"), 3, 5, false, false);
  ASSERT_TRUE(Heard(1));
  driver.steps(10);
  EXPECT_EQ(owner->heard.size(), 1u);
  EXPECT_EQ(owner->heard[0].tag, 3);
  EXPECT_TRUE(component->heard.empty());
  for (const auto& request : WGHttpRequest::requests()) EXPECT_TRUE(request->idle);

  WGHttpRequest::cancelRequest(done);  // finished and idle: nothing visible
  driver.steps(10);
  EXPECT_EQ(owner->heard.size(), 1u);
}

TEST_F(WGHttpRequestTest, SimpleRequestHandsTheTextTheTextureOrNoneToItsCallback) {
  server.AddFile("t.txt", "text");
  server.AddFile("i.png", Png(2, 2));
  std::vector<Value> got;
  const HttpRequestCallBack callback([&got](const Value& value) { got.push_back(value); });
  WGHttpRequest::simpleRequest(callback, Type::TEXT, server.url("/files/t.txt"), false, false);
  WGHttpRequest::simpleRequest(callback, Type::IMAGE, server.url("/files/i.png"), false, false);
  WGHttpRequest::simpleRequest(callback, Type::TEXT, server.url("/files/missing"), false, false);
  EXPECT_FLOAT_EQ(WGHttpRequest::requests()[0]->httpTimeOut, 20);
  EXPECT_EQ(WGHttpRequest::requests()[0]->requestTag, 0);
  ASSERT_TRUE(nettest::FramesUntil(driver, [&] { return got.size() >= 3; }));
  int texts = 0, textures = 0, nones = 0;
  for (const Value& value : got) {
    if (value.IsText()) texts += value.AsText() == "text" ? 1 : 0;
    if (auto texture = value.AsObject<platform::Texture2D>()) textures += texture->width() == 2 ? 1 : 0;
    if (value.IsNull()) ++nones;
  }
  EXPECT_EQ(texts, 1);
  EXPECT_EQ(textures, 1);
  EXPECT_EQ(nones, 1);

  // Without a callback it does nothing.
  WGHttpRequest::simpleRequest(HttpRequestCallBack(), Type::TEXT, server.url("/files/t.txt"), false, false);
  driver.steps(40);
}

}  // namespace
