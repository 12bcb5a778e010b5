#include "platform/net/WebClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "platform/engine/Engine.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr long kBufferBytes = 128 * 1024;
constexpr std::chrono::milliseconds kDefaultFetchTimeout{30000};
constexpr std::size_t kFetchMaxBytes = std::size_t{64} << 20;

void GlobalInit() {
  // Once per process, before the first handle, as libcurl asks.
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

std::string Reason(int code) { return std::generic_category().message(code); }

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Options every request shares: the schemes, certificate checks, redirects,
// time-outs and no signals (libcurl would otherwise use SIGALRM for DNS time-outs).
void SetCommonOptions(CURL* easy, const std::string& url, std::chrono::milliseconds timeout,
                      std::chrono::milliseconds connectTimeout, int maxRedirects, char* errorText) {
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, maxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, maxRedirects)));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(0, timeout.count())));
  const auto connect = connectTimeout.count() > 0 ? connectTimeout : timeout;
  if (connect.count() > 0) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect.count()));
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kBufferBytes);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
  errorText[0] = '\0';
}

WebResult Failure(int id, WebState state, std::string error) {
  WebResult result;
  result.id = id;
  result.state = state;
  result.error = std::move(error);
  return result;
}

// The state and text of a transfer that libcurl ended with `code`.
void DescribeEnd(CURL* easy, int code, const char* errorText, const std::string& writeError, WebResult& result) {
  const auto curlCode = static_cast<CURLcode>(code);
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  result.status = status;
  if (curlCode == CURLE_OK) {
    result.state = WebState::Finished;
    if (status < 200 || status >= 300) result.error = "the server answered with status " + std::to_string(status);
    return;
  }
  std::string detail = errorText != nullptr && errorText[0] != '\0' ? errorText : curl_easy_strerror(curlCode);
  if (curlCode == CURLE_OPERATION_TIMEDOUT) {
    curl_off_t connected = 0;
    curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connected);
    result.state = connected > 0 ? WebState::TimedOut : WebState::ConnectionTimedOut;
  } else {
    result.state = WebState::Error;
  }
  result.error = !writeError.empty() && curlCode == CURLE_WRITE_ERROR ? writeError : detail;
}

std::string PercentDecode(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char a = static_cast<char>(text[i] >= 'A' && text[i] <= 'Z' ? text[i] - 'A' + 'a' : text[i]);
    if (a != prefix[i]) return false;
  }
  return true;
}

// Reads a "file://" address's file; the host part may be empty or "localhost".
WebResult FetchFile(const std::string& url) {
  std::string rest = url.substr(7);
  if (StartsWithNoCase(rest, "localhost/")) rest = rest.substr(9);
  if (rest.empty() || rest.front() != '/') return Failure(0, WebState::Error, "cannot read " + url + ": not a local file address");
  const std::string path = PercentDecode(rest);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failure(0, WebState::Error, "cannot read " + path + ": " + Reason(errno));
  WebResult result;
  char buffer[64 * 1024];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || result.body.size() + static_cast<std::size_t>(got) > kFetchMaxBytes) {
      const int code = got < 0 ? errno : EFBIG;
      ::close(fd);
      return Failure(0, WebState::Error, "cannot read " + path + ": " + Reason(code));
    }
    if (got == 0) break;
    result.body.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  result.state = WebState::Finished;
  result.status = 200;  // so that succeeded() reads the same for files and web addresses
  return result;
}

size_t AppendBounded(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  const size_t bytes = size * count;
  if (body->size() + bytes > kFetchMaxBytes) return 0;
  body->append(data, bytes);
  return bytes;
}

// Kept by the engine as a service: its client and the frame hook that pumps it.
struct EngineWebClient {
  WebClient client;
  int hook = 0;
};

}  // namespace

int WebProgress::percent() const {
  auto part = [](std::uint64_t done, std::uint64_t total, int share) -> int {
    if (total == 0) return 0;
    return static_cast<int>(std::min<std::uint64_t>(done, total) * static_cast<std::uint64_t>(share) / total);
  };
  if (totalBytesToSend > 0) return part(bytesSent, totalBytesToSend, 50) + part(bytesReceived, totalBytesToReceive, 50);
  return part(bytesReceived, totalBytesToReceive, 100);
}

struct WebClient::Multi {
  CURLM* handle = nullptr;
  Multi() : handle(curl_multi_init()) {
    if (handle == nullptr) throw std::runtime_error("cannot make a libcurl multi handle");
  }
  ~Multi() { curl_multi_cleanup(handle); }
};

struct WebClient::Transfer {
  int id = 0;
  WebRequest request;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  char errorText[CURL_ERROR_SIZE] = {};
  int fd = -1;          // a download's temporary file
  fs::path temp;
  std::string body;     // the reply, or an error reply's body
  std::string pending;  // fragments not yet handed over
  std::string writeError;
  WebProgress progress;
  bool progressChanged = false;
  bool done = false;    // libcurl has ended it; completion on this Pump
  int code = 0;

  ~Transfer() {
    if (fd >= 0) ::close(fd);
    if (!temp.empty()) ::unlink(temp.c_str());
    if (easy != nullptr) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }

  static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto& self = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    long status = 0;
    curl_easy_getinfo(self.easy, CURLINFO_RESPONSE_CODE, &status);
    const bool success = status >= 200 && status < 300;
    if (success && self.fd >= 0) {
      for (size_t written = 0; written < bytes;) {
        const ssize_t n = ::write(self.fd, data + written, bytes - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          self.writeError = "cannot write " + self.temp.string() + ": " + Reason(errno);
          return CURL_WRITEFUNC_ERROR;
        }
        written += static_cast<size_t>(n);
      }
      return bytes;
    }
    if (success && self.request.onData) {
      self.pending.append(data, bytes);
      return bytes;
    }
    if (self.body.size() + bytes > self.request.maxBodyBytes) {
      self.writeError = "the reply is larger than " + std::to_string(self.request.maxBodyBytes) + " bytes";
      return CURL_WRITEFUNC_ERROR;
    }
    self.body.append(data, bytes);
    return bytes;
  }

  static int OnProgress(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow) {
    auto& self = *static_cast<Transfer*>(user);
    WebProgress now = self.progress;
    now.bytesReceived = static_cast<std::uint64_t>(std::max<curl_off_t>(0, downNow));
    now.totalBytesToReceive = static_cast<std::uint64_t>(std::max<curl_off_t>(0, downTotal));
    now.bytesSent = static_cast<std::uint64_t>(std::max<curl_off_t>(0, upNow));
    if (upTotal > 0) now.totalBytesToSend = static_cast<std::uint64_t>(upTotal);
    if (now.bytesReceived != self.progress.bytesReceived || now.totalBytesToReceive != self.progress.totalBytesToReceive ||
        now.bytesSent != self.progress.bytesSent || now.totalBytesToSend != self.progress.totalBytesToSend) {
      self.progress = now;
      self.progressChanged = true;
    }
    return 0;
  }
};

WebClient::WebClient() : multi_((GlobalInit(), std::make_unique<Multi>())) {}

WebClient::~WebClient() {
  for (auto& [id, transfer] : transfers_) curl_multi_remove_handle(multi_->handle, transfer->easy);
  transfers_.clear();
}

WebClient& WebClient::Current() {
  Engine* engine = Engine::Current();
  if (engine == nullptr) throw std::logic_error("WebClient::Current needs a current engine");
  auto& service = engine->Service<EngineWebClient>();
  if (service.hook == 0) {
    service.hook = engine->AddHook(FramePhase::Update, [&client = service.client] { client.Pump(); });
  }
  return service.client;
}

std::string WebClient::CheckUrl(const std::string& url) {
  GlobalInit();
  CURLU* parsed = curl_url();
  if (parsed == nullptr) return "out of memory";
  std::string why;
  const CURLUcode rc = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0);
  if (rc != CURLUE_OK) {
    why = "malformed address \"" + url + "\": " + curl_url_strerror(rc);
  } else {
    char* scheme = nullptr;
    char* host = nullptr;
    curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
    const std::string schemeText = scheme != nullptr ? scheme : "";
    if (schemeText != "http" && schemeText != "https") {
      why = "unsupported scheme \"" + schemeText + "\" in \"" + url + "\" (only http and https)";
    } else if (curl_url_get(parsed, CURLUPART_HOST, &host, 0) != CURLUE_OK || host == nullptr || host[0] == '\0') {
      why = "no host in \"" + url + "\"";
    }
    curl_free(scheme);
    curl_free(host);
  }
  curl_url_cleanup(parsed);
  return why;
}

void WebClient::Queue(int id, WebResult result, std::function<void(const WebResult&)> onComplete) {
  result.id = id;
  queued_.push_back(Queued{std::move(result), std::move(onComplete)});
}

int WebClient::Start(WebRequest request) {
  const int id = nextId_++;
  std::string why = CheckUrl(request.url);
  if (why.empty() && request.method != "GET" && request.method != "POST") why = "unsupported method \"" + request.method + "\"";
  if (why.empty() && (HasLineBreak(request.contentType) || HasLineBreak(request.range))) why = "a header value holds a line break";
  for (const auto& [name, value] : request.headers) {
    if (why.empty() && (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos)) {
      why = "the header \"" + name + "\" is malformed";
    }
  }
  if (!why.empty()) {
    Queue(id, Failure(id, WebState::Error, why), std::move(request.onComplete));
    return id;
  }

  auto transfer = std::make_unique<Transfer>();
  Transfer& t = *transfer;
  t.id = id;
  t.request = std::move(request);
  auto fail = [&](std::string text) {
    Queue(id, Failure(id, WebState::Error, std::move(text)), std::move(t.request.onComplete));
    return id;
  };
  t.easy = curl_easy_init();
  if (t.easy == nullptr) return fail("cannot make a libcurl handle");

  if (!t.request.downloadTo.empty()) {
    static std::atomic<unsigned long> counter{0};
    const fs::path& target = t.request.downloadTo;
    for (int attempt = 0; attempt < 100 && t.fd < 0; ++attempt) {
      t.temp = target;
      t.temp += ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
      t.fd = ::open(t.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (t.fd < 0 && errno != EEXIST) break;
    }
    if (t.fd < 0) {
      const int code = errno;
      t.temp.clear();
      return fail("cannot create a temporary file beside " + target.string() + ": " + Reason(code));
    }
  }

  CURL* easy = t.easy;
  SetCommonOptions(easy, t.request.url, t.request.timeout, t.request.connectTimeout, t.request.maxRedirects, t.errorText);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);

  auto header = [&](const std::string& line) { t.headers = curl_slist_append(t.headers, line.c_str()); };
  if (!t.request.contentType.empty()) header("Content-Type: " + t.request.contentType);
  if (!t.request.range.empty()) header("Range: " + t.request.range);
  for (const auto& [name, value] : t.request.headers) header(name + ": " + value);
  if (t.request.method == "POST") {
    header("Expect:");  // no 100-continue round trip before the body
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.request.body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.body.size()));
    t.progress.totalBytesToSend = t.request.body.size();
  }
  if (t.headers != nullptr) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);

  if (curl_multi_add_handle(multi_->handle, easy) != CURLM_OK) return fail("cannot start the transfer");
  transfers_.emplace(id, std::move(transfer));
  return id;
}

bool WebClient::Cancel(int id) {
  auto it = transfers_.find(id);
  if (it == transfers_.end() || it->second->done) return false;
  Transfer& t = *it->second;
  curl_multi_remove_handle(multi_->handle, t.easy);
  WebResult result = Failure(id, WebState::Aborted, "cancelled");
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &result.status);
  auto onComplete = std::move(t.request.onComplete);
  transfers_.erase(it);  // closes and removes a download's temporary file
  Queue(id, std::move(result), std::move(onComplete));
  return true;
}

std::size_t WebClient::pending() const { return transfers_.size() + queued_.size(); }

void WebClient::Wait(std::chrono::milliseconds limit) {
  if (!queued_.empty()) return;
  int ready = 0;
  curl_multi_poll(multi_->handle, nullptr, 0, static_cast<int>(std::max<long long>(0, limit.count())), &ready);
}

void WebClient::Finish(Transfer& t, int code) {
  WebResult result;
  result.id = t.id;
  DescribeEnd(t.easy, code, t.errorText, t.writeError, result);
  result.body = std::move(t.body);
  if (t.fd >= 0) {
    const int fd = std::exchange(t.fd, -1);
    if (result.succeeded()) {
      // Synced before the rename, so the name never points at a file whose
      // bytes are still only in memory.
      if (::fsync(fd) != 0 || ::close(fd) != 0) {
        result.state = WebState::Error;
        result.error = "cannot write " + t.temp.string() + ": " + Reason(errno);
      } else if (::rename(t.temp.c_str(), t.request.downloadTo.c_str()) != 0) {
        result.state = WebState::Error;
        result.error = "cannot replace " + t.request.downloadTo.string() + ": " + Reason(errno);
      } else {
        t.temp.clear();
        result.file = t.request.downloadTo;
      }
    } else {
      ::close(fd);
    }
  }
  auto onComplete = std::move(t.request.onComplete);
  transfers_.erase(t.id);  // removes the temporary file of a failed download
  if (onComplete) onComplete(result);
}

void WebClient::Pump() {
  // Completions that were decided before this Pump (start failures, cancels).
  std::vector<Queued> ready = std::move(queued_);
  queued_.clear();
  for (Queued& item : ready) {
    if (item.onComplete) item.onComplete(item.result);
  }

  int running = 0;
  curl_multi_perform(multi_->handle, &running);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_->handle, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    char* data = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &data);
    auto* t = reinterpret_cast<Transfer*>(data);
    curl_multi_remove_handle(multi_->handle, message->easy_handle);
    if (t == nullptr) continue;
    t->done = true;
    t->code = static_cast<int>(message->data.result);
  }

  // Handlers may start or cancel requests (this one included), so every
  // step looks its transfer up again.
  std::vector<int> ids;
  ids.reserve(transfers_.size());
  for (const auto& [id, transfer] : transfers_) ids.push_back(id);
  for (int id : ids) {
    auto find = [&]() -> Transfer* {
      auto it = transfers_.find(id);
      return it == transfers_.end() ? nullptr : it->second.get();
    };
    Transfer* t = find();
    if (t != nullptr && !t->pending.empty()) {
      const std::string fragment = std::move(t->pending);
      t->pending.clear();
      t->request.onData(id, fragment);
      t = find();
    }
    if (t != nullptr && t->progressChanged) {
      t->progressChanged = false;
      const WebProgress progress = t->progress;
      if (t->request.onProgress) t->request.onProgress(id, progress);
      t = find();
    }
    if (t != nullptr && t->done) Finish(*t, t->code);
  }
}

WebResult WebClient::FetchText(const std::string& url, std::chrono::milliseconds timeout) {
  if (StartsWithNoCase(url, "file://")) return FetchFile(url);
  if (std::string why = CheckUrl(url); !why.empty()) return Failure(0, WebState::Error, why);
  CURL* easy = curl_easy_init();
  if (easy == nullptr) return Failure(0, WebState::Error, "cannot make a libcurl handle");
  char errorText[CURL_ERROR_SIZE] = {};
  const auto limit = timeout.count() > 0 ? timeout : kDefaultFetchTimeout;
  SetCommonOptions(easy, url, limit, limit, 5, errorText);
  WebResult result;
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBounded);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &result.body);
  const CURLcode code = curl_easy_perform(easy);
  const std::string tooLarge = "the reply is larger than " + std::to_string(kFetchMaxBytes) + " bytes";
  DescribeEnd(easy, static_cast<int>(code), errorText, tooLarge, result);
  curl_easy_cleanup(easy);
  return result;
}

}  // namespace platform
