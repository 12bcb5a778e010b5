#pragma once

#include "platform/runtime/HostObject.h"
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/runtime/Value.h"

// Shortcuts to the "GameManager" scene object and its components, to the
// scene roots tagged "MainUI", "UI" and "EF", and a name-keyed cache of
// built-in object templates. Cached references are handles: a destroyed
// object reads as none and is looked up again on the next read; a lookup that
// finds nothing yields null, never an error. Main thread only.
class kx {
  PLATFORM_CLASS_NAME("kx")

 public:
  kx() = delete;

  // Class names of the managers on "GameManager", which live in the layers
  // above and are therefore found by name.
  static constexpr std::string_view kGameManagerObject = "GameManager";
  static constexpr std::string_view kGameStarterClass = "KX_LuaGameStarter";
  static constexpr std::string_view kResourceManagerClass = "KX.Res.ResourceManager";
  static constexpr std::string_view kTimerManagerClass = "TimerManager";
  static constexpr std::string_view kMusicManagerClass = "MusicManager";
  static constexpr std::string_view kNetworkManagerClass = "NetworkManager";
  static constexpr std::string_view kGifTextureClass = "GifTexture";

  // Template name -> template object (or whatever a script stored there).
  static std::map<std::string, platform::Value, std::less<>> prefabs;
  static platform::Handle<platform::GameObject> _manager;
  static bool isLocal;
  static platform::Handle<platform::Component> _gameManager;
  static platform::Handle<platform::Component> _resourceManager;
  static platform::Handle<platform::Component> _timerManager;
  static platform::Handle<platform::Component> _musicManager;
  static platform::Handle<platform::Component> _networkManager;
  static platform::Handle<platform::Transform> _mainUi;

  static std::shared_ptr<platform::GameObject> manager();
  static std::shared_ptr<platform::Component> gameManager();
  static std::shared_ptr<platform::Component> resourceManager();
  static std::shared_ptr<platform::Component> timerManager();
  static std::shared_ptr<platform::Component> musicManager();
  static std::shared_ptr<platform::Component> net();
  // The transform tagged "MainUI" (cached), "UI" and "EF" (looked up on every read).
  static platform::Transform* MainUI();
  static platform::Transform* UI();
  static platform::Transform* EF();

  // Runs the device and start-up set-up of the shell (see SetBaseInit), then
  // returns "forceUnpack" + version with every "." replaced by "_".
  static std::string GetForceUnpack();
  // The shell's one-time start-up set-up, which GetForceUnpack runs first.
  // The shell sits above this layer and installs it before it boots.
  static void SetBaseInit(std::function<void()> init);

  // Composite formatting over the arguments' text forms ("{0}", "{1,5}",
  // "{0:F2}", "{{" and "}}"); a malformed format throws std::invalid_argument.
  static std::string f(std::string_view format, std::span<const platform::Value> args);
  // The arguments' text forms joined without separator.
  static std::string c(std::span<const platform::Value> args);

  // Throws std::invalid_argument when the name is already cached.
  static void AddPrefab(const std::string& name, platform::Value prefab);
  // The cached template; null when absent, destroyed or not a template object.
  static std::shared_ptr<platform::GameObject> GetPrefab(std::string_view name);
  static void RemovePrefab(std::string_view name);
  // The cached template, else the built-in template "Prefabs/" + name, cached
  // (replacing any dead entry); null when there is none, tried again next time.
  static std::shared_ptr<platform::GameObject> LoadPrefab(const std::string& name);

  // The GIF player component of `obj`, or null.
  static std::shared_ptr<platform::Component> GetGifTexture(const platform::GameObject* obj);

 private:
  static std::shared_ptr<platform::Component> Cached(platform::Handle<platform::Component>& cache,
                                                     std::string_view className);
};
