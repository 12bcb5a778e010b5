#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "platform/bundle/BundleFile.h"
#include "platform/engine/Routine.h"
#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"

namespace platform {

class ClassRegistry;
class GameObject;
class Sprite;
struct ParamSpec;
class Texture2D;

// A loaded bundle file: its named assets, handed out on request. A template
// is built from its data on the first request and the same tree is handed
// out after that; texts come out as texts, audio as an AudioClip, atlases
// as a UIAtlas, fonts as a UIFont, the manifest as an AssetBundleManifest,
// everything else (textures too) as bytes. A texture is had as a texture or
// as a sprite over the whole of it by asking for it so. Each asset is made
// once and the same object handed out after that. A template's fields that
// name an asset (see TemplateData.h) get it from this bundle. Main thread only.
class AssetBundle final : public HostObject {
  PLATFORM_CLASS("Engine.AssetBundle")

 public:
  AssetBundle(std::string name, BundleFile file);
  ~AssetBundle() override;
  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  bool IsAlive() const override { return !unloaded_; }

  // From a file's bytes, at once; null (and a logged error) when malformed.
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::span<const std::uint8_t> bytes, std::string name = "");
  // From a file, at once; null (and a logged error) when it cannot be read.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);

  const std::string& name() const { return name_; }
  bool Contains(std::string_view asset) const;
  // The asset, or none when the bundle holds no such asset (or is unloaded).
  Value LoadAsset(std::string_view asset, const ClassRegistry& registry);
  Value LoadAsset(std::string_view asset);
  // A texture entry as a texture, or as a sprite over all of it; null (and a
  // logged error when it cannot be decoded) for anything else.
  std::shared_ptr<Texture2D> LoadTexture(std::string_view asset);
  std::shared_ptr<Sprite> LoadSprite(std::string_view asset);
  // Lets go of the bundle's data. With `unloadAllLoadedObjects` the
  // templates taken from it are released too; without, whoever took one
  // keeps it working.
  void Unload(bool unloadAllLoadedObjects);

 private:
  // The value a template field of `type` gets for the asset; none when the
  // bundle has no such asset or none that fits.
  std::optional<Value> ResolveForField(std::string_view asset, const ParamSpec& type, const ClassRegistry& registry);
  Value Made(const BundleEntry& entry, const ClassRegistry& registry);

  std::string name_;
  std::map<std::string, BundleEntry, std::less<>> assets_;
  std::map<std::string, std::shared_ptr<GameObject>, std::less<>> builtTemplates_;
  std::map<std::string, Value, std::less<>> taken_;
  std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures_;
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
  bool unloaded_ = false;
};

// A bundle file read off the main thread. Its bytes are read and checked by
// a reader thread; the bundle is made on the main thread when asked for.
// It completes no earlier than the frame after it was started, so a
// routine waiting on it always yields once; from then on isDone waits for
// the reader if it is still at work. A file that cannot be read completes
// with no bundle.
class AssetBundleCreateRequest final : public AsyncOperation, public HostObject {
  PLATFORM_CLASS("Engine.AssetBundleCreateRequest")

 public:
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
  ~AssetBundleCreateRequest() override;

  bool isDone() const override;
  // The bundle once done; null before that or when the load failed.
  std::shared_ptr<AssetBundle> assetBundle();

 private:
  AssetBundleCreateRequest() = default;
  void Finish() const;

  std::string path_;
  long startFrame_ = 0;
  mutable std::thread reader_;
  std::atomic<bool> read_{false};
  std::optional<BundleFile> file_;
  std::string error_;
  mutable bool joined_ = false;
  bool made_ = false;
  std::shared_ptr<AssetBundle> bundle_;
};

// An asset of a bundle taken off the main thread's way: done on the frame
// after it was asked for, like every asynchronous load.
class AssetBundleRequest final : public AsyncOperation, public HostObject {
  PLATFORM_CLASS("Engine.AssetBundleRequest")

 public:
  static std::shared_ptr<AssetBundleRequest> LoadAssetAsync(const std::shared_ptr<AssetBundle>& bundle,
                                                           std::string asset);
  bool isDone() const override;
  // The asset once done; none before that or when the bundle has none.
  Value asset();

 private:
  AssetBundleRequest() = default;
  std::shared_ptr<AssetBundle> bundle_;
  std::string name_;
  long startFrame_ = 0;
  bool taken_ = false;
  Value asset_;
};

}  // namespace platform
