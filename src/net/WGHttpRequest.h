#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/SimpleHttpResult.h"
#include "net/WGIRequestResult.h"
#include "platform/runtime/Value.h"

namespace platform {
class GameObject;
class HttpRequest;
struct HttpResponse;
class Texture2D;
}  // namespace platform

// The host's HTTP GET service: a caller asks for a URL as a text, an image
// or a zlib-compressed text, with a tag and a time-out, gets a request id at
// once, and hears the answer later through its WGIRequestResult. Images are
// kept in a small cache by URL. Answers are delivered by a supervising tick
// on the per-frame registry's after-update list that works on every fifth
// frame (frame count modulo 5 is 1); each working tick adds that frame's
// time to every waiting request, so a request times out after about five
// times its time-out at a steady frame rate.
//
// A failure, a time-out, an HTTP error status and an answer that cannot be
// decoded (bad image bytes, a bad zlib stream, text that is not UTF-8) all
// reach the owner as requestFail on the next working tick. Owners that are
// scene components hear nothing once destroyed or disabled. State is per
// engine: the request list, the id counter, the cache and the tick belong to
// the engine that made them. Main thread only.
class WGHttpRequest : public std::enable_shared_from_this<WGHttpRequest> {
 public:
  enum class RequestType : std::int32_t { TEXT = 0, IMAGE = 1, BYTEARRAY = 2 };
  enum class ClientState : std::int32_t { init = 0, fail = 1, jump = 2, success = 3 };

  // A waiting task; nothing adds one, cancelling looks there first.
  struct RequestTask {
    std::shared_ptr<WGIRequestResult> requestResult;
    RequestType inType = RequestType::TEXT;
    std::string url;
    float inHttpTimeOut = 5;
    int tag = 0;
    int taskid = 0;
  };

  static constexpr std::string_view kAgentName = "_WGHTTP_AGENT";
  // Above this many kept request objects, idle ones are discarded.
  static constexpr int ListLimit = 20;
  // Images kept by the cache.
  static constexpr std::size_t kImageCacheLimit = 50;

  // ---- The service

  // Starts a GET and returns its request id. An IMAGE request for a cached
  // URL answers inside the call (unless noCache, which drops the cached
  // entry first). nolimit has no effect.
  static int newRequest(const std::shared_ptr<WGIRequestResult>& requestResult, RequestType inType,
                        const std::string& url, int tag, float inHttpTimeOut, bool nolimit, bool noCache);
  // newRequest with the callback as its owner, tag 0 and a 20 s time-out.
  static int simpleRequest(HttpRequestCallBack callback, RequestType inType, const std::string& url, bool nolimit,
                           bool noCache);
  // Forgets the request with that id without any callback; an unknown id does nothing.
  static void cancelRequest(int handlerid);

  // ---- Inspection

  // The kept request objects, in creation order.
  static std::vector<std::shared_ptr<WGHttpRequest>> requests();
  static std::vector<RequestTask>& tasks();
  static int reqid();
  // The cached image URLs, oldest first.
  static std::vector<std::string> AssetCacheURL();
  // The agent object, once the first request made it.
  static std::shared_ptr<platform::GameObject> mInstance();

  // ---- One request object

  explicit WGHttpRequest(std::shared_ptr<WGIRequestResult> requestResult);
  WGHttpRequest(std::shared_ptr<WGIRequestResult> requestResult, float inHttpTimeOut);
  WGHttpRequest(std::shared_ptr<WGIRequestResult> requestResult, RequestType inType);
  WGHttpRequest(std::shared_ptr<WGIRequestResult> requestResult, float inHttpTimeOut, RequestType inType);
  ~WGHttpRequest();
  WGHttpRequest(const WGHttpRequest&) = delete;
  WGHttpRequest& operator=(const WGHttpRequest&) = delete;

  // Releases the platform request (stopping it when it still runs) and the
  // result, forgets the owner; idle from then on.
  void dispose();
  // Logs "loading:" + the percentage of a download-progress record; nothing connects it.
  static void DownloadProgressChanged(const platform::Value& sender, const platform::Value& e);

  int taskid = 0;
  RequestType type = RequestType::TEXT;
  int requestTag = 0;
  std::string requesturl;
  float httpTimeOut = 5;
  float tempTime = 0;
  bool idle = true;
  bool isFinish = false;
  ClientState state = ClientState::init;
  std::optional<std::string> resultarr;
  std::shared_ptr<WGIRequestResult> requestBody;

 private:
  struct Agent;
  static Agent& Current();
  static void Tick(float delta);
  void Start();
  void OnFinished(platform::HttpRequest& request, const platform::HttpResponse* response);
  // Delivers the answer (or the failure) to a live owner.
  void Check(float delta);
  void Deliver();
  bool OwnerGone() const;

  std::function<void(const std::string&, int)> requestSuccessed;
  std::function<void(const std::shared_ptr<platform::Texture2D>&, int)> requestSuccessedTexture;
  std::function<void(int)> requestFail;
  std::shared_ptr<platform::HttpRequest> request;
};
