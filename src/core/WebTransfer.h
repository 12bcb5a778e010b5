#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"

class Util;

namespace platform {
struct WebProgress;
struct WebRequest;
struct WebResult;
}  // namespace platform

// The handle the scripts get for one web transfer started by Util.SendRequest
// or Util.DownLoad, to watch and cancel it. The scripts know it as the
// platform's plain web client class, "WebClient"; the web client with a
// time-out derives from it.
class WebTransfer : public platform::HostObject {
  PLATFORM_CLASS("WebClient")

 public:
  const std::string& contentType() const { return contentType_; }
  const std::string& encoding() const { return encoding_; }
  // From the start of a transfer until its completion has been delivered.
  bool IsBusy() const { return busy_; }
  // Stops the transfer; its completion reports it cancelled on the next frame.
  void CancelAsync();

  // The records the scripts' handlers receive:
  // - progress: "BytesSent", "TotalBytesToSend", "BytesReceived",
  //   "TotalBytesToReceive" (integers, totals 0 while unknown) and
  //   "ProgressPercentage" (0 to 100);
  // - completion: "Error" (the reason as text, none on success), "Cancelled"
  //   (flag) and, withReply, "Result" (the reply as UTF-8 text on success,
  //   none otherwise).
  static platform::Value ProgressRecord(const platform::WebProgress& progress);
  static platform::Value CompletionRecord(const platform::WebResult& result, bool withReply);

  // Why url is not an absolute address ("" when it is): a scheme, ":", and
  // something after it; with "//", a host. Other schemes than http and https
  // pass here: the web client refuses them when the transfer starts.
  static std::string AbsoluteAddressError(const std::string& url);

  // Runs `request` on the engine's web client behind the handle: busy until
  // the completion, which the handle's owner gets through `done` after the
  // handle is marked idle. The request's own progress and completion
  // handlers are replaced. The web client keeps the handle alive until then.
  using Progress = std::function<void(const std::shared_ptr<WebTransfer>& self, const platform::WebProgress&)>;
  using Done = std::function<void(const std::shared_ptr<WebTransfer>& self, const platform::WebResult&)>;
  static void Begin(const std::shared_ptr<WebTransfer>& self, platform::WebRequest request, Progress progress,
                    Done done);

 protected:
  friend class Util;
  int id_ = 0;  // the engine web client's id of the running transfer, 0 before one starts
  bool busy_ = false;
  std::string contentType_;
  std::string encoding_ = "utf-8";
};
