#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "script/API.h"
#include "script/YoLoadBundle.h"

namespace {

YoLoadBundle* Loader() { return YoLoadBundle::self.get(); }

}  // namespace

void API::LoadBundle(std::string_view fname, const BundleHandler& handler) { LoadBundle(fname, handler, {}); }

void API::LoadBundle(std::string_view fname, const BundleHandler& handler, const platform::Value& arg) {
  if (Loader() == nullptr) {
    auto loader = platform::GameObject::Create(std::string(kBundleLoaderName));
    loader->AddComponent<YoLoadBundle>();
    std::shared_ptr<platform::GameObject> root = platform::GameObject::Find(kBundleRootName);
    if (!root) root = platform::GameObject::Create(std::string(kBundleRootName));
    platform::Object::DontDestroyOnLoad(root.get());
    loader->transform()->SetParent(root->transform());
  }
  YoLoadBundle::LoadBundle(fname, handler, arg);
}

void API::UnLoadAllBundle() {
  if (Loader()) YoLoadBundle::UnLoadAllBundle();
}

void API::UnLoadBundle(const std::shared_ptr<platform::AssetBundle>& bundle) {
  if (Loader()) YoLoadBundle::UnLoadBundle(bundle);
}

void API::UnLoadBundle(std::string_view key) {
  if (Loader()) YoLoadBundle::UnLoadBundle(key);
}

void API::UnLoadBundle2(std::string_view key) {
  if (Loader()) YoLoadBundle::UnLoadBundle2(key);
}

void API::ClearManifest() {
  if (YoLoadBundle* loader = Loader()) loader->ClearManifest();
}

platform::Value API::LoadAsset(const std::shared_ptr<platform::AssetBundle>& bundle, std::string_view name) {
  return bundle ? bundle->LoadAsset(name) : platform::Value();
}

platform::ValueDict API::BundleTable() {
  platform::ValueDict table;
  for (const auto& [name, bundle] : YoLoadBundle::BundleTable) {
    table.Set(name, bundle ? platform::Value(bundle) : platform::Value());
  }
  return table;
}

void API::PrintBundleTable(std::string_view targetBundleName) {
  platform::Log::Error("----------------PrintBundleTable---------------:" + std::string(targetBundleName));
  for (const auto& [name, bundle] : YoLoadBundle::BundleTable) {
    const std::string line = "______key:" + name;
    if (name == targetBundleName) {
      platform::Log::Warning(line);
    } else {
      platform::Log::Error(line);
    }
  }
}
