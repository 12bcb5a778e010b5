#pragma once

#include "platform/engine/Routine.h"
#include "script/KX_LuaBehaviour.h"

// The script behaviour on "GameManager": points the asset root at the data
// folder, starts the one Lua environment and binds the entry script to
// itself; ReStart runs the entry script again in a fresh environment after
// an update, over four frame ends.
class KX_LuaGameStarter : public KX_LuaBehaviour {
  PLATFORM_CLASS("KX_LuaGameStarter")

 public:
  // The built-in template the boot creates "GameManager" from.
  static constexpr const char* kTemplatePath = "Prefabs/GameManager";

  void Start() override { Init(); }
  void OnDestroy() override;

  void Init();
  void OnResourceInited();
  // Ignored, with a log line, while a restart is already under way.
  void ReStart();
  void InitKXGui();
  void OnInitScene();
  void ReSet();

  bool restarting() const { return restarting_; }

  // Registers the built-in templates "Prefabs/GameManager" (the starter) and
  // "Prefabs/KXGUI" (the empty GUI root) with the engine's resources.
  static void RegisterTemplates();

 private:
  platform::Routine Restarting();
  bool restarting_ = false;
};

// Re-runs the starter's environment start-up when created; can load a
// bundle from its file's bytes.
class ResourceManager : public platform::GameBehaviour {
  PLATFORM_CLASS("KX.Res.ResourceManager")

 public:
  std::shared_ptr<platform::AssetBundle> shared;

  void Awake() override;
  void OnDestroy() override;
  std::shared_ptr<platform::AssetBundle> LoadBundle(const std::string& name);
};

// On its first frame, calls the script function that opens the current
// table game on the "LUAHELP" object's behaviour.
class KXGUIEnterGame : public platform::GameBehaviour {
  PLATFORM_CLASS("KXGUIEnterGame")

 public:
  static std::int32_t roomtype;
  void Start() override;
};
