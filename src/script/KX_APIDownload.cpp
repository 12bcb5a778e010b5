// Resumable downloads into a temporary file named by the URL's MD5.
//
// The bytes kept so far live in the temporary file; its length is the
// resume point, and the saved counter follows it. A transfer's fragments go
// to a scratch file beside it first, because whether they continue the kept
// bytes (206) or replace them (200) is known only from the reply's status:
// once it is known they are appended or take the file's place, and error
// bodies never become file data. A kill mid-transfer loses only that
// attempt's fragments; it can never duplicate bytes.

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <system_error>

#include "core/Util.h"
#include "platform/engine/Log.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/LogSafeUrl.h"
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

void SaveCounter(const std::string& key, std::uint64_t count) {
  platform::Settings& settings = platform::Settings::Current();
  settings.SetString(key, std::to_string(count));
  settings.Save();
}

void AppendFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::app);
  out << in.rdbuf();
  out.flush();
  if (!out) throw std::runtime_error("cannot append to " + to);
}

struct Download {
  std::string src;
  std::string tmpFile;
  std::string incoming;
  std::string SavePath;
  std::string counterKey;
  KX_API::FlagHandler callback;
  std::shared_ptr<std::ofstream> out;

  // Folds the attempt's fragments into the temporary file by the status.
  void Merge(int status) {
    if (out) out->close();
    std::error_code ec;
    if (status == 200) {
      fs::rename(incoming, tmpFile, ec);  // a fresh start: the old prefix goes
    } else if (status == 206) {
      AppendFile(incoming, tmpFile);
    }
    RemoveFile(incoming);
    if (status == 416) {
      // The kept bytes cannot be continued: start from byte 0 next time.
      RemoveFile(tmpFile);
      platform::Settings::Current().DeleteKey(counterKey);
      platform::Settings::Current().Save();
      return;
    }
    SaveCounter(counterKey, SizeOf(tmpFile));
  }

  bool Finish(HttpRequest& request, const platform::HttpResponse* response) {
    Merge(request.lastStatus());
    switch (request.state()) {
      case HttpRequestState::Finished:
        if (response && response->isSuccess()) {
          platform::Log::Info("success");
          std::error_code ec;
          fs::rename(tmpFile, SavePath, ec);
          if (ec) {
            platform::Log::Error("cannot move the download to " + SavePath + ": " + ec.message());
            return false;
          }
          platform::Settings::Current().DeleteKey(counterKey);
          platform::Settings::Current().Save();
          return true;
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

std::shared_ptr<HttpRequest> KX_API::DownLoad(const std::string& src, const std::string& SavePath,
                                              const Value& progressHander, const FlagHandler& callback) {
  platform::Log::Info("src   :" + platform::LogSafeUrl(src));
  platform::Log::Info("savePath   :" + SavePath);
  auto download = std::make_shared<Download>();
  download->src = src;
  download->SavePath = DataFile(SavePath);
  download->tmpFile = Util::GetDataPath() + Util::md5(src);
  download->incoming = download->tmpFile + ".part";
  download->counterKey = src + "DownloadProgress";
  download->callback = callback;
  platform::Log::Info(download->tmpFile);
  if (InFlight().contains(src)) {
    platform::Log::Error("a download of " + platform::LogSafeUrl(src) + " is already running; this one is refused");
    if (callback) callback(false);
    return nullptr;
  }
  std::error_code ec;
  fs::create_directories(fs::path(download->SavePath).parent_path(), ec);

  platform::Settings& settings = platform::Settings::Current();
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
  RemoveFile(download->incoming);
  RemoveFile(download->SavePath);

  auto request = std::make_shared<HttpRequest>(src, platform::HttpMethod::Get);
  if (offset > 0) request->SetRange("bytes=" + std::to_string(offset) + "-");
  download->out = std::make_shared<std::ofstream>(download->incoming, std::ios::binary | std::ios::trunc);
  request->SetOnFragment([download](HttpRequest&, std::string_view fragment) {
    download->out->write(fragment.data(), static_cast<std::streamsize>(fragment.size()));
  });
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
    if (download->callback) download->callback(ok);
  });
  InFlight().insert(src);
  if (!request->Send()) {
    InFlight().erase(src);
    throw std::runtime_error("no running engine to download " + platform::LogSafeUrl(src));
  }
  return request;
}
