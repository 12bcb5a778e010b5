#include "core/kx.h"

#include <stdexcept>
#include <utility>

#include "core/Configs.h"
#include "core/StringTools.h"
#include "platform/engine/Resources.h"

namespace {

std::function<void()>& BaseInit() {
  static std::function<void()> init;
  return init;
}

platform::Transform* TransformTagged(std::string_view tag) {
  auto object = platform::GameObject::FindWithTag(tag);
  return object ? object->transform() : nullptr;
}

}  // namespace

std::map<std::string, platform::Value, std::less<>> kx::prefabs;
platform::Handle<platform::GameObject> kx::_manager;
bool kx::isLocal = false;
platform::Handle<platform::Component> kx::_gameManager;
platform::Handle<platform::Component> kx::_resourceManager;
platform::Handle<platform::Component> kx::_timerManager;
platform::Handle<platform::Component> kx::_musicManager;
platform::Handle<platform::Component> kx::_networkManager;
platform::Handle<platform::Transform> kx::_mainUi;

std::shared_ptr<platform::GameObject> kx::manager() {
  if (!_manager) _manager = platform::GameObject::Find(kGameManagerObject);
  return _manager.lock();
}

std::shared_ptr<platform::Component> kx::Cached(platform::Handle<platform::Component>& cache,
                                                std::string_view className) {
  if (!cache) {
    auto owner = manager();
    cache = owner ? owner->GetComponent(className) : nullptr;
  }
  return cache.lock();
}

std::shared_ptr<platform::Component> kx::gameManager() { return Cached(_gameManager, kGameStarterClass); }
std::shared_ptr<platform::Component> kx::resourceManager() { return Cached(_resourceManager, kResourceManagerClass); }
std::shared_ptr<platform::Component> kx::timerManager() { return Cached(_timerManager, kTimerManagerClass); }
std::shared_ptr<platform::Component> kx::musicManager() { return Cached(_musicManager, kMusicManagerClass); }
std::shared_ptr<platform::Component> kx::net() { return Cached(_networkManager, kNetworkManagerClass); }

platform::Transform* kx::MainUI() {
  if (!_mainUi) {
    platform::Transform* found = TransformTagged("MainUI");
    _mainUi = found ? std::static_pointer_cast<platform::Transform>(found->shared_from_this()) : nullptr;
  }
  return _mainUi.get();
}

platform::Transform* kx::UI() { return TransformTagged("UI"); }
platform::Transform* kx::EF() { return TransformTagged("EF"); }

void kx::SetBaseInit(std::function<void()> init) { BaseInit() = std::move(init); }

std::string kx::GetForceUnpack() {
  if (const auto& init = BaseInit()) init();
  std::string name = "forceUnpack" + Configs::version;
  for (char& ch : name) {
    if (ch == '.') ch = '_';
  }
  return name;
}

std::string kx::f(std::string_view format, std::span<const platform::Value> args) {
  return StringTools::Format(format, args);
}

std::string kx::c(std::span<const platform::Value> args) {
  std::string joined;
  for (const platform::Value& arg : args) joined += arg.ToString();
  return joined;
}

void kx::AddPrefab(const std::string& name, platform::Value prefab) {
  if (prefabs.contains(name)) {
    throw std::invalid_argument("An item with the same key has already been added. Key: " + name);
  }
  prefabs.emplace(name, std::move(prefab));
}

std::shared_ptr<platform::GameObject> kx::GetPrefab(std::string_view name) {
  auto it = prefabs.find(name);
  return it == prefabs.end() ? nullptr : it->second.AsObject<platform::GameObject>();
}

void kx::RemovePrefab(std::string_view name) {
  if (auto it = prefabs.find(name); it != prefabs.end()) prefabs.erase(it);
}

std::shared_ptr<platform::GameObject> kx::LoadPrefab(const std::string& name) {
  if (auto cached = GetPrefab(name)) return cached;
  auto loaded = platform::Resources::LoadTemplate("Prefabs/" + name);
  prefabs.insert_or_assign(name, loaded ? platform::Value(loaded) : platform::Value());
  return loaded;
}

std::shared_ptr<platform::Component> kx::GetGifTexture(const platform::GameObject* obj) {
  return obj ? obj->GetComponent(kGifTextureClass) : nullptr;
}
