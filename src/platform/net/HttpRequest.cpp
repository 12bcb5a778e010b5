#include "platform/net/HttpRequest.h"

#include <exception>
#include <strings.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/net/LogSafeUrl.h"
#include "platform/net/WebClient.h"

namespace platform {

namespace {

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

HttpRequestState StateOf(WebState state) {
  switch (state) {
    case WebState::Finished: return HttpRequestState::Finished;
    case WebState::Error: return HttpRequestState::Error;
    case WebState::Aborted: return HttpRequestState::Aborted;
    case WebState::ConnectionTimedOut: return HttpRequestState::ConnectionTimedOut;
    case WebState::TimedOut: return HttpRequestState::TimedOut;
  }
  return HttpRequestState::Error;
}

}  // namespace

HttpRequest::HttpRequest(std::string url, HttpMethod method, OnRequestFinished callback)
    : url_(std::move(url)), method_(method), callback_(std::move(callback)), stallTimeout_(kWebStallTimeout) {}

std::optional<std::string> HttpResponse::GetFirstHeaderValue(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (SameName(key, name)) return value;
  }
  return std::nullopt;
}

void HttpRequest::SetHeader(std::string name, std::string value) {
  std::erase_if(headers_, [&](const auto& header) { return SameName(header.first, name); });
  headers_.emplace_back(std::move(name), std::move(value));
}

void HttpRequest::AddHeader(std::string name, std::string value) { headers_.emplace_back(std::move(name), std::move(value)); }

std::optional<std::string> HttpRequest::GetFirstHeaderValue(std::string_view name) const {
  for (const auto& [key, value] : headers_) {
    if (SameName(key, name)) return value;
  }
  return std::nullopt;
}

void HttpRequest::SetRawData(std::string body, std::string contentType) {
  body_ = std::move(body);
  contentType_ = std::move(contentType);
}

bool HttpRequest::Send() {
  Engine* engine = Engine::Current();
  if (state_ != HttpRequestState::Initial || engine == nullptr) return false;
  WebRequest request;
  request.url = url_;
  request.method = method_ == HttpMethod::Post ? "POST" : "GET";
  request.headers = headers_;
  request.body = body_;
  request.contentType = contentType_;
  request.timeout = timeout_;
  request.connectTimeout = connectTimeout_;
  request.stallTimeout = stallTimeout_;
  // The client holds the request (and so this object) until it completes.
  std::shared_ptr<HttpRequest> self = shared_from_this();
  if (progress_) {
    request.onProgress = [self](int, const WebProgress& progress) {
      if (!self->progress_) return;
      try {
        self->progress_(*self, progress.bytesReceived, progress.totalBytesToReceive);
      } catch (const std::exception& error) {
        Log::Error("HTTP progress handler of " + LogSafeUrl(self->url_) + " failed: " + LogSafeText(error.what()));
      } catch (...) {
        Log::Error("HTTP progress handler of " + LogSafeUrl(self->url_) + " failed");
      }
    };
  }
  request.range = range_;
  request.onHeaders = [self](int, const WebResult& head) {
    HttpResponse reply;
    reply.statusCode = static_cast<int>(head.status);
    reply.message = head.reason.empty() ? std::string(ReasonPhrase(reply.statusCode)) : head.reason;
    reply.headers = head.headers;
    self->lastStatus_ = reply.statusCode;
    self->head_ = std::move(reply);
    if (!self->headers_callback_) return;
    try {
      self->headers_callback_(*self, *self->head_);
    } catch (const std::exception& error) {
      Log::Error("HTTP header handler of " + LogSafeUrl(self->url_) + " failed: " + LogSafeText(error.what()));
    } catch (...) {
      Log::Error("HTTP header handler of " + LogSafeUrl(self->url_) + " failed");
    }
  };
  if (fragment_) {
    request.onData = [self](int, std::string_view data) {
      try {
        while (!data.empty() && self->fragment_) {
          std::string_view piece = data.substr(0, kFragmentBytes);
          data.remove_prefix(piece.size());
          self->fragment_(*self, piece);
        }
        if (self->fragmentsEnd_) self->fragmentsEnd_(*self);
      } catch (const std::exception& error) {
        Log::Error("HTTP fragment handler of " + LogSafeUrl(self->url_) + " failed: " + LogSafeText(error.what()));
      } catch (...) {
        Log::Error("HTTP fragment handler of " + LogSafeUrl(self->url_) + " failed");
      }
    };
  }
  request.onComplete = [self](const WebResult& result) { self->Complete(result); };
  state_ = HttpRequestState::Processing;
  engine_ = engine;
  id_ = WebClient::Current().Start(std::move(request));
  return true;
}

void HttpRequest::Abort() {
  if (state_ != HttpRequestState::Processing) return;
  if (engine_ != nullptr && engine_ == Engine::Current()) WebClient::Current().Cancel(id_);
}

void HttpRequest::Complete(const WebResult& result) {
  state_ = StateOf(result.state);
  lastStatus_ = static_cast<int>(result.status);
  if (state_ == HttpRequestState::Finished) {
    HttpResponse response;
    response.statusCode = static_cast<int>(result.status);
    response.message = result.reason.empty() ? std::string(ReasonPhrase(response.statusCode)) : result.reason;
    response.data = result.body;
    response.headers = result.headers;
    response_ = std::move(response);
  } else {
    error_ = result.error;
  }
  if (!callback_) return;
  try {
    callback_(*this, response());
  } catch (const std::exception& error) {
    Log::Error("HTTP completion handler of " + LogSafeUrl(url_) + " failed: " + LogSafeText(error.what()));
  } catch (...) {
    Log::Error("HTTP completion handler of " + LogSafeUrl(url_) + " failed");
  }
}

std::string_view HttpRequest::ReasonPhrase(int statusCode) {
  switch (statusCode) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non-Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Content";
    case 426: return "Upgrade Required";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    default: return "";
  }
}

}  // namespace platform
