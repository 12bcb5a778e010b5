// The synchronous file, folder and saved-setting operations of an update,
// and text saving on a worker.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>

#include "core/Loom.h"
#include "core/Util.h"
#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Settings.h"
#include "script/KX_API.h"
#include "script/ResourcePaths.h"

namespace fs = std::filesystem;
using platform::Value;

namespace {

// Saves of one path take effect in call order: each worker takes this lock
// in turn, and the later text wins.
std::mutex& SaveLock() {
  // One lock serves all paths, so saves of different files also run one at a time. The static is
  // created on first use, which the language makes thread-safe.
  static std::mutex lock;
  return lock;
}

bool Exists(const std::string& path) {
  // True for folders as well as files; a failed check counts as absent.
  std::error_code ec;
  return fs::exists(path, ec);
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  // A failure to create the folder is not reported here; the write that follows then fails and
  // throws with the path.
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  std::string error;
  if (!platform::WriteFileAtomically(path, bytes, &error)) throw std::runtime_error(path + ": " + error);
}

}  // namespace

void KX_API::SaveFile(const std::string& path, const std::string& value) {
  // The path is resolved on the calling thread, and the worker gets its own copies of path and
  // text, so the caller's strings may go away.
  std::string full = DataFile(path);
  platform::Log::Debug("filePathfilePathfilePath" + full);
  Loom::RunAsync([full, value] {
    std::lock_guard<std::mutex> hold(SaveLock());
    // The caller has already returned, so a failed write can only be logged.
    try {
      WriteBytes(full, value);
    } catch (const std::exception& e) {
      platform::Log::Error(std::string("SaveFile failed: ") + e.what());
    }
  });
}

bool KX_API::FileExist(const std::string& path) {
  // The data folder's copy is looked for first, the packaged one only after it.
  if (Exists(DataFile(path))) return true;
  auto packaged = ConfinedFile(Util::AppContentPath(), path);
  return packaged && !Util::AppContentPath().empty() && Exists(*packaged);
}

std::string KX_API::GetFile(const std::string& path) {
  platform::Log::Debug("filePath====>" + path);
  std::string file = DataFile(path);
  if (!Exists(file)) {
    auto packaged = Util::AppContentPath().empty() ? std::nullopt : ConfinedFile(Util::AppContentPath(), path);
    // Empty text stands for a missing file, so a caller cannot tell it from an empty one.
    if (!packaged || !Exists(*packaged)) return {};
    file = *packaged;
  }
  // Spaces are stripped from whatever the file holds, not only from JSON.
  return resource::WithoutSpaces(Util::GetFileText(file));
}

bool KX_API::isFileExist(const std::string& filename) {
  // "a" and "a.lua" both lead to "lua/a.lua" below the asset root.
  std::string name = filename.ends_with(".lua") ? filename : filename + ".lua";
  auto root = AssetRoot();
  if (!root) return false;
  auto file = ConfinedFile(*root, "lua/" + name);
  return file && Exists(*file);
}

bool KX_API::CheckFileExist(const std::string& filename) {
  auto root = AssetRoot();
  // Without an asset root nothing exists; the package is not consulted.
  if (!root) return false;
  auto file = ConfinedFile(*root, filename);
  return file && Exists(*file);
}

void KX_API::DeleteFiles(const Value& data) {
  if (data.IsNull()) return;
  for (const auto& [key, value] : resource::Entries(data)) {
    // The paths are the table's keys; its values are ignored.
    std::string file = DataFile(key.ToString());
    std::error_code ec;
    // Folders and missing files are skipped, but a file that cannot be removed throws and ends the
    // loop.
    if (fs::is_regular_file(file, ec)) fs::remove(file);
  }
}

bool KX_API::MoveFiles(const Value& list, const std::string& SourceDir) {
  if (list.IsNull()) return false;
  for (const auto& [key, value] : resource::Entries(list)) {
    std::string relative = key.ToString();
    std::string destination = DataFile(relative);
    auto source = ConfinedFile(SourceDir, relative);
    // A refused path stops the run; files moved before it stay moved.
    if (!source) throw std::invalid_argument("path \"" + relative + "\" refused below " + SourceDir);
    // A missing source is skipped and its destination left alone, and the call still returns true.
    if (!Exists(*source)) continue;
    if (Exists(destination)) fs::remove(destination);
    // The rename needs the destination's folder to exist, so it is created first.
    fs::create_directories(fs::path(destination).parent_path());
    fs::rename(*source, destination);
  }
  return true;
}

bool KX_API::DeleteDirctory(const std::string& SourceDir) {
  // The folder must lie inside the data folder and not be the data folder.
  std::string folder = SourceDir;
  while (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
  // Trailing slashes are gone by now: "a//" is checked as "a".
  std::string confined = DataFile(folder);
  std::error_code ec;
  if (!fs::is_directory(confined, ec)) throw std::runtime_error("no folder " + SourceDir);
  // Removes the whole tree; an error part way throws and leaves the rest.
  fs::remove_all(confined);
  return true;
}

platform::ByteVector KX_API::GetProtoBytes(const std::string& protoName) {
  // The bytes are returned as stored, without the space stripping that GetFile does.
  auto bytes = platform::ReadWholeFile(DataFile(protoName));
  if (!bytes) throw std::runtime_error("cannot read " + protoName);
  return platform::ByteVector(bytes->begin(), bytes->end());
}

void KX_API::SetProtoBytes(const std::string& protoName, const platform::ByteVector& bytes) {
  std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string dataCopy = DataFile(protoName);
  // The data folder's copy is the one the client reads: it is written even
  // when the application folder's copy cannot be.
  std::string appFailure;
  // An empty application folder means there is no second copy to write.
  std::string appFolder = Util::AppContentPath();
  if (!appFolder.empty()) {
    try {
      auto appCopy = ConfinedFile(appFolder + "/Data", protoName);
      if (!appCopy) throw std::invalid_argument("path refused");
      WriteBytes(*appCopy, view);
    } catch (const std::exception& e) {
      // The failure is held back so that the data folder's write still runs.
      appFailure = e.what();
    }
  }
  WriteBytes(dataCopy, view);
  // Reached only after the data folder's copy is written, so this error means one copy is already
  // in place.
  if (!appFailure.empty()) throw std::runtime_error("the application folder's copy failed: " + appFailure);
}

void KX_API::DeleteCache(std::string_view key) {
  // No Save follows here, unlike in the clean-up after a download.
  platform::Settings::Current().DeleteKey(key);
}

std::int64_t KX_API::getTimeTick() {
  // 100 ns ticks from 0001-01-01 to 1970-01-01, then local time since then.
  constexpr std::int64_t kEpochTicks = 621355968000000000LL;
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // Seconds east of UTC, with daylight saving included when it applies.
  std::int64_t offset = local.tm_gmtoff;
  auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() / 100;
  // One second is 10,000,000 ticks, so an offset of 3600 seconds adds 36,000,000,000.
  return kEpochTicks + sinceEpoch + offset * 10000000LL;
}
