// Resumable downloads into a temporary file named by the URL's MD5.
//
// The bytes kept so far live in the temporary file; its length is the
// resume point, and the saved counter follows it after every batch. A
// reply's head decides what its body is: a 206 that starts at the kept
// length is appended, a 200 replaces the kept bytes, anything else is not
// file data. A kill between an append and the counter's save leaves the
// counter behind, never the file, so no byte is duplicated.

#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include "core/Util.h"
#include "platform/engine/Log.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/LogSafeUrl.h"
#include "platform/net/WebClient.h"
#include "platform/storage/Settings.h"
#include "script/KX_API.h"

namespace fs = std::filesystem;
using platform::HttpRequest;
using platform::HttpRequestState;
using platform::Value;

namespace {

// URLs with a download in flight: a second one of the same URL would write
// the same temporary file.
std::set<std::string, std::less<>>& InFlight() {
  static std::set<std::string, std::less<>> urls;
  return urls;
}

std::uint64_t SizeOf(const std::string& path) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

void RemoveFile(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

void SaveCounter(const std::string& key, std::uint64_t count, bool flush = true) {
  platform::Settings& settings = platform::Settings::Current();
  settings.SetString(key, std::to_string(count));
  if (flush) settings.Save();
}

// How often a running download writes the saved settings to storage. The
// resume point is the temporary file's length, so a counter on disk that
// lags by a few batches loses nothing; a write after every batch would cost
// two disk syncs each time.
constexpr std::chrono::milliseconds kCounterFlushEvery{250};

// The first byte of a "bytes S-E/T" Content-Range; none when malformed.
std::optional<std::uint64_t> RangeStart(const std::optional<std::string>& header) {
  if (!header || !header->starts_with("bytes ")) return std::nullopt;
  std::uint64_t start = 0;
  const char* first = header->data() + 6;
  auto [end, ec] = std::from_chars(first, header->data() + header->size(), start);
  if (ec != std::errc() || end == first || *end != '-') return std::nullopt;
  return start;
}

// The whole length of a "bytes */T" (or "bytes S-E/T") Content-Range.
std::optional<std::uint64_t> RangeTotal(const std::optional<std::string>& header) {
  if (!header) return std::nullopt;
  auto slash = header->rfind('/');
  if (slash == std::string::npos) return std::nullopt;
  std::uint64_t total = 0;
  auto [end, ec] = std::from_chars(header->data() + slash + 1, header->data() + header->size(), total);
  if (ec != std::errc() || end != header->data() + header->size()) return std::nullopt;
  return total;
}

struct Download {
  std::string src;
  std::string tmpFile;
  std::string SavePath;
  std::string counterKey;
  KX_API::FlagHandler callback;
  std::uint64_t offset = 0;  // the byte the request asked to start at
  std::uint64_t kept = 0;    // bytes in the temporary file
  std::ofstream out;         // open once a reply's bytes are known to belong
  bool refused = false;      // a 206 that does not continue the kept bytes
  bool killed = false;       // stopped by the test hook
  std::chrono::steady_clock::time_point lastFlush{};

  void Discard() {
    if (out.is_open()) out.close();
    RemoveFile(tmpFile);
    platform::Settings::Current().DeleteKey(counterKey);
    platform::Settings::Current().Save();
  }

  // The reply's head says whether its body continues the kept bytes (206
  // from the counter), replaces them (200) or is none of the file's (any
  // other status: such bodies are never streamed).
  void OnHead(HttpRequest& request, const platform::HttpResponse& head) {
    if (out.is_open()) out.close();
    if (head.statusCode == 200) {
      if (offset > 0) platform::Log::Info("the server sent the whole file: " + platform::LogSafeUrl(src) + " starts over");
      out.open(tmpFile, std::ios::binary | std::ios::trunc);
      kept = 0;
      SaveCounter(counterKey, 0);
    } else if (head.statusCode == 206) {
      auto start = RangeStart(head.GetFirstHeaderValue("Content-Range"));
      if (!start || *start != offset) {
        platform::Log::Error("the server resumed " + platform::LogSafeUrl(src) + " at " +
                             (start ? "byte " + std::to_string(*start) : std::string("no stated byte")) +
                             " instead of " + std::to_string(offset) + ": the kept bytes are dropped");
        refused = true;
        Discard();
        request.Abort();
        return;
      }
      out.open(tmpFile, std::ios::binary | std::ios::app);
      kept = offset;
    }
    if (out.is_open() || head.statusCode == 200 || head.statusCode == 206) {
      if (!out) throw std::runtime_error("cannot write " + tmpFile);
    }
  }

  void OnFragment(std::string_view fragment) {
    if (!out.is_open()) return;
    out.write(fragment.data(), static_cast<std::streamsize>(fragment.size()));
    kept += fragment.size();
  }

  // After every batch: the bytes reach the file, then the counter follows.
  void OnBatchEnd(HttpRequest& request) {
    if (!out.is_open()) return;
    out.flush();
    if (!out) throw std::runtime_error("cannot write " + tmpFile);
    if (KX_API::downloadBatchHook && KX_API::downloadBatchHook(src, kept)) {
      killed = true;
      out.close();
      request.Abort();
      return;
    }
    const auto now = std::chrono::steady_clock::now();
    const bool flush = now - lastFlush >= kCounterFlushEvery;
    if (flush) lastFlush = now;
    SaveCounter(counterKey, kept, flush);
  }

  bool Complete(const std::string& why) {
    std::error_code ec;
    fs::rename(tmpFile, SavePath, ec);
    if (ec) {
      platform::Log::Error("cannot move the download to " + SavePath + ": " + ec.message());
      return false;
    }
    platform::Log::Debug(why);
    platform::Settings::Current().DeleteKey(counterKey);
    platform::Settings::Current().Save();
    return true;
  }

  bool Finish(HttpRequest& request, const platform::HttpResponse* response) {
    if (out.is_open()) out.close();
    if (refused || killed) return false;
    if (fs::exists(tmpFile)) SaveCounter(counterKey, SizeOf(tmpFile));
    switch (request.state()) {
      case HttpRequestState::Finished:
        if (response && (response->statusCode == 200 || response->statusCode == 206)) return Complete("success");
        if (response && response->statusCode == 416) {
          // Nothing past the kept bytes: they are the whole file when the
          // server's length says so, else they cannot be continued.
          auto total = RangeTotal(response->GetFirstHeaderValue("Content-Range"));
          if (total && *total > 0 && *total == SizeOf(tmpFile)) return Complete("success: the kept bytes are whole");
          Discard();
        }
        platform::Log::Warning("Request finished Successfully, but the server sent an error. Status Code: " +
                               std::to_string(response ? response->statusCode : 0) + "-" +
                               (response ? response->message : std::string()) +
                               " Message: " + platform::LogSafeText(response ? response->data.substr(0, 200) : ""));
        return false;
      case HttpRequestState::Error:
        platform::Log::Error("Request Finished with Error! " +
                             (request.error().empty() ? std::string("No Exception") : platform::LogSafeText(request.error())));
        return false;
      case HttpRequestState::Aborted: platform::Log::Warning("Request Aborted!"); return false;
      case HttpRequestState::ConnectionTimedOut: platform::Log::Error("Connection Timed Out!"); return false;
      case HttpRequestState::TimedOut: platform::Log::Error("Processing the request Timed Out!"); return false;
      default: return false;
    }
  }
};

}  // namespace

std::chrono::milliseconds KX_API::downloadTimeout{0};
std::chrono::milliseconds KX_API::downloadStallTimeout = platform::kWebStallTimeout;
std::function<bool(const std::string&, std::uint64_t)> KX_API::downloadBatchHook;

std::shared_ptr<HttpRequest> KX_API::DownLoad(const std::string& src, const std::string& SavePath,
                                              const Value& progressHander, const FlagHandler& callback) {
  platform::Log::Debug("src   :" + platform::LogSafeUrl(src));
  platform::Log::Debug("savePath   :" + SavePath);
  auto download = std::make_shared<Download>();
  download->src = src;
  download->SavePath = DataFile(SavePath);
  // A user name and password in the address stay out of the saved settings
  // and of file names; the rest of the address still tells downloads apart.
  const std::string keyUrl = platform::UrlWithoutUserInfo(src);
  download->tmpFile = Util::GetDataPath() + Util::md5(keyUrl);
  download->counterKey = keyUrl + "DownloadProgress";
  download->callback = callback;
  platform::Log::Debug(download->tmpFile);
  if (InFlight().contains(src)) {
    platform::Log::Error("a download of " + platform::LogSafeUrl(src) + " is already running; this one is refused");
    if (callback) callback(false);
    return nullptr;
  }
  std::error_code ec;
  fs::create_directories(fs::path(download->SavePath).parent_path(), ec);

  platform::Settings& settings = platform::Settings::Current();
  // Earlier versions keyed the counter by the whole address: drop such a key.
  if (keyUrl != src && settings.HasKey(src + "DownloadProgress")) settings.DeleteKey(src + "DownloadProgress");
  std::uint64_t offset = 0;
  if (!fs::exists(download->tmpFile, ec)) {
    SaveCounter(download->counterKey, 0);
  } else if (settings.HasKey(download->counterKey)) {
    // The file's length, not the counter, says what is kept: a kill between
    // an append and the counter's save leaves the counter behind.
    offset = SizeOf(download->tmpFile);
    SaveCounter(download->counterKey, offset);
  } else {
    RemoveFile(download->tmpFile);
    SaveCounter(download->counterKey, 0);
  }
  RemoveFile(download->SavePath);
  download->offset = offset;

  auto request = std::make_shared<HttpRequest>(src, platform::HttpMethod::Get);
  if (offset > 0) request->SetRange("bytes=" + std::to_string(offset) + "-");
  request->SetTimeout(downloadTimeout);
  request->SetStallTimeout(downloadStallTimeout);
  request->SetOnHeaders([download](HttpRequest& self, const platform::HttpResponse& head) { download->OnHead(self, head); });
  request->SetOnFragment([download](HttpRequest&, std::string_view fragment) { download->OnFragment(fragment); });
  request->SetOnFragmentsEnd([download](HttpRequest& self) { download->OnBatchEnd(self); });
  if (auto progress = progressHander.AsCallable()) {
    request->SetOnDownloadProgress([progress](HttpRequest& self, std::uint64_t received, std::uint64_t total) {
      Value args[] = {Value(self.shared_from_this()), Value(received), Value(total)};
      progress->Invoke(args);
    });
  }
  request->SetOnRequestFinished([download](HttpRequest& self, const platform::HttpResponse* response) {
    bool ok = false;
    try {
      ok = download->Finish(self, response);
    } catch (const std::exception& e) {
      platform::Log::Error(std::string("the download could not be kept: ") + e.what());
    }
    InFlight().erase(download->src);
    if (download->killed) return;
    if (download->callback) download->callback(ok);
  });
  InFlight().insert(src);
  if (!request->Send()) {
    InFlight().erase(src);
    throw std::runtime_error("no running engine to download " + platform::LogSafeUrl(src));
  }
  return request;
}
