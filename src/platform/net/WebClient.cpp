#include "platform/net/WebClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "platform/engine/Engine.h"
#include "platform/engine/ErrorText.h"
#include "platform/storage/AtomicFile.h"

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

// RFC 9110: a field name is a token; a field value holds no control
// character but the tab (so no line break can start another header).
bool IsTokenChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsToken(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return IsTokenChar(static_cast<unsigned char>(c)); });
}

bool IsFieldValue(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && u != '\t') || u == 0x7F;
  });
}

// The whole-transfer stall limit in whole seconds, as libcurl takes it.
long StallSeconds(std::chrono::milliseconds stall) {
  if (stall.count() <= 0) return 0;
  return std::max<long>(1, static_cast<long>((stall.count() + 999) / 1000));
}

// Options every request shares: the schemes, certificate checks, redirects,
// time-outs and no signals (libcurl would otherwise use SIGALRM for DNS time-outs).
void SetCommonOptions(CURL* easy, const std::string& url, std::chrono::milliseconds timeout,
                      std::chrono::milliseconds connectTimeout, std::chrono::milliseconds stallTimeout,
                      int maxRedirects, char* errorText) {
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
  // A transfer that moves less than a byte a second for the stall time (a
  // server that went silent mid-reply, or never answers a post) ends as
  // timed out, even when the request as a whole has no time limit.
  if (const long stall = StallSeconds(stallTimeout); stall > 0) {
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, stall);
  }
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
  std::string detail = LibraryText(errorText != nullptr && errorText[0] != '\0' ? errorText : curl_easy_strerror(curlCode));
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
  if (rest.empty() || rest.front() != '/') {
    return Failure(0, WebState::Error, "cannot read " + QuoteInput(url) + ": not a local file address");
  }
  const std::string path = PercentDecode(rest);
  // The system would read the name only up to a NUL ("%00"), so a name
  // that looks like "x%00.png" would open "x".
  if (path.find('\0') != std::string::npos) {
    return Failure(0, WebState::Error, "cannot read " + QuoteInput(url) + ": the path holds a NUL character");
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failure(0, WebState::Error, "cannot read " + QuoteInput(path) + ": " + ErrnoText(errno));
  WebResult result;
  char buffer[64 * 1024];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || result.body.size() + static_cast<std::size_t>(got) > kFetchMaxBytes) {
      const int code = got < 0 ? errno : EFBIG;
      ::close(fd);
      return Failure(0, WebState::Error, "cannot read " + QuoteInput(path) + ": " + ErrnoText(code));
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
  std::unique_ptr<AtomicFileWriter> file;  // a download's file, until it is complete
  std::string body;     // the reply, or an error reply's body
  std::string pending;  // fragments not yet handed over
  std::string writeError;
  WebProgress progress;
  bool progressChanged = false;
  WebResult head;         // the latest reply's status line and headers
  bool headReady = false; // complete and not yet handed over
  bool done = false;    // libcurl has ended it; completion on this Pump
  int code = 0;

  ~Transfer() {
    file.reset();  // removes an incomplete download's temporary
    if (easy != nullptr) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }

  static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto& self = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    long status = 0;
    curl_easy_getinfo(self.easy, CURLINFO_RESPONSE_CODE, &status);
    const bool success = status >= 200 && status < 300;
    if (success && self.file) {
      if (!self.file->Write(std::string_view(data, bytes))) {
        self.writeError = self.file->error();
        return CURL_WRITEFUNC_ERROR;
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

  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& self = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    std::string_view line(data, bytes);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
      // A new reply (after a redirect or a 100 Continue): its own head.
      self.head = WebResult{};
      std::string_view rest = line.substr(std::min(line.size(), line.find(' ')));
      while (rest.starts_with(' ')) rest.remove_prefix(1);
      std::size_t space = rest.find(' ');
      std::string code(rest.substr(0, space));
      self.head.status = std::strtol(code.c_str(), nullptr, 10);
      if (space != std::string_view::npos) self.head.reason = std::string(rest.substr(space + 1));
    } else if (line.empty()) {
      self.headReady = true;
    } else if (std::size_t colon = line.find(':'); colon != std::string_view::npos && self.head.headers.size() < 200) {
      std::string_view value = line.substr(colon + 1);
      while (value.starts_with(' ') || value.starts_with('\t')) value.remove_prefix(1);
      self.head.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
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
    why = "malformed address " + QuoteInput(url) + ": " + LibraryText(curl_url_strerror(rc));
  } else {
    char* scheme = nullptr;
    char* host = nullptr;
    curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
    const std::string schemeText = scheme != nullptr ? scheme : "";
    if (schemeText != "http" && schemeText != "https") {
      why = "unsupported scheme " + QuoteInput(schemeText) + " in " + QuoteInput(url) + " (only http and https)";
    } else if (curl_url_get(parsed, CURLUPART_HOST, &host, 0) != CURLUE_OK || host == nullptr || host[0] == '\0') {
      why = "no host in " + QuoteInput(url);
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
  if (why.empty() && request.method != "GET" && request.method != "POST") {
    why = "unsupported method " + QuoteInput(request.method);
  }
  if (why.empty() && (!IsFieldValue(request.contentType) || !IsFieldValue(request.range))) {
    why = "a header value holds a control character";
  }
  // Checked before anything is sent: libcurl writes names as given.
  for (const auto& [name, value] : request.headers) {
    if (!why.empty()) break;
    if (!IsToken(name)) {
      why = "the header name " + QuoteInput(name) + " is not a token";
    } else if (!IsFieldValue(value)) {
      why = "the value of the header " + QuoteInput(name) + " holds a control character";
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
    t.file = std::make_unique<AtomicFileWriter>(t.request.downloadTo, 0644);
    if (!t.file->ok()) return fail(t.file->error());
  }

  CURL* easy = t.easy;
  SetCommonOptions(easy, t.request.url, t.request.timeout, t.request.connectTimeout, t.request.stallTimeout,
                   t.request.maxRedirects, t.errorText);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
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
  if (t.head.status == result.status) {
    result.reason = std::move(t.head.reason);
    result.headers = std::move(t.head.headers);
  }
  if (t.file && result.succeeded()) {
    if (t.file->Commit()) {
      result.file = t.request.downloadTo;
    } else {
      result.state = WebState::Error;
      result.error = t.file->error();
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
    if (t != nullptr && t->headReady) {
      t->headReady = false;
      if (t->request.onHeaders) {
        const WebResult head = t->head;
        t->request.onHeaders(id, head);
        t = find();
      }
    }
    if (t != nullptr && !t->pending.empty()) {
      // The buffer goes back to the transfer afterwards, so a long download
      // reuses one allocation instead of growing a new one every Pump.
      std::string fragment;
      fragment.swap(t->pending);
      t->request.onData(id, fragment);
      t = find();
      if (t != nullptr && t->pending.empty()) {
        fragment.clear();
        t->pending.swap(fragment);
      }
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
  SetCommonOptions(easy, url, limit, limit, kWebStallTimeout, 5, errorText);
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
