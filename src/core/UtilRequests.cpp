// The members of Util that start web transfers for the scripts.

#include <utf8cpp/utf8.h>

#include <exception>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/FrameDelayCall.h"
#include "core/Util.h"
#include "core/UtilSupport.h"
#include "core/WebTransfer.h"
#include "platform/engine/ErrorText.h"
#include "platform/engine/Log.h"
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

std::string Utf8Text(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  utf8::replace_invalid(bytes.begin(), bytes.end(), std::back_inserter(text));
  return text;
}

bool IsSchemeChar(char c, bool first) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return letter;
  return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Why url is not an absolute address ("" when it is): a scheme, ":", and
// something after it; with "//", a host.
std::string AbsoluteAddressError(const std::string& url) {
  const std::string invalid = "Invalid URI: " + platform::QuoteInput(url) + " is not an absolute address";
  const std::size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == url.size()) return invalid;
  for (std::size_t i = 0; i < colon; ++i) {
    if (!IsSchemeChar(url[i], i == 0)) return invalid;
  }
  for (char c : url) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return invalid;
  }
  const std::string_view rest = std::string_view(url).substr(colon + 1);
  if (rest.starts_with("//")) {
    std::string_view authority = rest.substr(2);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    const std::string_view scheme = std::string_view(url).substr(0, colon);
    const bool fileScheme = scheme.size() == 4 && (scheme == "file" || scheme == "FILE");
    if (!fileScheme && (authority.empty() || authority.front() == ':')) return invalid;
  }
  return "";
}

Value ProgressRecord(const platform::WebProgress& progress) {
  platform::ValueDict record;
  record.Set("BytesSent", Value(static_cast<long long>(progress.bytesSent)));
  record.Set("TotalBytesToSend", Value(static_cast<long long>(progress.totalBytesToSend)));
  record.Set("BytesReceived", Value(static_cast<long long>(progress.bytesReceived)));
  record.Set("TotalBytesToReceive", Value(static_cast<long long>(progress.totalBytesToReceive)));
  record.Set("ProgressPercentage", Value(progress.percent()));
  return Value(std::move(record));
}

Value CompletionRecord(const platform::WebResult& result, bool withReply) {
  const bool ok = result.succeeded();
  platform::ValueDict record;
  if (withReply) record.Set("Result", ok ? Value(Utf8Text(result.body)) : Value());
  record.Set("Error", ok ? Value() : Value(result.error.empty() ? std::string("the request failed") : result.error));
  record.Set("Cancelled", Value(result.cancelled()));
  return Value(std::move(record));
}

std::function<void(const platform::WebResult&)> Completion(const std::shared_ptr<WebTransfer>& client,
                                                           Value handler, bool withReply, std::string_view member,
                                                           bool* busy) {
  return [client, handler = std::move(handler), withReply, member, busy](const platform::WebResult& result) {
    *busy = false;
    Report(handler, {Value(client), CompletionRecord(result, withReply)}, member);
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

void WebTransfer::CancelAsync() {
  if (busy_ && id_ > 0) platform::WebClient::Current().Cancel(id_);
}

std::shared_ptr<WebTransfer> Util::SendRequest(const std::string& url, std::string_view data,
                                               platform::Value progressHander, platform::Value completeHandler,
                                               std::chrono::milliseconds timeout) {
  if (std::string why = AbsoluteAddressError(url); !why.empty()) throw std::invalid_argument(why);
  auto client = std::make_shared<WebTransfer>();
  client->contentType_ = "application/x-www-form-urlencoded";
  auto complete = Completion(client, std::move(completeHandler), true, "SendRequest", &client->busy_);
  if (std::string why = platform::WebClient::CheckUrl(url); !why.empty()) {
    platform::Log::Info("Post err " + why);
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
    Report(handler, {Value(client), ProgressRecord(progress)}, "SendRequest");
  };
  request.onComplete = std::move(complete);
  client->id_ = platform::WebClient::Current().Start(std::move(request));
  return client;
}

std::shared_ptr<WebTransfer> Util::DownLoad(const std::string& src, const std::string& SavePath,
                                            platform::Value progressHander, platform::Value completeHander,
                                            std::chrono::milliseconds timeout) {
  auto client = std::make_shared<WebTransfer>();
  auto complete = Completion(client, std::move(completeHander), false, "DownLoad", &client->busy_);
  std::string why = AbsoluteAddressError(src);
  if (why.empty()) why = platform::WebClient::CheckUrl(src);
  if (why.empty() && SavePath.empty()) why = "the save path is empty";
  if (!why.empty()) {
    platform::Log::Info("AsyncDownLoad err:" + why);
    CompleteLater(std::move(complete), why);
    return client;
  }
  platform::WebRequest request;
  request.url = src;
  request.downloadTo = SavePath;
  request.timeout = timeout;
  request.connectTimeout = kDownloadConnectTimeout;
  request.onProgress = [client, handler = std::move(progressHander)](int, const platform::WebProgress& progress) {
    Report(handler, {Value(client), ProgressRecord(progress)}, "DownLoad");
  };
  request.onComplete = std::move(complete);
  client->id_ = platform::WebClient::Current().Start(std::move(request));
  return client;
}
