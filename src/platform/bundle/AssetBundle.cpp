#include "platform/bundle/AssetBundle.h"

#include <filesystem>

#include "platform/atlas/UIAtlas.h"
#include "platform/atlas/UIFont.h"
#include "platform/bundle/AssetBundleManifest.h"
#include "platform/bundle/BundleAssets.h"
#include "platform/canvas/Sprite.h"
#include "platform/bundle/TemplateData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/media/AudioClip.h"
#include "platform/media/Texture2D.h"
#include "platform/runtime/ClassRegistry.h"

namespace platform {

namespace {

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::span<const std::uint8_t> AsBytes(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

}  // namespace

AssetBundle::AssetBundle(std::string name, BundleFile file) : name_(std::move(name)) {
  for (BundleEntry& entry : file.entries) {
    std::string key = entry.name;
    assets_.emplace(std::move(key), std::move(entry));
  }
}

AssetBundle::~AssetBundle() {
  // The templates are the bundle's: they go with it (a holder keeps valid
  // memory, but no longer a tree to copy).
  for (auto& [name, root] : builtTemplates_) GameObject::ReleaseTemplate(*root);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::span<const std::uint8_t> bytes, std::string name) {
  std::string error;
  std::optional<BundleFile> file = BundleFile::Parse(bytes, error);
  if (!file) {
    Log::Error("AssetBundle: " + error);
    return nullptr;
  }
  return std::make_shared<AssetBundle>(std::move(name), std::move(*file));
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
  std::string error;
  std::optional<BundleFile> file = BundleFile::Read(path, error);
  if (!file) {
    Log::Error("AssetBundle: " + error);
    return nullptr;
  }
  return std::make_shared<AssetBundle>(FileName(path), std::move(*file));
}

bool AssetBundle::Contains(std::string_view asset) const { return !unloaded_ && assets_.contains(asset); }

Value AssetBundle::LoadAsset(std::string_view asset) { return LoadAsset(asset, ClassRegistry::Global()); }

Value AssetBundle::LoadAsset(std::string_view asset, const ClassRegistry& registry) {
  if (unloaded_) return {};
  if (auto it = taken_.find(asset); it != taken_.end()) return it->second;
  auto found = assets_.find(asset);
  if (found == assets_.end()) return {};
  const BundleEntry& entry = found->second;
  Value value = Made(entry, registry);
  // A failed asset is not remembered: each request says so again.
  if (!value.IsNull()) taken_.emplace(entry.name, value);
  return value;
}

Value AssetBundle::Made(const BundleEntry& entry, const ClassRegistry& registry) {
  std::string error;
  switch (entry.kind) {
    case AssetKind::Text:
      return Value(entry.bytes);
    case AssetKind::Template: {
      std::shared_ptr<GameObject> root = TemplateData::Build(
          entry.bytes, registry, error,
          [this, &registry](std::string_view asset, const ParamSpec& type) {
            return ResolveForField(asset, type, registry);
          });
      if (!root) break;
      builtTemplates_.emplace(entry.name, root);
      return Value(std::static_pointer_cast<HostObject>(root));
    }
    case AssetKind::Manifest: {
      std::shared_ptr<AssetBundleManifest> manifest = AssetBundleManifest::Parse(entry.bytes, error);
      if (!manifest) break;
      return Value(std::static_pointer_cast<HostObject>(manifest));
    }
    case AssetKind::Audio: {
      // FromBytes logs its own error, naming the clip.
      std::shared_ptr<AudioClip> clip = AudioClip::FromBytes(entry.name, AsBytes(entry.bytes));
      return clip ? Value(clip) : Value();
    }
    case AssetKind::Atlas: {
      std::shared_ptr<UIAtlas> atlas = bundleassets::ParseAtlas(
          entry.name, entry.bytes, [this](std::string_view name) { return LoadTexture(name); }, error);
      if (!atlas) break;
      return Value(atlas);
    }
    case AssetKind::Font: {
      std::shared_ptr<UIFont> font = bundleassets::ParseFont(
          entry.name, entry.bytes, [this](std::string_view name) { return LoadTexture(name); }, error);
      if (!font) break;
      return Value(font);
    }
    default:
      return Value::FromBytes(ByteVector(entry.bytes.begin(), entry.bytes.end()));
  }
  Log::Error("AssetBundle " + name_ + ": the asset " + entry.name + ": " + error);
  return {};
}

std::shared_ptr<Texture2D> AssetBundle::LoadTexture(std::string_view asset) {
  if (unloaded_) return nullptr;
  if (auto it = textures_.find(asset); it != textures_.end()) return it->second;
  auto found = assets_.find(asset);
  if (found == assets_.end() || found->second.kind != AssetKind::Texture) return nullptr;
  auto texture = std::make_shared<Texture2D>(2, 2, TextureFormat::RGBA32, false);
  std::string error;
  if (!texture->LoadImage(AsBytes(found->second.bytes), &error)) {
    Log::Error("AssetBundle " + name_ + ": the asset " + found->second.name + ": " + error);
    return nullptr;
  }
  textures_.emplace(found->second.name, texture);
  return texture;
}

std::shared_ptr<Sprite> AssetBundle::LoadSprite(std::string_view asset) {
  if (unloaded_) return nullptr;
  if (auto it = sprites_.find(asset); it != sprites_.end()) return it->second;
  std::shared_ptr<Texture2D> texture = LoadTexture(asset);
  if (!texture) return nullptr;
  std::shared_ptr<Sprite> sprite = Sprite::Create(texture);
  sprites_.emplace(std::string(asset), sprite);
  return sprite;
}

std::optional<Value> AssetBundle::ResolveForField(std::string_view asset, const ParamSpec& type,
                                                  const ClassRegistry& registry) {
  auto found = assets_.find(asset);
  if (found == assets_.end()) return std::nullopt;
  auto fits = [&type](const Value& value) -> std::optional<Value> {
    std::shared_ptr<HostObject> object = value.AsObject();
    if (object && (type.accepts == nullptr || type.accepts(*object))) return value;
    return std::nullopt;
  };
  switch (found->second.kind) {
    case AssetKind::Texture:
      if (auto texture = LoadTexture(asset)) {
        if (auto value = fits(Value(texture))) return value;
        return fits(Value(LoadSprite(asset)));
      }
      return std::nullopt;
    case AssetKind::Audio:
    case AssetKind::Atlas:
    case AssetKind::Font:
      return fits(LoadAsset(asset, registry));
    default:
      // Templates are not field values (and one naming itself would never end).
      return std::nullopt;
  }
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (unloaded_) return;
  unloaded_ = true;
  assets_.clear();
  taken_.clear();
  textures_.clear();
  sprites_.clear();
  // Kept templates stay with the bundle object, so the last holder's drop
  // still lets them go (see the destructor).
  if (unloadAllLoadedObjects) {
    for (auto& [name, root] : builtTemplates_) GameObject::ReleaseTemplate(*root);
    builtTemplates_.clear();
  }
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundleCreateRequest::LoadFromFileAsync(const std::string& path) {
  std::shared_ptr<AssetBundleCreateRequest> request(new AssetBundleCreateRequest());
  request->path_ = path;
  request->startFrame_ = Time::frameCount();
  AssetBundleCreateRequest* raw = request.get();
  // The request outlives its reader: the destructor joins it.
  request->reader_ = std::thread([raw] {
    raw->file_ = BundleFile::Read(raw->path_, raw->error_);
    raw->read_.store(true, std::memory_order_release);
  });
  return request;
}

AssetBundleCreateRequest::~AssetBundleCreateRequest() {
  if (reader_.joinable()) reader_.join();
}

void AssetBundleCreateRequest::Finish() const {
  if (joined_) return;
  if (reader_.joinable()) reader_.join();
  joined_ = true;
}

bool AssetBundleCreateRequest::isDone() const {
  if (joined_) return true;
  if (Engine::Current() != nullptr && Time::frameCount() <= startFrame_) return false;
  Finish();
  return true;
}

std::shared_ptr<AssetBundle> AssetBundleCreateRequest::assetBundle() {
  if (!isDone()) return nullptr;
  if (!made_) {
    made_ = true;
    if (read_.load(std::memory_order_acquire) && file_) {
      bundle_ = std::make_shared<AssetBundle>(FileName(path_), std::move(*file_));
      file_.reset();
    } else {
      Log::Error("AssetBundle: " + error_);
    }
  }
  return bundle_;
}

std::shared_ptr<AssetBundleRequest> AssetBundleRequest::LoadAssetAsync(const std::shared_ptr<AssetBundle>& bundle,
                                                                      std::string asset) {
  std::shared_ptr<AssetBundleRequest> request(new AssetBundleRequest());
  request->bundle_ = bundle;
  request->name_ = std::move(asset);
  request->startFrame_ = Time::frameCount();
  return request;
}

bool AssetBundleRequest::isDone() const { return Engine::Current() == nullptr || Time::frameCount() > startFrame_; }

Value AssetBundleRequest::asset() {
  if (!isDone()) return {};
  if (!taken_) {
    taken_ = true;
    if (bundle_) asset_ = bundle_->LoadAsset(name_);
  }
  return asset_;
}

}  // namespace platform
