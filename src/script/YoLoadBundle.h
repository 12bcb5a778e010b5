#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Callback.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/AssetBundleManifest.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/runtime/Value.h"

// Loads asset bundles one request at a time, each bundle's dependencies
// first as the manifest lists them, and keeps every loaded bundle by its
// lower-cased name. Lives on the hidden "~YoLoadBundle" under the kept root
// "~YO~"; everyone reaches it through API. Main thread only.
class YoLoadBundle : public platform::GameBehaviour {
  PLATFORM_CLASS("YoLoadBundle")

 public:
  using Handler = Callback<std::string, std::shared_ptr<platform::AssetBundle>, platform::Value>;

  struct QuequePack {
    std::string fname;
    Handler handler;
    platform::Value arg;
  };

  static constexpr std::string_view kManifestBundle = "AssetBundles";
  static constexpr std::string_view kManifestAsset = "AssetBundleManifest";

  // Lower-cased name -> bundle, or null where that load failed.
  static std::map<std::string, std::shared_ptr<platform::AssetBundle>, std::less<>> BundleTable;
  static std::deque<QuequePack> LoadQueueList;
  static platform::Handle<platform::GameObject> obj;
  static platform::Handle<YoLoadBundle> self;

  bool isReady = true;
  std::shared_ptr<platform::AssetBundleManifest> manifest;
  std::vector<std::string> m_Variants;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  static void LoadBundle(std::string_view fname, Handler handler, platform::Value arg);
  static void UnLoadAllBundle();
  static void UnLoadBundle(const std::shared_ptr<platform::AssetBundle>& bundle);
  static void UnLoadBundle(std::string_view key);
  static void UnLoadBundle2(std::string_view key);
  void ClearManifest();

  std::string getFullPathName(std::string_view fname) const;
  std::string RemapVariantName(const std::string& name) const;
  static std::string FormatException(const std::exception& e);

 private:
  void StartRequest(QuequePack request);
  platform::Routine LoadSequence(std::string name, Handler handler, platform::Value arg);
  platform::Routine LoadOne(std::string name);
  // A request that cannot go on: the handler hears none and the loader is ready.
  void Fail(const std::string& name, const Handler& handler, const platform::Value& arg);
  void Deliver(const std::string& name, const std::shared_ptr<platform::AssetBundle>& bundle, const Handler& handler,
               const platform::Value& arg);
};
