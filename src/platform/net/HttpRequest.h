#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/WebClient.h"
#include "platform/runtime/HostObject.h"

namespace platform {

class Engine;
struct WebResult;

enum class HttpMethod { Get = 0, Post = 1 };

// Where a request is. The last four are how it can end besides Finished.
enum class HttpRequestState {
  Initial = 0,             // made, not sent
  Processing = 1,          // sent, no answer yet
  Finished = 2,            // an answer arrived, of any status
  Error = 3,               // it could not start, or failed on the way
  Aborted = 4,             // Abort was called
  ConnectionTimedOut = 5,  // no connection within the time-out
  TimedOut = 6,            // connected, but the answer took too long or stalled
};

// The answer to a request that finished.
struct HttpResponse {
  int statusCode = 0;
  std::string message;  // the server's reason phrase, else the standard one ("OK", "Not Found")
  std::string data;     // the body's bytes
  std::vector<std::pair<std::string, std::string>> headers;  // the reply's headers, in order
  // The first header of that name (any case), or none.
  std::optional<std::string> GetFirstHeaderValue(std::string_view name) const;
  // The status is 2xx.
  bool isSuccess() const { return statusCode >= 200 && statusCode < 300; }
};

// One HTTP request of the client: address, method, headers and body, sent on
// the current engine's web client (http and https only, certificates
// checked, redirects followed). Its completion callback runs once on the
// main thread, between frames' Update and LateUpdate, with the final state
// and, for Finished, the response. A request is sent once; while it is in
// flight the web client keeps it alive. Main thread only.
class HttpRequest final : public HostObject, public std::enable_shared_from_this<HttpRequest> {
  PLATFORM_CLASS("HttpRequest")

 public:
  // `response` is null unless the state is Finished.
  using OnRequestFinished = std::function<void(HttpRequest& request, const HttpResponse* response)>;
  // Bytes received so far and the total (0 while unknown).
  using OnDownloadProgress = std::function<void(HttpRequest& request, std::uint64_t received, std::uint64_t total)>;
  // A streamed success body, in fragments of at most kFragmentBytes, in order.
  using OnFragment = std::function<void(HttpRequest& request, std::string_view fragment)>;
  static constexpr std::size_t kFragmentBytes = 1024;
  // A reply's status, reason and headers, before any of its body (`data` empty).
  using OnHeaders = std::function<void(HttpRequest& request, const HttpResponse& head)>;
  // The end of one batch of fragments (all those that came since the last frame).
  using OnFragmentsEnd = std::function<void(HttpRequest& request)>;

  explicit HttpRequest(std::string url, HttpMethod method = HttpMethod::Get, OnRequestFinished callback = {});
  HttpRequest(std::string url, OnRequestFinished callback)
      : HttpRequest(std::move(url), HttpMethod::Get, std::move(callback)) {}

  const std::string& url() const { return url_; }
  HttpMethod method() const { return method_; }

  // Headers sent with the request, in order; SetHeader replaces one of the same name.
  void SetHeader(std::string name, std::string value);
  void AddHeader(std::string name, std::string value);
  const std::vector<std::pair<std::string, std::string>>& headers() const { return headers_; }
  std::optional<std::string> GetFirstHeaderValue(std::string_view name) const;

  // The body of a POST and its content type.
  void SetRawData(std::string body, std::string contentType = {});
  const std::string& rawData() const { return body_; }

  // The whole request, and the connection alone; 0: the client's own limits.
  std::chrono::milliseconds timeout() const { return timeout_; }
  void SetTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
  std::chrono::milliseconds connectTimeout() const { return connectTimeout_; }
  void SetConnectTimeout(std::chrono::milliseconds timeout) { connectTimeout_ = timeout; }
  // No byte moving for this long ends the transfer as TimedOut (whole
  // seconds, at least one); 0: no such limit.
  std::chrono::milliseconds stallTimeout() const { return stallTimeout_; }
  void SetStallTimeout(std::chrono::milliseconds timeout) { stallTimeout_ = timeout; }

  void SetOnRequestFinished(OnRequestFinished callback) { callback_ = std::move(callback); }
  void SetOnDownloadProgress(OnDownloadProgress progress) { progress_ = std::move(progress); }
  // Streams a success body to `fragment` instead of keeping it; the
  // response's data then holds only an error reply's body.
  void SetOnFragment(OnFragment fragment) { fragment_ = std::move(fragment); }
  void SetOnFragmentsEnd(OnFragmentsEnd end) { fragmentsEnd_ = std::move(end); }
  void SetOnHeaders(OnHeaders headers) { headers_callback_ = std::move(headers); }
  // Asks for part of the body: sent as the "Range" header ("bytes=3000-").
  void SetRange(std::string range) { range_ = std::move(range); }
  const std::string& range() const { return range_; }

  // Starts the request on the current engine's web client; false when it
  // was sent before or no engine runs. A request that cannot start (another
  // scheme, a malformed address) ends as Error on the next frame.
  bool Send();
  // Stops a request in flight; its callback reports Aborted on the next frame.
  void Abort();

  HttpRequestState state() const { return state_; }
  bool isDone() const { return state_ != HttpRequestState::Initial && state_ != HttpRequestState::Processing; }
  // Set once Finished.
  const HttpResponse* response() const { return response_ ? &*response_ : nullptr; }
  // The status of the last reply heard, also when the transfer then failed
  // (a body cut short); 0 when no reply came.
  int lastStatus() const { return lastStatus_; }
  // The latest reply's status, reason and headers as they came, before its
  // body (a reply to a request that then failed included); none before.
  const std::optional<HttpResponse>& lastHead() const { return head_; }
  // Why it ended as it did, when not Finished.
  const std::string& error() const { return error_; }

  // The reason phrase the HTTP standard gives a status ("" for one it does not name).
  static std::string_view ReasonPhrase(int statusCode);

 private:
  void Complete(const WebResult& result);

  std::string url_;
  HttpMethod method_;
  OnRequestFinished callback_;
  OnDownloadProgress progress_;
  OnFragment fragment_;
  OnFragmentsEnd fragmentsEnd_;
  OnHeaders headers_callback_;
  std::optional<HttpResponse> head_;
  std::string range_;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::string body_;
  std::string contentType_;
  std::chrono::milliseconds timeout_{0};
  std::chrono::milliseconds connectTimeout_{0};
  std::chrono::milliseconds stallTimeout_;
  HttpRequestState state_ = HttpRequestState::Initial;
  std::optional<HttpResponse> response_;
  std::string error_;
  int lastStatus_ = 0;
  int id_ = 0;
  Engine* engine_ = nullptr;  // the engine whose client carries it
};

}  // namespace platform
