#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundle/AssetBundle.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "platform/runtime/Delegate.h"
#include "script/LuaBehaviour.h"

// The script behaviour the client uses everywhere: it also maps every
// descendant object into its table ("__"-joined paths and first plain
// names), forwards language switches to the script, and builds script-bound
// panels from templates inside asset bundles.
class KX_LuaBehaviour : public LuaBehaviour {
  PLATFORM_CLASS("KX_LuaBehaviour")

 public:
  // What a panel request carries through the bundle loader.
  class LoadBundleParams : public platform::HostObject {
    PLATFORM_CLASS("KX_LuaBehaviour.LoadBundleParams")

   public:
    std::string prefabName;
    std::string bundleName;
    std::string luaFile;
    platform::Handle<platform::Transform> p;
  };

  std::string script;
  std::vector<std::string> pathNames;
  bool isAddLanHandler = false;
  platform::Handle<platform::Transform> parent;

  void Awake() override;
  void OnDestroy() override;

  void DoFile(std::string_view fn) override;
  void LoadPrefab(const std::string& prefabName, const std::string& bundleName, const std::string& luaFile,
                  platform::Transform* p);
  void CreatePanel(const std::string& name) { LoadPrefab(name, name, name, nullptr); }
  void AddLangHandler();
  void LangChange();
  void FindAllGameObjects(const std::string& pathName, platform::Transform* trans);
  platform::Transform* Parent();

 private:
  platform::Delegate<void()> LangDelegate();
  void OnBundleLoaded(const std::shared_ptr<platform::AssetBundle>& bundle, const platform::Value& arg);
  platform::Routine CreatingPanel(std::string prefabName, std::shared_ptr<platform::AssetBundle> bundle,
                                  std::string luaFile, platform::Handle<platform::Transform> p);
};
