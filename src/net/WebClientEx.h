#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/WebTransfer.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Value.h"

// The simple web client with a time-out: file downloads with progress and
// completion reports to two settable callbacks, and the text uploads the
// script facade's form posts run on. Every request it makes gets its
// time-out. One transfer at a time; reports arrive on the main thread
// between frames. Made through std::make_shared (it hands itself to its
// reports). Main thread only.
class WebClientEx : public WebTransfer, public std::enable_shared_from_this<WebClientEx> {
  PLATFORM_CLASS("WebClientEx")

 public:
  // Take the records WebTransfer describes (progress, completion without a reply).
  using DownProgress = platform::Delegate<void(platform::Value)>;
  using DownComplete = platform::Delegate<void(platform::Value)>;
  // Reports of an upload, for host code.
  using UploadProgress = std::function<void(const std::shared_ptr<WebClientEx>&, const platform::WebProgress&)>;
  using UploadDone = std::function<void(const std::shared_ptr<WebClientEx>&, const platform::WebResult&)>;

  static constexpr int kDefaultTimeout = 3000;

  WebClientEx() : WebClientEx(kDefaultTimeout) {}
  explicit WebClientEx(int timeout);

  // Milliseconds a request may wait for its connection, and may then go
  // without a byte moving, before it ends timed out; a transfer that keeps
  // moving is not cut. 0 or less: the web client's own limits.
  int Timeout() const { return _timeout; }
  void SetTimeout(int timeout) { _timeout = timeout; }

  DownProgress progress;
  DownComplete complete;

  // Where downFile may write: the data folder unless the owner names
  // another folder it owns.
  std::filesystem::path downloadRoot() const;
  void SetDownloadRoot(std::filesystem::path root) { downloadRoot_ = std::move(root); }

  // Starts downloading src into the file SavePath (relative to the download
  // folder, or a path inside it) and returns at once; the file is replaced
  // only once complete. One that cannot start (an address that is not http
  // or https, a path outside the folder, a transfer already running) logs
  // "AsyncDownLoad err:" + the reason and reports to nobody.
  void downFile(const std::string& src, const std::string& SavePath);

  // Sends `data` (UTF-8) to url with `method` and the client's content type;
  // false with the reason when it cannot start (as for downFile), and then
  // nothing is reported.
  bool UploadStringAsync(const std::string& url, const std::string& method, std::string data, UploadProgress onProgress,
                         UploadDone onDone, std::string* error);

  // Sets the content type sent with uploads.
  void SetContentType(std::string contentType) { contentType_ = std::move(contentType); }

  // Stops a running transfer and drops both callbacks: nothing is reported after it.
  void Close();

 private:
  // The time-outs of one request.
  void ApplyTimeout(platform::WebRequest& request) const;
  bool Refuse(std::string* error, std::string why) const;

  int _timeout;
  std::filesystem::path downloadRoot_;
};
