#include "shell/GlobalGenerator.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>
#include <utility>

#include "core/Configs.h"
#include "core/Loom.h"
#include "core/PolledJob.h"
#include "core/kx.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Folders.h"
#include "platform/storage/Settings.h"
#include "script/API.h"
#include "script/KX_API.h"
#include "script/KX_LuaDefine.h"
#include "shell/Base.h"
#include "shell/ExternalInterface.h"
#include "shell/PackagedCopy.h"
#include "shell/UnpackProgressLine.h"

platform::Handle<GlobalGenerator> GlobalGenerator::onlyone;

namespace {

namespace fs = std::filesystem;
using platform::Log;

// The marker's content: its presence is what counts.
constexpr std::string_view kMarkerBytes("\0\0\0\0\0\0\0\0\0\0", 10);

bool IsFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

struct CopyJob : PolledJob {
  bool ok = false;
  std::string why;
};

}  // namespace

void GlobalGenerator::Awake() {
  if (onlyone) return;
  onlyone = std::static_pointer_cast<GlobalGenerator>(shared_from_this());
  InitAsstes();
  platform::Object::DontDestroyOnLoad(this);
}

void GlobalGenerator::InitAsstes() {
  state_ = State::Deciding;
  DebugMode = false;
  Configs::DebugMode = false;
  API::usingDebug = false;
  KX_LuaDefine::mainLua = mainLua;
  const std::string entry = KX_LuaDefine::getLuaPath(mainLua, true);
  kx::SetBaseInit(&Base::init);
  kx::GetForceUnpack();
  Log::Info("boot: configuration set (" + Configs::devicetype.value_or("") + ", version " + Configs::version + ")");
  markerPath_ = KX_LuaDefine::getLuaPath(forceUnpack, false);
  const bool hasMarker = IsFile(markerPath_);
  Log::Debug(forceUnpack + (hasMarker ? " exists" : " is missing"));
  Log::Info("boot: data folder checked");

  if (!IsFile(entry)) {
    Log::Info("boot: no script tree yet; unpack needed");
    StartUnpack();
  } else if (const bool stamped = !platform::Settings::Current().GetString(ExternalInterface::kVersionStampKey).empty();
             ExternalInterface::needClearData()) {
    Log::Debug("needClearDataneedClearDataneedClearData");
    Log::Info(stamped ? "boot: another app version than at the last good start; unpack needed"
                      : "boot: no good start recorded yet; unpack needed");
    StartUnpack();
  } else if (hasMarker) {
    Log::Info("boot: script tree current; no unpack needed");
    InitGameMangager();
  } else {
    Log::Info("boot: no finished unpack in the data folder; unpack needed");
    StartUnpack();
  }
}

std::vector<std::string> GlobalGenerator::OwnFiles() const {
  // The unpack marker, as a path relative to the data folder.
  const std::string data = platform::Folders::DataPathText();
  std::string marker = markerPath_;
  if (marker.starts_with(data)) marker.erase(0, data.size());
  return {marker};
}

void GlobalGenerator::StartUnpack() { StartCoroutine(loadStreamingAssets()); }

void GlobalGenerator::Fail(const std::string& why) {
  state_ = State::Failed;
  Log::Error("boot failed: " + why + "; the next start tries again");
}

platform::Routine GlobalGenerator::loadStreamingAssets() {
  state_ = State::PreparingFolder;
  Log::Debug("loadStreamingAssets");
  const std::string dataPath = platform::Folders::DataPathText();
  const std::string archiveCopy = dataPath + "data.zip";
  std::string why;
  const packaged::FolderStep step =
      packaged::RecreateFolder(platform::Folders::DataPath(), platform::Folders::PackagePath(), OwnFiles(), &why);
  if (step == packaged::FolderStep::Refused) {
    // No permission makes a folder of the user's the client's to empty.
    Fail("the data folder cannot be used: " + why);
    co_return;
  }
  if (step == packaged::FolderStep::Failed && grantedRetry_) {
    // Asking again would get the same answer and the same failure, for ever.
    Fail("cannot prepare the data folder, even with the storage permission granted: " + why);
    co_return;
  }
  if (step == packaged::FolderStep::Failed) {
    Log::Error("boot: cannot prepare the data folder: " + why);
    Log::Debug("CMDID_APP_AND_PERMISSION_REQUEST");
    state_ = State::WaitingForPermission;
    platform::Handle<GlobalGenerator> self(std::static_pointer_cast<GlobalGenerator>(shared_from_this()));
    ExternalInterface::callExtern(ExternalInterface::CMDID_APP_AND_PERMISSION_REQUEST, ExternalInterfaceCallback([self](const std::string& reply) {
                                    if (auto boot = self.lock()) boot->android_callbacks(reply);
                                  }),
                                  "");
    co_await platform::EndOfFrame{};
    co_return;
  }

  state_ = State::ReadingArchive;
  const fs::path source = platform::Folders::PackagePath() / "data.zip";
  std::error_code error;
  if (!fs::is_regular_file(source, error)) {
    Log::Info("boot: no packaged archive; copying the listed files");
    StartCoroutine(androidCopyFiles());
    co_await platform::EndOfFrame{};
    co_return;
  }
  Log::Debug("文件路径为：" + source.string());
  Log::Debug("字节长度为：" + std::to_string(fs::file_size(source, error)));
  fs::copy_file(source, archiveCopy, fs::copy_options::overwrite_existing, error);
  if (error) {
    Fail("cannot write the archive copy " + archiveCopy + ": " + error.message());
    co_return;
  }
  Log::Debug("Copy res form streaminAssets to persistentDataPath: " + archiveCopy);
  // A fresh tree starts with fresh settings, the version stamp included.
  platform::Settings::Current().DeleteAll();
  platform::Settings::Current().Save();
  state_ = State::Unzipping;
  Log::Info("boot: unpacking the packaged archive");
  Unzip(archiveCopy, dataPath);
  co_await platform::EndOfFrame{};
}

void GlobalGenerator::Unzip(const std::string& archive, const std::string& target) {
  auto line = std::make_shared<UnpackProgressLine>();
  platform::Handle<GlobalGenerator> self(std::static_pointer_cast<GlobalGenerator>(shared_from_this()));
  try {
    // The last report comes just before done and is exact, so Finish shows
    // the whole count.
    KX_API::UnpackFilesCounted(
        archive, target,
        [line](std::int64_t position, std::int64_t length, std::uint64_t written) {
          line->Show(static_cast<std::uint64_t>(position), static_cast<std::uint64_t>(length), written);
        },
        KX_API::OnUnpackOkDelegate([self, line](std::string file) {
          line->Finish();
          if (auto boot = self.lock()) boot->callback(file);
        }),
        KX_API::OnUnpackFailedDelegate([self](std::string, std::string reason) {
          if (auto boot = self.lock()) boot->Fail("the archive did not unpack: " + reason);
        }));
  } catch (const std::exception& e) {
    Fail(std::string("the archive did not unpack: ") + e.what());
  }
}

platform::Routine GlobalGenerator::androidCopyFiles() {
  state_ = State::Copying;
  auto job = std::make_shared<CopyJob>();
  const fs::path sourceRoot = platform::Folders::PackagePath();
  const fs::path target = platform::Folders::DataPath();
  // The clock is read on the main thread: the start just before the job,
  // the end as soon as the frame loop sees it done.
  Log::Debug("start androidCopyFiles time::::" + std::to_string(platform::Time::realtimeSinceStartup()));
  Loom::RunPolled(job, [sourceRoot, target, own = OwnFiles()](PolledJob& base) {
    auto& self = static_cast<CopyJob&>(base);
    self.ok = packaged::RecreateFolder(target, sourceRoot, own, &self.why) == packaged::FolderStep::Ready &&
              packaged::CopyListedFiles(sourceRoot, target, &self.why);
  });
  while (!job->IsDone()) co_await platform::NextFrame{};
  Log::Debug("end androidCopyFiles time::::" + std::to_string(platform::Time::realtimeSinceStartup()));
  if (job->failed || !job->ok) {
    Fail("the listed files were not copied: " + (job->failed ? job->error : job->why));
    co_return;
  }
  callback("nozip");
  InitGameMangager();
}

void GlobalGenerator::android_callbacks(const std::string& reply) {
  Log::Debug("android_callbacks-->" + reply);
  if (reply == "granted") {
    Log::Info("boot: storage permission granted; preparing the data folder again");
    grantedRetry_ = true;
    StartUnpack();
    return;
  }
  Fail("the storage permission was refused");
}

void GlobalGenerator::callback(const std::string& file) {
  state_ = State::Finishing;
  Log::Debug("filename==>" + file);
  if (IsFile(file)) StartCoroutine(DeleteFile(file));
  std::error_code error;
  fs::create_directories(fs::path(markerPath_).parent_path(), error);
  std::string reason;
  if (!platform::WriteFileAtomically(markerPath_, kMarkerBytes, &reason)) {
    Log::Error("boot: cannot write the unpack marker (the next start unpacks again): " + reason);
  }
}

platform::Routine GlobalGenerator::DeleteFile(std::string file) {
  std::error_code error;
  fs::remove(file, error);
  co_await platform::EndOfFrame{};
  InitGameMangager();
  co_await platform::EndOfFrame{};
  Log::Debug("res created!  ");
}

void GlobalGenerator::InitGameMangager() {
  Log::Debug("InitGameMangager-->" + std::string(kx::kGameManagerObject));
  state_ = State::HostReady;
  if (platform::GameObject::Find(kx::kGameManagerObject)) return;
  auto prefab = kx::LoadPrefab(std::string(kx::kGameManagerObject));
  if (!prefab) {
    Fail("no template Prefabs/GameManager");
    return;
  }
  auto manager = platform::Object::Instantiate(*prefab);
  manager->SetName(std::string(kx::kGameManagerObject));
  Log::Info("boot: script game started");
}

void GlobalGenerator::getSubFiles(const std::string& path, std::vector<std::string>& files, int kind) {
  if (kind == 2) {
    files.push_back(path);
    return;
  }
  if (kind != 1) return;
  std::vector<std::string> folders;
  std::vector<std::string> plain;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(path, error)) {
    if (entry.is_symlink(error)) continue;
    (entry.is_directory(error) ? folders : plain).push_back(entry.path().string());
  }
  std::sort(folders.begin(), folders.end());
  std::sort(plain.begin(), plain.end());
  for (const std::string& folder : folders) getSubFiles(folder, files, 1);
  for (const std::string& file : plain) getSubFiles(file, files, 2);
}
