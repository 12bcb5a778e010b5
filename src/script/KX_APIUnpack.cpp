// Unpacking an archive on a worker, with progress once per frame.

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "core/Loom.h"
#include "core/PolledJob.h"
#include "platform/archive/Zip.h"
#include "platform/engine/Log.h"
#include "script/KX_API.h"
#include "script/_KX_API.h"

namespace fs = std::filesystem;

namespace {

struct UnpackJob : PolledJob {
  std::string file;
  std::string dir;
  std::atomic<std::int64_t> pos{0};
};

bool StartUnpack(const std::string& file, const std::string& dir, bool replaceExisting,
                 const KX_API::OnUnpackProgressDelegate& progress, const KX_API::OnUnpackOkDelegate& done,
                 const KX_API::OnUnpackFailedDelegate& failed) {
  auto job = std::make_shared<UnpackJob>();
  job->file = file;
  job->dir = dir;
  std::error_code ec;
  fs::create_directories(dir, ec);
  std::int64_t length = 0;
  if (auto size = fs::file_size(file, ec); !ec) length = static_cast<std::int64_t>(size);
  if (!replaceExisting) platform::Log::Info("unpacking " + file);
  auto runner = _KX_API::GetInstance();
  if (!runner) throw std::runtime_error("no running application for background work");
  Loom::RunPolled(job, [](PolledJob& base) {
    auto& unpack = static_cast<UnpackJob&>(base);
    platform::UnzipOptions options;
    options.progress = [&unpack](std::string_view, std::uint64_t position, std::uint64_t) {
      unpack.pos.store(static_cast<std::int64_t>(position), std::memory_order_relaxed);
    };
    // The archive's own entries replace existing files by rename, which is
    // what deleting first would give, without a moment with no file.
    platform::ZipResult result = platform::Zip::Unpack(unpack.file, unpack.dir, options);
    if (!result) throw std::runtime_error(result.error);
  });
  runner->StartSequence([job, length, progress, done, failed] {
    if (progress) progress(job->file, job->pos.load(std::memory_order_relaxed), length);
    if (!job->IsDone()) return false;
    if (job->failed) {
      platform::Log::Error("unpacking " + job->file + " failed: " + job->error);
      if (failed) failed(job->file, job->error);
      return true;
    }
    if (done) done(job->file);
    return true;
  });
  return true;
}

}  // namespace

bool KX_API::UnpackFiles(const std::string& file, const std::string& dir, const OnUnpackProgressDelegate& Progress,
                         const OnUnpackOkDelegate& callback, const OnUnpackFailedDelegate& failed) {
  return StartUnpack(file, dir, false, Progress, callback, failed);
}

bool KX_API::UnpackAddFiles(const std::string& file, const std::string& dir, const OnUnpackProgressDelegate& Progress,
                            const OnUnpackOkDelegate& callback, const OnUnpackFailedDelegate& failed) {
  return StartUnpack(file, dir, true, Progress, callback, failed);
}
