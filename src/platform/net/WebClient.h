#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// How long a transfer may go without moving a byte (either way) before it
// ends as timed out: the default of WebRequest::stallTimeout, and the limit of
// every blocking fetch.
inline constexpr std::chrono::milliseconds kWebStallTimeout{30000};

// How a request ended.
enum class WebState {
  Finished,            // a reply arrived (any status; see WebResult::succeeded)
  Error,               // it could not start, or failed on the way
  Aborted,             // cancelled
  ConnectionTimedOut,  // the time-out ran out before a connection was made
  TimedOut,            // the time-out ran out after the connection was made, or the
                       // transfer stalled for WebRequest::stallTimeout
};

struct WebProgress {
  std::uint64_t bytesSent = 0;
  std::uint64_t totalBytesToSend = 0;      // 0 when nothing is sent
  std::uint64_t bytesReceived = 0;
  std::uint64_t totalBytesToReceive = 0;   // 0 while unknown
  // 0 to 100: for a request with a body, sending is the first half and
  // receiving the second; otherwise receiving is the whole.
  int percent() const;
};

struct WebResult {
  int id = 0;
  WebState state = WebState::Error;
  long status = 0;             // the HTTP status of the last reply, 0 when there was none
  std::string reason;          // that reply's reason phrase as the server sent it ("" when none)
  std::vector<std::pair<std::string, std::string>> headers;  // that reply's headers, in order
  std::string body;            // the reply's bytes; for a download or a streamed request,
                               // only the body of an error reply (status outside 2xx)
  std::filesystem::path file;  // a download's file, once it is in place
  std::string error;           // why it did not succeed; empty on success
  bool cancelled() const { return state == WebState::Aborted; }
  bool succeeded() const { return state == WebState::Finished && status >= 200 && status < 300; }
};

struct WebRequest {
  std::string url;               // http:// or https:// only
  std::string method = "GET";    // "GET" or "POST"
  std::string contentType;       // sent as Content-Type when not empty
  std::string body;              // the POST body
  std::vector<std::pair<std::string, std::string>> headers;  // names must be tokens
  std::string range;             // sent as the Range header when not empty ("bytes=3000-")
  // When set, a success reply's body goes to this file: written to a
  // temporary file beside it and renamed over it once complete, so a failed,
  // stalled, cancelled or error-status download leaves an earlier file as it
  // was and no temporary behind.
  std::filesystem::path downloadTo;
  std::chrono::milliseconds timeout{0};         // the whole request; 0: none
  std::chrono::milliseconds connectTimeout{0};  // 0: the same as timeout (or libcurl's own when both are 0)
  // Less than a byte a second for this long (whole seconds, rounded up) ends
  // the transfer as timed out, with or without a time-out; 0: no such limit.
  std::chrono::milliseconds stallTimeout = kWebStallTimeout;
  std::size_t maxBodyBytes = std::size_t{64} << 20;  // a reply kept in memory beyond this fails
  int maxRedirects = 5;                         // followed, and only to http and https

  std::function<void(int id, const WebProgress&)> onProgress;
  // Streamed fragments: the body of a success reply, in order, as it
  // arrives; such a request keeps no body of its own.
  std::function<void(int id, std::string_view fragment)> onData;
  // A reply's status line and headers, once they are complete and before
  // any of its body is handed over (only status, reason and headers are
  // set). A redirect's reply comes first, then the next one.
  std::function<void(int id, const WebResult& head)> onHeaders;
  std::function<void(const WebResult&)> onComplete;
};

// The simple web client: HTTP and HTTPS with certificate checks, on libcurl's
// multi interface. Main-thread only: nothing happens between calls to Pump,
// and every handler runs inside Pump, in this order for each request:
// fragments, progress, completion (exactly once). A request that cannot start
// (a malformed address, another scheme, an unwritable download folder) gets
// its completion with the error on the next Pump, never inside Start.
//
// Pumping: the engine's client (Current()) is pumped in the Update phase of
// every frame. A client made directly is pumped by its owner.
class WebClient {
 public:
  WebClient();
  // Stops every transfer and removes their temporary files; no handler runs.
  ~WebClient();
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  // The current engine's client, made on first use and pumped after Update
  // every frame. There must be a current engine.
  static WebClient& Current();

  // Returns the request's id (> 0) at once.
  int Start(WebRequest request);
  // Stops a running request; its completion (Aborted) comes on the next Pump.
  // False when the id is not running (unknown, already ended or already cancelled).
  bool Cancel(int id);
  // Moves every transfer on as far as it can without blocking, then runs the handlers.
  void Pump();
  // Blocks until a transfer has something to do or `limit` passes (for owners
  // and tests that pump in a loop); returns at once when a Pump has work queued.
  void Wait(std::chrono::milliseconds limit);
  // Requests started and not yet completed.
  std::size_t pending() const;

  // The same checks Start makes of an address, at once: "" when it is an
  // absolute http or https address, else the reason.
  static std::string CheckUrl(const std::string& url);

  // A blocking read for small resources: waits at most `timeout` (never for
  // ever) and runs no frame meanwhile. Takes http and https addresses, and
  // "file://" addresses of local files, which are read directly.
  static WebResult FetchText(const std::string& url, std::chrono::milliseconds timeout);

 private:
  struct Transfer;
  struct Multi;
  void Finish(Transfer& transfer, int code);
  void Queue(int id, WebResult result, std::function<void(const WebResult&)> onComplete);

  std::unique_ptr<Multi> multi_;
  std::map<int, std::unique_ptr<Transfer>> transfers_;
  struct Queued {
    WebResult result;
    std::function<void(const WebResult&)> onComplete;
  };
  std::vector<Queued> queued_;
  int nextId_ = 1;
};

}  // namespace platform
