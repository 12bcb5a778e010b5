// The members of Util that start web transfers for the scripts.

#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/FrameDelayCall.h"
#include "core/Util.h"
#include "core/UtilSupport.h"
#include "core/WebTransfer.h"
#include "platform/engine/Log.h"
#include "platform/net/LogSafeUrl.h"
#include "platform/net/WebClient.h"

namespace {

using platform::Value;
using util_support::CallScript;

// The same for reports delivered from the frame loop (web transfers): a
// failure is logged there and goes no further.
void Report(const Value& function, std::initializer_list<Value> args, std::string_view member) {
  try {
    CallScript(function, args, member);
  } catch (const std::exception& error) {
    platform::Log::Error(std::string(member) + " handler failed: " + error.what());
  } catch (...) {
    platform::Log::Error(std::string(member) + " handler failed");
  }
}

std::function<void(const platform::WebResult&)> Completion(const std::shared_ptr<WebTransfer>& client,
                                                           Value handler, bool withReply, std::string_view member,
                                                           bool* busy) {
  return [client, handler = std::move(handler), withReply, member, busy](const platform::WebResult& result) {
    *busy = false;
    Report(handler, {Value(client), WebTransfer::CompletionRecord(result, withReply)}, member);
  };
}

// Completes a transfer that never started, on the next frame, with its reason.
void CompleteLater(std::function<void(const platform::WebResult&)> complete, const std::string& why) {
  platform::WebResult failure;
  failure.state = platform::WebState::Error;
  failure.error = why;
  FrameDelayCall::Add(FrameDelayCall::DelayCall([complete = std::move(complete), failure] { complete(failure); }), 1);
}

}  // namespace

std::shared_ptr<WebTransfer> Util::SendRequest(const std::string& url, std::string_view data,
                                               platform::Value progressHander, platform::Value completeHandler,
                                               std::chrono::milliseconds timeout) {
  if (std::string why = WebTransfer::AbsoluteAddressError(url); !why.empty()) throw std::invalid_argument(why);
  auto client = std::make_shared<WebTransfer>();
  client->busy_ = true;  // until the completion, also of one that never started
  client->contentType_ = "application/x-www-form-urlencoded";
  auto complete = Completion(client, std::move(completeHandler), true, "SendRequest", &client->busy_);
  if (std::string why = platform::WebClient::CheckUrl(url); !why.empty()) {
    platform::Log::Info("Post err " + platform::LogSafeText(why));
    CompleteLater(std::move(complete), why);
    return client;
  }
  platform::WebRequest request;
  request.url = url;
  request.method = "POST";
  request.contentType = client->contentType_;
  request.body = std::string(data);
  request.timeout = timeout;
  request.onProgress = [client, handler = std::move(progressHander)](int, const platform::WebProgress& progress) {
    Report(handler, {Value(client), WebTransfer::ProgressRecord(progress)}, "SendRequest");
  };
  request.onComplete = std::move(complete);
  client->id_ = platform::WebClient::Current().Start(std::move(request));
  return client;
}

std::shared_ptr<WebTransfer> Util::DownLoad(const std::string& src, const std::string& SavePath,
                                            platform::Value progressHander, platform::Value completeHander,
                                            std::chrono::milliseconds timeout) {
  auto client = std::make_shared<WebTransfer>();
  client->busy_ = true;  // until the completion, also of one that never started
  auto complete = Completion(client, std::move(completeHander), false, "DownLoad", &client->busy_);
  std::string why = WebTransfer::AbsoluteAddressError(src);
  if (why.empty()) why = platform::WebClient::CheckUrl(src);
  if (why.empty() && SavePath.empty()) why = "the save path is empty";
  if (!why.empty()) {
    platform::Log::Info("AsyncDownLoad err:" + platform::LogSafeText(why));
    CompleteLater(std::move(complete), why);
    return client;
  }
  platform::WebRequest request;
  request.url = src;
  request.downloadTo = SavePath;
  request.timeout = timeout;
  request.connectTimeout = kDownloadConnectTimeout;
  request.onProgress = [client, handler = std::move(progressHander)](int, const platform::WebProgress& progress) {
    Report(handler, {Value(client), WebTransfer::ProgressRecord(progress)}, "DownLoad");
  };
  request.onComplete = std::move(complete);
  client->id_ = platform::WebClient::Current().Start(std::move(request));
  return client;
}
