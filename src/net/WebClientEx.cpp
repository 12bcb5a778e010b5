#include "net/WebClientEx.h"

#include <chrono>
#include <exception>
#include <optional>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/net/LogSafeUrl.h"
#include "platform/net/WebClient.h"
#include "platform/storage/ConfinedPath.h"
#include "platform/storage/Folders.h"

namespace {

using platform::Value;

// A host callback that throws is logged; the transfer has ended either way.
template <class F>
void Deliver(const F& callback, const Value& record, std::string_view what) {
  if (!callback) return;
  try {
    callback(record);
  } catch (const std::exception& error) {
    platform::Log::Error("WebClientEx " + std::string(what) + " handler failed: " + error.what());
  } catch (...) {
    platform::Log::Error("WebClientEx " + std::string(what) + " handler failed");
  }
}

}  // namespace

WebClientEx::WebClientEx(int timeout) : _timeout(timeout) {}

std::filesystem::path WebClientEx::downloadRoot() const {
  return downloadRoot_.empty() ? platform::Folders::DataPath() : downloadRoot_;
}

void WebClientEx::ApplyTimeout(platform::WebRequest& request) const {
  if (_timeout <= 0) return;
  const std::chrono::milliseconds limit{_timeout};
  request.connectTimeout = limit;
  request.stallTimeout = limit;
}

bool WebClientEx::Refuse(std::string* error, std::string why) const {
  if (error != nullptr) *error = std::move(why);
  return false;
}

void WebClientEx::downFile(const std::string& src, const std::string& SavePath) {
  std::string why;
  if (busy_) {
    why = "a transfer is already running on this client";
  } else {
    why = WebTransfer::AbsoluteAddressError(src);
    if (why.empty()) why = platform::WebClient::CheckUrl(src);
  }
  std::optional<std::filesystem::path> target;
  if (why.empty()) target = platform::ConfinedFilePath(downloadRoot(), SavePath, &why);
  if (!why.empty()) {
    platform::Log::Warning("AsyncDownLoad err:" + platform::LogSafeText(why));
    return;
  }
  platform::WebRequest request;
  request.url = src;
  request.downloadTo = *target;
  ApplyTimeout(request);
  Begin(
      shared_from_this(), std::move(request),
      [](const std::shared_ptr<WebTransfer>& self, const platform::WebProgress& report) {
        const auto& client = static_cast<const WebClientEx&>(*self);
        Deliver(client.progress, WebTransfer::ProgressRecord(report), "progress");
      },
      [](const std::shared_ptr<WebTransfer>& self, const platform::WebResult& result) {
        const auto& client = static_cast<const WebClientEx&>(*self);
        Deliver(client.complete, WebTransfer::CompletionRecord(result, false), "complete");
      });
}

bool WebClientEx::UploadStringAsync(const std::string& url, const std::string& method, std::string data,
                                    UploadProgress onProgress, UploadDone onDone, std::string* error) {
  if (busy_) return Refuse(error, "a transfer is already running on this client");
  if (std::string why = platform::WebClient::CheckUrl(url); !why.empty()) return Refuse(error, std::move(why));
  if (method != "POST" && method != "GET") return Refuse(error, "unsupported method " + method);
  platform::WebRequest request;
  request.url = url;
  request.method = method;
  request.contentType = contentType_;
  request.body = std::move(data);
  ApplyTimeout(request);
  WebTransfer::Progress forward;
  if (onProgress) {
    forward = [onProgress = std::move(onProgress)](const std::shared_ptr<WebTransfer>& self,
                                                    const platform::WebProgress& report) {
      onProgress(std::static_pointer_cast<WebClientEx>(self), report);
    };
  }
  Begin(shared_from_this(), std::move(request), std::move(forward),
        [onDone = std::move(onDone)](const std::shared_ptr<WebTransfer>& self, const platform::WebResult& result) {
          if (onDone) onDone(std::static_pointer_cast<WebClientEx>(self), result);
        });
  return true;
}

void WebClientEx::Close() {
  progress = nullptr;
  complete = nullptr;
  CancelAsync();
}
