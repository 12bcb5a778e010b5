#include "script/YoLoadBundle.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Log.h"
#include "script/API.h"
#include "script/KX_LuaDefine.h"
#include "script/Lua.h"

std::map<std::string, std::shared_ptr<platform::AssetBundle>, std::less<>> YoLoadBundle::BundleTable;
std::deque<YoLoadBundle::QuequePack> YoLoadBundle::LoadQueueList;
platform::Handle<platform::GameObject> YoLoadBundle::obj;
platform::Handle<YoLoadBundle> YoLoadBundle::self;

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// A stored bundle that loaded; an entry holding none is a failed load.
bool Loaded(std::string_view name) {
  auto it = YoLoadBundle::BundleTable.find(name);
  return it != YoLoadBundle::BundleTable.end() && it->second != nullptr;
}

std::string InAssetFolders(const std::string& file) {
  if (std::optional<std::string> path = API::AssetPath(); path && KX_LuaDefine::FileExists(*path + file)) {
    return *path + file;
  }
  return API::AssetStreamPath() + file;
}

}  // namespace

void YoLoadBundle::Awake() {
  obj = gameObjectShared();
  self = std::static_pointer_cast<YoLoadBundle>(shared_from_this());
  platform::Object::DontDestroyOnLoad(gameObject());
}

void YoLoadBundle::OnDestroy() {
  UnLoadAllBundle();
  if (self.get() == this) {
    self.reset();
    obj.reset();
  }
}

void YoLoadBundle::Update() {
  if (LoadQueueList.empty() || !isReady) return;
  QuequePack request = std::move(LoadQueueList.front());
  LoadQueueList.pop_front();
  StartRequest(std::move(request));
}

void YoLoadBundle::StartRequest(QuequePack request) {
  isReady = false;
  if (Loaded(request.fname)) {
    isReady = true;
    if (request.handler) Deliver(request.fname, BundleTable[request.fname], request.handler, request.arg);
    return;
  }
  StartCoroutine(LoadSequence(std::move(request.fname), std::move(request.handler), std::move(request.arg)));
}

platform::Routine YoLoadBundle::LoadSequence(std::string name, Handler handler, platform::Value arg) {
  if (!manifest) {
    const std::string path = InAssetFolders(std::string(kManifestBundle));
    platform::Log::Error(path);
    auto request = platform::AssetBundleCreateRequest::LoadFromFileAsync(path);
    co_await std::static_pointer_cast<platform::AsyncOperation>(request);
    std::shared_ptr<platform::AssetBundle> bundle = request->assetBundle();
    if (!bundle) {
      platform::Log::Error(path + " bundle load fail ");
      Fail(name, handler, arg);
      co_return;
    }
    BundleTable[std::string(kManifestBundle)] = bundle;
    auto assetRequest = platform::AssetBundleRequest::LoadAssetAsync(bundle, std::string(kManifestAsset));
    co_await std::static_pointer_cast<platform::AsyncOperation>(assetRequest);
    manifest = assetRequest->asset().AsObject<platform::AssetBundleManifest>();
    if (!manifest) {
      platform::Log::Error(path + ": no " + std::string(kManifestAsset) + " in the manifest bundle");
      Fail(name, handler, arg);
      co_return;
    }
  }
  std::string error;
  const std::optional<std::vector<std::string>> dependencies = manifest->AllDependencies(name, error);
  if (!dependencies) {
    platform::Log::Error(name + ": " + error);
    Fail(name, handler, arg);
    co_return;
  }
  // The full list comes with every bundle after those it needs, so each
  // dependency's own dependencies are in place before it loads. One that
  // failed before is tried again rather than taken as present.
  for (const std::string& listed : *dependencies) {
    const std::string dependency = RemapVariantName(listed);
    if (Loaded(dependency)) continue;
    platform::Log::Info(name + ":加载依赖库:" + dependency);
    co_await LoadOne(dependency);
  }
  const std::string path = getFullPathName(name);
  auto request = platform::AssetBundleCreateRequest::LoadFromFileAsync(path);
  co_await std::static_pointer_cast<platform::AsyncOperation>(request);
  std::shared_ptr<platform::AssetBundle> bundle = request->assetBundle();
  if (!bundle) platform::Log::Error(path + " bundle load fail ");
  isReady = true;
  BundleTable[name] = bundle;
  if (handler) Deliver(name, bundle, handler, arg);
}

platform::Routine YoLoadBundle::LoadOne(std::string name) {
  const std::string path = getFullPathName(name);
  auto request = platform::AssetBundleCreateRequest::LoadFromFileAsync(path);
  co_await std::static_pointer_cast<platform::AsyncOperation>(request);
  std::shared_ptr<platform::AssetBundle> bundle = request->assetBundle();
  if (!bundle) platform::Log::Error(path + " bundle load fail ");
  BundleTable[name] = bundle;
}

void YoLoadBundle::Fail(const std::string& name, const Handler& handler, const platform::Value& arg) {
  isReady = true;
  if (handler) Deliver(name, nullptr, handler, arg);
}

void YoLoadBundle::Deliver(const std::string& name, const std::shared_ptr<platform::AssetBundle>& bundle,
                           const Handler& handler, const platform::Value& arg) {
  try {
    handler(name, bundle, arg);
  } catch (const std::exception& e) {
    platform::Log::Error(FormatException(e) + " [" + gameObject()->name() + "]");
  }
}

void YoLoadBundle::LoadBundle(std::string_view fname, Handler handler, platform::Value arg) {
  LoadQueueList.push_back(QuequePack{Lower(fname), std::move(handler), std::move(arg)});
}

void YoLoadBundle::UnLoadAllBundle() {
  auto table = std::move(BundleTable);
  BundleTable.clear();
  for (auto& [name, bundle] : table) {
    if (bundle) bundle->Unload(false);
  }
}

void YoLoadBundle::UnLoadBundle(const std::shared_ptr<platform::AssetBundle>& bundle) {
  if (!bundle) return;
  for (auto it = BundleTable.begin(); it != BundleTable.end(); ++it) {
    if (it->second == bundle) {
      BundleTable.erase(it);
      break;
    }
  }
  bundle->Unload(false);
}

void YoLoadBundle::UnLoadBundle(std::string_view key) {
  auto it = BundleTable.find(key);
  if (it == BundleTable.end()) return;
  if (it->second) it->second->Unload(false);
  BundleTable.erase(it);
}

void YoLoadBundle::UnLoadBundle2(std::string_view key) {
  auto it = BundleTable.find(key);
  if (it == BundleTable.end()) return;
  if (it->second) it->second->Unload(true);
  BundleTable.erase(it);
}

void YoLoadBundle::ClearManifest() {
  UnLoadBundle(kManifestBundle);
  manifest = nullptr;
}

std::string YoLoadBundle::getFullPathName(std::string_view fname) const {
  std::string file(fname);
  if (file.find('.') == std::string::npos) file += API::assetbundle_extension;
  return InAssetFolders(file);
}

std::string YoLoadBundle::RemapVariantName(const std::string& name) const {
  if (!manifest) return name;
  const std::vector<std::string> variants = manifest->GetAllAssetBundlesWithVariant();
  if (std::find(variants.begin(), variants.end(), name) == variants.end()) return name;
  const std::string base = name.substr(0, name.find('.'));
  std::size_t best = m_Variants.size();
  std::string chosen = name;
  for (const std::string& candidate : variants) {
    const std::size_t dot = candidate.find('.');
    if (candidate.substr(0, dot) != base || dot == std::string::npos) continue;
    const std::string variant = candidate.substr(dot + 1, candidate.find('.', dot + 1) - dot - 1);
    auto at = std::find(m_Variants.begin(), m_Variants.end(), variant);
    const auto index = static_cast<std::size_t>(at - m_Variants.begin());
    if (index < best) {
      best = index;
      chosen = candidate;
    }
  }
  return chosen;
}

std::string YoLoadBundle::FormatException(const std::exception& e) { return Lua::FormatException(e.what(), ""); }
