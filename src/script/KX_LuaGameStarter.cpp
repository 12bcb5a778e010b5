#include "script/KX_LuaGameStarter.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <iterator>

#include "core/Configs.h"
#include "core/Debuger.h"
#include "core/FrameDelayCall.h"
#include "core/Util.h"
#include "core/kx.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "script/API.h"
#include "script/HostLookup.h"
#include "script/KX_LuaDefine.h"
#include "script/Lua.h"
#include "script/TimerManager.h"
#include "script/YoLoadBundle.h"

namespace {

// Lives in the shell, a layer above: added by class name.
constexpr std::string_view kMusicManagerClass = "MusicManager";

void ReplaceByName(platform::GameObject& object, std::string_view className) {
  for (const auto& component : object.components()) {
    if (component->IsAlive() && component->ClassName() == className) platform::Object::Destroy(component.get());
  }
  if (!object.AddComponent(className)) platform::Log::Error("GameManager: cannot add " + std::string(className));
}

}  // namespace

void KX_LuaGameStarter::RegisterTemplates() {
  platform::Resources::RegisterTemplate(kTemplatePath,
                                        [](platform::GameObject& root) { root.AddComponent<KX_LuaGameStarter>(); });
  platform::Resources::RegisterTemplate("Prefabs/KXGUI", [](platform::GameObject&) {});
}

void KX_LuaGameStarter::Init() {
  platform::Object::DontDestroyOnLoad(gameObject());
  ReplaceByName(*gameObject(), kMusicManagerClass);
  Util::Add<TimerManager>(gameObject());
  OnResourceInited();
}

void KX_LuaGameStarter::OnResourceInited() {
  API::assetRootProvider = API::AssetRootProvider([] { return std::optional<std::string>(Util::GetDataPath()); });
  platform::Log::Info("OnResourceInited---》" + Util::GetDataPath());
  std::weak_ptr<platform::Object> weak = weak_from_this();
  API::env()->init([weak] {
    auto self = std::static_pointer_cast<KX_LuaGameStarter>(weak.lock());
    if (self && self->IsAlive()) self->DoFile(Configs::mainLua);
  });
}

void KX_LuaGameStarter::ReStart() {
  if (restarting_) {
    platform::Log::Warning("KX_LuaGameStarter: a restart is under way; this one is ignored");
    return;
  }
  restarting_ = true;
  StartCoroutine(Restarting());
}

platform::Routine KX_LuaGameStarter::Restarting() {
  co_await platform::EndOfFrame{};
  table = nullptr;
  co_await platform::EndOfFrame{};
  API::CleanLuaEnv();
  co_await platform::EndOfFrame{};
  co_await platform::EndOfFrame{};
  restarting_ = false;
  OnResourceInited();
}

void KX_LuaGameStarter::InitKXGui() {
  platform::Log::Info("InitKXGui-->KXGUI");
  if (platform::GameObject::Find("KXGUI")) return;
  std::shared_ptr<platform::GameObject> prefab = kx::LoadPrefab("KXGUI");
  if (!prefab) return;
  platform::Object::Instantiate(*prefab)->SetName("KXGUI");
}

void KX_LuaGameStarter::OnInitScene() {
  platform::Log::Info("OnInitScene-->>" + platform::SceneManager::GetActiveSceneName());
}

void KX_LuaGameStarter::ReSet() {
  table = nullptr;
  API::UnLoadAllBundle();
  API::CleanLuaEnv();
  if (platform::GameObject* loader = YoLoadBundle::obj.get()) platform::Object::Destroy(loader);
  platform::SceneManager::LoadScene("Login");
  std::weak_ptr<platform::Object> weak = weak_from_this();
  FrameDelayCall::Add(
      FrameDelayCall::DelayCall([weak] {
        auto self = std::static_pointer_cast<KX_LuaGameStarter>(weak.lock());
        if (!self || !self->IsAlive()) return;
        self->InitKXGui();
        self->OnResourceInited();
      }),
      10);
}

void KX_LuaGameStarter::OnDestroy() {
  KX_LuaBehaviour::OnDestroy();
  platform::Log::Info("~GameManager was destroyed");
}

void ResourceManager::Awake() {
  auto starter = std::dynamic_pointer_cast<KX_LuaGameStarter>(kx::gameManager());
  if (!starter) {
    platform::Log::Error("KX.Res.ResourceManager: no game starter on \"GameManager\"");
    return;
  }
  starter->OnResourceInited();
}

void ResourceManager::OnDestroy() {
  if (shared) shared->Unload(true);
  platform::Log::Info("~ResourceManager was destroy!");
}

std::shared_ptr<platform::AssetBundle> ResourceManager::LoadBundle(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const std::string path = KX_LuaDefine::getAssetPath() + lower + ".ab";
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    platform::Log::Error("KX.Res.ResourceManager: cannot read " + path);
    return nullptr;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return platform::AssetBundle::LoadFromMemory(bytes, lower + ".ab");
}

std::int32_t KXGUIEnterGame::roomtype = -1;

void KXGUIEnterGame::Start() {
  std::shared_ptr<platform::GameObject> helper = platform::GameObject::Find("LUAHELP");
  if (!helper) {
    Debuger::LogError(platform::Value("manager is null"));
    return;
  }
  std::shared_ptr<KX_LuaBehaviour> behaviour = helper->GetComponent<KX_LuaBehaviour>();
  if (!behaviour) return;
  const std::optional<platform::Value> type = HostLookup::GetStatic(HostLookup::kGameType);
  if (!type) return;
  const char* function = nullptr;
  const char* text = nullptr;
  switch (type->AsInt()) {
    case 9: function = "OpenTexasGame"; text = "进入百家了房间"; break;
    case 21: function = "OpenRouletGame"; text = "进了轮盘的房间"; break;
    case 10: function = "OpenBlackJackGame"; text = "进了21点的房间"; break;
    case 17: function = "OpenSlotGame"; text = "进了Slot的房间"; break;
    default: return;
  }
  behaviour->CallMethod(function, platform::ValueList{platform::Value(roomtype)});
  Debuger::LogError(platform::Value(text));
}
