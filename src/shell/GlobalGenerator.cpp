#include "shell/GlobalGenerator.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/Configs.h"
#include "core/kx.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Folders.h"
#include "script/API.h"
#include "script/KX_LuaDefine.h"
#include "shell/Base.h"

GlobalGenerator::UnpackService GlobalGenerator::unpackFiles;
platform::Handle<GlobalGenerator> GlobalGenerator::onlyone;

namespace {

namespace fs = std::filesystem;

// The marker's content: its presence is what counts.
constexpr std::string_view kMarkerBytes("\0\0\0\0\0\0\0\0\0\0", 10);

bool IsFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

}  // namespace

void GlobalGenerator::Awake() {
  if (onlyone) return;
  onlyone = std::static_pointer_cast<GlobalGenerator>(shared_from_this());
  InitAsstes();
  platform::Object::DontDestroyOnLoad(this);
}

void GlobalGenerator::InitAsstes() {
  Configs::DebugMode = false;
  API::usingDebug = false;
  KX_LuaDefine::mainLua = mainLua;
  const std::string entry = KX_LuaDefine::getLuaPath(mainLua, true);
  kx::SetBaseInit(&Base::init);
  kx::GetForceUnpack();
  markerPath_ = KX_LuaDefine::getLuaPath(forceUnpack, false);
  if (IsFile(entry) && IsFile(markerPath_)) {
    InitGameMangager();
  } else {
    StartUnpack();
  }
}

void GlobalGenerator::StartUnpack() {
  if (!unpackFiles) {
    platform::Log::Error("GlobalGenerator: no unpack service; the data folder cannot be prepared");
    return;
  }
  const std::string dataPath = platform::Folders::DataPathText();
  platform::Handle<GlobalGenerator> self(std::static_pointer_cast<GlobalGenerator>(shared_from_this()));
  unpackFiles(
      dataPath + "data.zip", dataPath, [](const std::string&, std::int64_t, std::int64_t) {},
      [self](const std::string& file) {
        if (auto boot = self.lock()) boot->callback(file);
      });
}

void GlobalGenerator::callback(const std::string& file) {
  platform::Log::Error("filename==>" + file);
  if (IsFile(file)) StartCoroutine(DeleteFile(file));
  std::error_code error;
  fs::create_directories(fs::path(markerPath_).parent_path(), error);
  std::string reason;
  if (!platform::WriteFileAtomically(markerPath_, kMarkerBytes, &reason)) {
    platform::Log::Error("GlobalGenerator: cannot write the unpack marker: " + reason);
  }
}

platform::Routine GlobalGenerator::DeleteFile(std::string file) {
  std::error_code error;
  fs::remove(file, error);
  co_await platform::EndOfFrame{};
  InitGameMangager();
}

void GlobalGenerator::InitGameMangager() {
  platform::Log::Info("InitGameMangager-->" + std::string(kx::kGameManagerObject));
  if (platform::GameObject::Find(kx::kGameManagerObject)) return;
  auto prefab = kx::LoadPrefab(std::string(kx::kGameManagerObject));
  if (!prefab) {
    platform::Log::Error("InitGameMangager: no template Prefabs/GameManager");
    return;
  }
  auto manager = platform::Object::Instantiate(*prefab);
  manager->SetName(std::string(kx::kGameManagerObject));
}
