// Unpacking an archive on a worker, with progress once per frame.

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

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
  std::atomic<std::uint64_t> files{0};
};

bool StartUnpack(const std::string& file, const std::string& dir, bool replaceExisting,
                 KX_API::UnpackCounts progress, const KX_API::OnUnpackOkDelegate& done,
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
    std::string lastEntry;
    options.progress = [&unpack, &lastEntry](std::string_view entry, std::uint64_t position, std::uint64_t) {
      // Reported per piece written; a new file name is one more file.
      if (!entry.empty() && entry.back() != '/' && entry != lastEntry) {
        lastEntry = entry;
        unpack.files.fetch_add(1, std::memory_order_relaxed);
      }
      unpack.pos.store(static_cast<std::int64_t>(position), std::memory_order_relaxed);
    };
    // The archive's own entries replace existing files by rename, which is
    // what deleting first would give, without a moment with no file.
    platform::ZipResult result = platform::Zip::Unpack(unpack.file, unpack.dir, options);
    if (!result) throw std::runtime_error(result.error);
  });
  runner->StartSequence([job, length, progress = std::move(progress), done, failed] {
    // Done is read first: once it is, the counters are final and the last
    // report is exact.
    const bool finished = job->IsDone();
    if (progress) progress(job->pos.load(std::memory_order_relaxed), length, job->files.load(std::memory_order_relaxed));
    if (!finished) return false;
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

namespace {

// The script's progress handler takes the archive's path first and no count.
KX_API::UnpackCounts ForScript(const std::string& file, const KX_API::OnUnpackProgressDelegate& progress) {
  if (!progress) return {};
  return [file, progress](std::int64_t position, std::int64_t length, std::uint64_t) {
    progress(file, position, length);
  };
}

}  // namespace

bool KX_API::UnpackFiles(const std::string& file, const std::string& dir, const OnUnpackProgressDelegate& Progress,
                         const OnUnpackOkDelegate& callback, const OnUnpackFailedDelegate& failed) {
  return StartUnpack(file, dir, false, ForScript(file, Progress), callback, failed);
}

bool KX_API::UnpackAddFiles(const std::string& file, const std::string& dir, const OnUnpackProgressDelegate& Progress,
                            const OnUnpackOkDelegate& callback, const OnUnpackFailedDelegate& failed) {
  return StartUnpack(file, dir, true, ForScript(file, Progress), callback, failed);
}

bool KX_API::UnpackFilesCounted(const std::string& file, const std::string& dir, UnpackCounts progress,
                                const OnUnpackOkDelegate& callback, const OnUnpackFailedDelegate& failed) {
  return StartUnpack(file, dir, false, std::move(progress), callback, failed);
}
