#include "platform/engine/ComponentClass.h"
#include "platform/runtime/DelegateConvert.h"
#include "platform/runtime/ClassBuilder.h"
#include "script/KX_LuaBehaviour.h"
#include "script/KX_LuaGameStarter.h"
#include "script/Lua.h"
#include "script/LuaBehaviour.h"
#include "script/ScriptClasses.h"
#include "script/TimerManager.h"
#include "script/YoLoadBundle.h"
#include "script/YoTimer.h"

namespace Lbind {

void DeclareLuaBehaviour(platform::ClassRegistry& registry) {
  platform::ComponentClass<LuaBehaviour>()
      .Field("usingUpdate", &LuaBehaviour::usingUpdate)
      .Field("usingFixedUpdate", &LuaBehaviour::usingFixedUpdate, &LuaBehaviour::SetUsingFixedUpdate)
      .Method("DoFile", [](LuaBehaviour& self, std::string_view fn) { self.DoFile(fn); })
      .Method("CallMethod", [](LuaBehaviour& self, std::string_view function) { self.CallMethod(function); })
      .Method("CallMethod", [](LuaBehaviour& self, std::string_view function, const platform::ValueList& args) {
        return self.CallMethod(function, args);
      })
      .Method("SetEnv", &LuaBehaviour::SetEnv)
      .Method("GetChunk", &LuaBehaviour::GetChunk)
      .Method("DestroyMe", &LuaBehaviour::DestroyMe)
      .Static("FormatException", [](std::string_view message) { return LuaBehaviour::FormatException(message, ""); })
      .Static("FormatException", &LuaBehaviour::FormatException)
      .Property("AssetPath", [](const LuaBehaviour& self) { return self.AssetPath(); })
      .Property("env", [](const LuaBehaviour& self) { return self.env(); })
      // A message by name reaches the table's function of that name.
      .MessageFallback([](LuaBehaviour& self, std::string_view method, std::span<const platform::Value> args) {
        if (!self.Bound() || !self.table->HasFunction(method)) return false;
        self.CallMethod(method, platform::ValueList(args.begin(), args.end()));
        return true;
      })
      .Register(registry);
}

void DeclareYoTimer(platform::ClassRegistry& registry) {
  platform::ClassBuilder<YoTimer>()
      .Constructor<>()
      .StaticField("gid", &YoTimer::gid)
      .Field("id", &YoTimer::id)
      .Field("onTimer", &YoTimer::onTimer)
      .Field("onCompleted", &YoTimer::onCompleted)
      .Field("interval", &YoTimer::interval)
      .Field("deltaTime", &YoTimer::deltaTime)
      .Field("delay", &YoTimer::delay)
      .Field("loop", &YoTimer::loop)
      .Field("count", &YoTimer::count)
      .Field("enabled", &YoTimer::enabled)
      .Field("close", &YoTimer::close)
      .Field("args", &YoTimer::args)
      .Register(registry);
  platform::ComponentClass<LuaYoTimer>()
      .Field("deltaTime", &LuaYoTimer::deltaTime)
      .Field("nowTime", &LuaYoTimer::nowTime)
      .Method("now", &LuaYoTimer::now)
      .Register(registry);
  platform::ClassBuilder<TimerInfo>()
      .Field("tick", &TimerInfo::tick)
      .Field("stop", &TimerInfo::stop)
      .Field("delete", &TimerInfo::delete_)
      .Field("className", &TimerInfo::className)
      .Register(registry);
  platform::ComponentClass<TimerManager>()
      .Field("Interval", &TimerManager::Interval)
      .Method("StartTimer", &TimerManager::StartTimer)
      .Method("StopTimer", &TimerManager::StopTimer)
      .Method("AddTimerEvent", &TimerManager::AddTimerEvent)
      .Method("RemoveTimerEvent", &TimerManager::RemoveTimerEvent)
      .Method("StopTimerEvent", &TimerManager::StopTimerEvent)
      .Method("ResumeTimerEvent", &TimerManager::ResumeTimerEvent)
      .Method("Run", &TimerManager::Run)
      .Register(registry);
}

void DeclareYoLoadBundle(platform::ClassRegistry& registry) {
  platform::ComponentClass<YoLoadBundle>()
      .Field("isReady", &YoLoadBundle::isReady)
      .Method("getFullPathName", &YoLoadBundle::getFullPathName)
      .Method("RemapVariantName", &YoLoadBundle::RemapVariantName)
      .Method("ClearManifest", &YoLoadBundle::ClearManifest)
      .Register(registry);
}

void DeclareKX_LuaBehaviour(platform::ClassRegistry& registry) {
  platform::ComponentClass<KX_LuaBehaviour>()
      .Base("LuaBehaviour")
      .Field("script", &KX_LuaBehaviour::script)
      .Field("isAddLanHandler", &KX_LuaBehaviour::isAddLanHandler)
      .Method("DoFile", [](KX_LuaBehaviour& self, std::string_view fn) { self.DoFile(fn); })
      .Method("LoadPrefab", [](KX_LuaBehaviour& self, const std::string& prefabName, const std::string& bundleName,
                               const std::string& luaFile, platform::Transform* p) {
        self.LoadPrefab(prefabName, bundleName, luaFile, p);
      })
      .Method("CreatePanel", &KX_LuaBehaviour::CreatePanel)
      .Method("AddLangHandler", &KX_LuaBehaviour::AddLangHandler)
      .Register(registry);
}

void DeclareKX_LuaGameStarter(platform::ClassRegistry& registry) {
  platform::ComponentClass<KX_LuaGameStarter>()
      .Base("KX_LuaBehaviour")
      .Method("OnResourceInited", &KX_LuaGameStarter::OnResourceInited)
      .Method("ReStart", &KX_LuaGameStarter::ReStart)
      .Method("InitKXGui", &KX_LuaGameStarter::InitKXGui)
      .Method("OnInitScene", &KX_LuaGameStarter::OnInitScene)
      .Register(registry);
  platform::ComponentClass<ResourceManager>().Method("LoadBundle", &ResourceManager::LoadBundle).Register(registry);
  platform::ComponentClass<KXGUIEnterGame>().StaticField("roomtype", &KXGUIEnterGame::roomtype).Register(registry);
}

}  // namespace Lbind
