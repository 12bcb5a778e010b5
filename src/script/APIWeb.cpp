// The facade's form posts and downloads.

#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/Util.h"
#include "core/WebTransfer.h"
#include "net/WebClientEx.h"
#include "platform/engine/Log.h"
#include "platform/net/LogSafeUrl.h"
#include "platform/net/WebClient.h"
#include "platform/storage/ConfinedPath.h"
#include "platform/storage/Folders.h"
#include "script/API.h"

namespace {

using platform::Value;

// A handler that throws is logged; the transfer goes on (or has ended).
void Call(const API::WebEventHandler& handler, const std::shared_ptr<WebTransfer>& client, Value record,
          std::string_view member) {
  if (!handler) return;
  try {
    handler(Value(std::static_pointer_cast<platform::HostObject>(client)), record);
  } catch (const std::exception& error) {
    platform::Log::Error("API." + std::string(member) + " handler failed: " + error.what());
  } catch (...) {
    platform::Log::Error("API." + std::string(member) + " handler failed");
  }
}

// The request for a download, or the reason it cannot start.
std::optional<platform::WebRequest> DownloadRequest(const std::string& src, const std::string& SavePath,
                                                    std::string* why) {
  *why = WebTransfer::AbsoluteAddressError(src);
  if (why->empty()) *why = platform::WebClient::CheckUrl(src);
  std::optional<std::filesystem::path> target;
  if (why->empty()) target = platform::ConfinedFilePath(platform::Folders::DataPath(), SavePath, why);
  if (!why->empty()) return std::nullopt;
  platform::WebRequest request;
  request.url = src;
  request.downloadTo = *target;
  return request;
}

}  // namespace

std::shared_ptr<WebClientEx> API::SendRequest(const std::string& url, std::string_view data,
                                              const WebEventHandler& progressHander,
                                              const WebEventHandler& completeHandler) {
  if (std::string why = WebTransfer::AbsoluteAddressError(url); !why.empty()) throw std::invalid_argument(why);
  auto client = std::make_shared<WebClientEx>();
  client->SetContentType("application/x-www-form-urlencoded");
  WebClientEx::UploadProgress progress;
  if (progressHander) {
    progress = [progressHander](const std::shared_ptr<WebClientEx>& self, const platform::WebProgress& report) {
      Call(progressHander, self, WebTransfer::ProgressRecord(report), "SendRequest");
    };
  }
  std::string why;
  const bool started = client->UploadStringAsync(
      url, "POST", std::string(data), std::move(progress),
      [completeHandler](const std::shared_ptr<WebClientEx>& self, const platform::WebResult& result) {
        Call(completeHandler, self, WebTransfer::CompletionRecord(result, true), "SendRequest");
      },
      &why);
  if (!started) Log(Value("Post err " + platform::LogSafeText(why)));
  return client;
}

namespace {

// The request of a download the facade can start, or none once the reason
// is logged through the facade's log.
std::optional<platform::WebRequest> DownloadOrLog(const std::string& src, const std::string& SavePath) {
  std::string why;
  std::optional<platform::WebRequest> request = DownloadRequest(src, SavePath, &why);
  if (!request) API::Log(Value("AsyncDownLoad err:" + platform::LogSafeText(why)));
  return request;
}

}  // namespace

std::shared_ptr<WebTransfer> API::DownLoad(const std::string& src, const std::string& SavePath,
                                           const WebEventHandler& progressHander,
                                           const WebEventHandler& completeHander) {
  auto client = std::make_shared<WebTransfer>();
  std::optional<platform::WebRequest> request = DownloadOrLog(src, SavePath);
  if (!request) return client;
  request->connectTimeout = Util::kDownloadConnectTimeout;
  WebTransfer::Progress progress;
  if (progressHander) {
    progress = [progressHander](const std::shared_ptr<WebTransfer>& self, const platform::WebProgress& report) {
      Call(progressHander, self, WebTransfer::ProgressRecord(report), "DownLoad");
    };
  }
  WebTransfer::Begin(client, std::move(*request), std::move(progress),
                     [completeHander](const std::shared_ptr<WebTransfer>& self, const platform::WebResult& result) {
                       Call(completeHander, self, WebTransfer::CompletionRecord(result, false), "DownLoad");
                     });
  return client;
}

std::shared_ptr<WebTransfer> API::DownLoadBlocking(const std::string& src, const std::string& SavePath,
                                                   const WebEventHandler& progressHander,
                                                   const WebEventHandler& completeHander) {
  auto client = std::make_shared<WebTransfer>();
  std::optional<platform::WebRequest> request = DownloadOrLog(src, SavePath);
  if (!request) return client;
  // A client of its own, pumped here: the engine's goes on between frames.
  platform::WebClient web;
  std::optional<platform::WebResult> ended;
  request->timeout = kBlockingDownloadTimeout;
  if (progressHander) {
    request->onProgress = [&](int, const platform::WebProgress& report) {
      Call(progressHander, client, WebTransfer::ProgressRecord(report), "DownLoad");
    };
  }
  request->onComplete = [&ended](const platform::WebResult& result) { ended = result; };
  web.Start(std::move(*request));
  // libcurl ends the transfer at the time-out; the bound here is only a backstop.
  const auto deadline = std::chrono::steady_clock::now() + kBlockingDownloadTimeout + std::chrono::seconds(5);
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    web.Wait(std::chrono::milliseconds(50));
    web.Pump();
  }
  if (!ended) {
    platform::WebResult timedOut;
    timedOut.state = platform::WebState::TimedOut;
    timedOut.error = "the download did not end in time";
    ended = timedOut;
  }
  Call(completeHander, client, WebTransfer::CompletionRecord(*ended, false), "DownLoad");
  return client;
}
