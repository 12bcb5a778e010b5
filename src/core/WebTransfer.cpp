#include "core/WebTransfer.h"

#include <utf8cpp/utf8.h>

#include <iterator>
#include <string>
#include <utility>

#include "platform/engine/ErrorText.h"
#include "platform/net/WebClient.h"

namespace {

using platform::Value;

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

}  // namespace

std::string WebTransfer::AbsoluteAddressError(const std::string& url) {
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

void WebTransfer::Begin(const std::shared_ptr<WebTransfer>& self, platform::WebRequest request, Progress progress,
                        Done done) {
  if (progress) {
    request.onProgress = [self, progress = std::move(progress)](int, const platform::WebProgress& report) {
      progress(self, report);
    };
  } else {
    request.onProgress = nullptr;
  }
  request.onComplete = [self, done = std::move(done)](const platform::WebResult& result) {
    self->busy_ = false;
    self->id_ = 0;
    if (done) done(self, result);
  };
  self->busy_ = true;
  self->id_ = platform::WebClient::Current().Start(std::move(request));
}

void WebTransfer::CancelAsync() {
  if (busy_ && id_ > 0) platform::WebClient::Current().Cancel(id_);
}

Value WebTransfer::ProgressRecord(const platform::WebProgress& progress) {
  platform::ValueDict record;
  record.Set("BytesSent", Value(static_cast<long long>(progress.bytesSent)));
  record.Set("TotalBytesToSend", Value(static_cast<long long>(progress.totalBytesToSend)));
  record.Set("BytesReceived", Value(static_cast<long long>(progress.bytesReceived)));
  record.Set("TotalBytesToReceive", Value(static_cast<long long>(progress.totalBytesToReceive)));
  record.Set("ProgressPercentage", Value(progress.percent()));
  return Value(std::move(record));
}

Value WebTransfer::CompletionRecord(const platform::WebResult& result, bool withReply) {
  const bool ok = result.succeeded();
  platform::ValueDict record;
  if (withReply) record.Set("Result", ok ? Value(Utf8Text(result.body)) : Value());
  record.Set("Error", ok ? Value() : Value(result.error.empty() ? std::string("the request failed") : result.error));
  record.Set("Cancelled", Value(result.cancelled()));
  return Value(std::move(record));
}
