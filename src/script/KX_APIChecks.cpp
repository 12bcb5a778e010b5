// The MD5 checks, as polled worker jobs on "_KX_API".

#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>
#include <vector>
#include <memory>
#include <string>

#include "core/Loom.h"
#include "core/PolledJob.h"
#include "core/Util.h"
#include "platform/engine/Log.h"
#include "platform/runtime/ValueJson.h"
#include "script/KX_API.h"
#include "script/ResourcePaths.h"
#include "script/_KX_API.h"

namespace fs = std::filesystem;
using platform::Value;
using platform::ValueDict;

namespace {

struct SingleCheck : PolledJob {
  std::string sourcePath;
  std::string md5;
  bool isEqual = false;
};

struct ListCheck : PolledJob {
  ValueDict newList;
  std::string asstRoot;
  std::string packaged;
  std::string md5Key;
  ValueDict changeMd5Data;
};

void RunJob(const std::shared_ptr<PolledJob>& job, std::function<void(PolledJob&)> body, _KX_API::Step done) {
  auto runner = _KX_API::GetInstance();
  if (!runner) throw std::runtime_error("no running application for background work");
  Loom::RunPolled(job, std::move(body));
  runner->StartSequence(std::move(done));
}

}  // namespace

void KX_API::CheckFileMD5(const std::string& sourcePath, const std::string& md5, const FlagHandler& callback) {
  auto job = std::make_shared<SingleCheck>();
  job->md5 = md5;
  // The path must name a file of the data folder or of the asset root.
  if (auto file = ConfinedFile(Util::GetDataPath(), sourcePath)) {
    job->sourcePath = *file;
  } else if (auto root = AssetRoot(); root && (file = ConfinedFile(*root, sourcePath))) {
    job->sourcePath = *file;
  }
  RunJob(
      job,
      [](PolledJob& base) {
        auto& check = static_cast<SingleCheck&>(base);
        // Missing and unreadable files are no match: they need a download.
        if (!check.sourcePath.empty() && resource::IsFile(check.sourcePath)) {
          check.isEqual = check.md5 == Util::md5file(check.sourcePath);
        }
      },
      [job, callback] {
        if (!job->IsDone()) return false;
        if (job->failed) platform::Log::Error("the MD5 check of " + job->sourcePath + " failed: " + job->error);
        if (callback) callback(job->isEqual && !job->failed);
        return true;
      });
}

namespace {

// Confines a share's paths below one root, resolving each folder once: the
// files of a module sit in a few folders, and following a folder's links
// costs several system calls that would otherwise be paid for every file.
class ShareRoot {
 public:
  explicit ShareRoot(std::string root) : root_(std::move(root)) {}

  std::optional<std::string> File(const std::string& path) {
    if (root_.empty()) return std::nullopt;
    const fs::path wanted = (fs::path(root_) / path).lexically_normal();
    const std::string parent = wanted.parent_path().string();
    if (auto it = folders_.find(parent); it != folders_.end() && wanted.has_filename()) {
      if (!it->second) return std::nullopt;
      return (fs::path(*it->second) / wanted.filename()).string();
    }
    auto file = KX_API::ConfinedFile(root_, path);
    if (file && wanted.has_filename()) folders_[parent] = fs::path(*file).parent_path().string();
    return file;
  }

 private:
  std::string root_;
  std::map<std::string, std::optional<std::string>> folders_;
};

// One share of a list check: its entries in list order, checked on one worker.
void CheckShare(ListCheck& check, const std::string& platformName) {
  ShareRoot data(check.asstRoot);
  ShareRoot packaged(check.packaged);
  for (const auto& [key, value] : check.newList) {
    const std::string& name = key.text();
    if (name.ends_with(".ab") && name.find(platformName) == std::string::npos) continue;
    std::string path(resource::WithoutLeadingSlash(name));
    auto file = data.File(path);
    if (!file) continue;
    bool exists = resource::IsFile(*file);
    if (!exists && !check.packaged.empty()) {
      if (auto other = packaged.File(path); other && resource::IsFile(*other)) {
        file = other;
        exists = true;
      }
    }
    std::string stored = value.AsDict() ? value.AsDict()->Get(check.md5Key).ToString() : std::string();
    std::string actual;
    if (exists) {
      try {
        actual = Util::md5file(*file);
      } catch (const std::exception& e) {
        platform::Log::Error(e.what());  // unreadable: it needs a download
      }
    }
    const bool equal = !actual.empty() && actual == stored;
    // One line a file is noise at the usual level and, over thousands of
    // files, a measurable share of the check: written only when debugging.
    if (platform::Log::Enabled(platform::LogLevel::Debug)) {
      std::string line = "changeMd5>>>>>=" + stored + ",[md5=>" + actual + "____filename:" + *file;
      platform::Log::Debug((equal ? "____this is OK_________changeMd5=" : "changeMd5=") + line);
    }
    if (!equal) check.changeMd5Data.Set(path, value);
  }
}

}  // namespace

int KX_API::md5Workers = 0;

void KX_API::CheckFilesMD5(const Value& list, std::string_view, std::string_view md5Key, const TextHandler& callback) {
  ValueDict entries;
  for (const auto& [key, value] : resource::Entries(list)) entries.Set(key.ToString(), Value(resource::TextProperties(value)));
  // The list is shared out in runs of neighbouring entries, one job each, so
  // a module of many files is hashed on several cores.
  std::size_t shares = md5Workers > 0 ? static_cast<std::size_t>(md5Workers)
                                      : std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  shares = std::max<std::size_t>(1, std::min({shares, entries.Size() / 8 + 1, static_cast<std::size_t>(std::max(1, Loom::maxThreads))}));
  std::vector<std::shared_ptr<ListCheck>> jobs;
  std::size_t per = (entries.Size() + shares - 1) / std::max<std::size_t>(1, shares);
  std::string root = AssetRoot().value_or(Util::GetDataPath());
  for (std::size_t i = 0; i < entries.Size() || jobs.empty(); i += std::max<std::size_t>(1, per)) {
    auto job = std::make_shared<ListCheck>();
    for (std::size_t j = i; j < std::min(entries.Size(), i + per); ++j) {
      job->newList.Set(entries.Entries()[j].first, entries.Entries()[j].second);
    }
    job->asstRoot = root;
    job->packaged = Util::AppContentPath();
    job->md5Key = std::string(md5Key);
    jobs.push_back(std::move(job));
    if (entries.Size() == 0) break;
  }
  // The target platform is read here: the worker touches no facade state.
  std::string platformName = GetTargetPlatform();
  auto runner = _KX_API::GetInstance();
  if (!runner) throw std::runtime_error("no running application for background work");
  for (const auto& job : jobs) {
    Loom::RunPolled(job, [platformName](PolledJob& base) { CheckShare(static_cast<ListCheck&>(base), platformName); });
  }
  runner->StartSequence([jobs, callback] {
    for (const auto& job : jobs) {
      if (!job->IsDone()) return false;
    }
    ValueDict changed;
    for (const auto& job : jobs) {
      // A failed share reports all its entries, so the caller fetches them again.
      if (job->failed) platform::Log::Error("the MD5 check of a module failed: " + job->error);
      for (const auto& [key, value] : job->failed ? job->newList : job->changeMd5Data) changed.Set(key, value);
    }
    std::string result = resource::WithoutSpaces(platform::ToJson(Value(std::move(changed))));
    if (result == "{}") result.clear();
    if (callback) callback(result);
    platform::Log::Debug("检查md5完成---------------------needRefresh---------" + result);
    return true;
  });
}
