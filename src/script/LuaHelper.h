#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundle/AssetBundle.h"
#include "platform/canvas/EventInterfaces.h"
#include "platform/canvas/UiEvent.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "platform/lua/LuaTable.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"

namespace platform {
struct ClassInfo;
}

// Small scene, text and callback operations the scripts call where reaching
// the engine's classes one by one would be awkward, kept in one place so the
// client decides them the same way everywhere: components by class name,
// copies and re-parenting that keep the local placement, children, script
// functions as host callbacks, the script table behind an object, texts and
// bytes, the background music and the scene. Static; main thread only.
//
// An absent object where one is required is an error to the calling script
// (std::invalid_argument); the lookups by name give none for what is not there.
class LuaHelper {
  PLATFORM_CLASS_NAME("LuaHelper")

 public:
  LuaHelper() = delete;

  // The callback forms the bridges make. The event adapter's delegate (in the
  // screens' layer) is a list of this platform target type, so a VoidDelegate
  // is appended to its onClick and the other event fields as it is.
  using Action = platform::Delegate<void()>;
  using UAction = platform::UiEvent<>::Listener;
  using VoidDelegate = platform::GameObjectDelegate::Target;
  using ComponentList = std::vector<std::shared_ptr<platform::Component>>;

  // Shared with the scripts for the whole run; only the scripts write them.
  static bool isLogoutLogin;
  static bool TPlayer_isDismiss;
  static std::string TPlayer_nickName;

  // ---- Components
  // The client's own component class with exactly this full name; engine and
  // toolkit classes are never found by name.
  static const platform::ClassInfo* GetType(std::string_view classname);
  // The first live component of class t (or a class derived from it); none
  // when obj or t is absent or none is there.
  static std::shared_ptr<platform::Component> GetComponent(const platform::GameObject* obj,
                                                           const platform::ClassInfo* t);
  static std::optional<ComponentList> GetComponents(const platform::GameObject* obj, const platform::ClassInfo* t);
  // The object and its active descendants, depth first.
  static std::shared_ptr<platform::Component> GetComponentInChildren(const platform::GameObject* obj,
                                                                     const platform::ClassInfo* t);
  static std::optional<ComponentList> GetComponentsInChildren(const platform::GameObject* obj,
                                                              const platform::ClassInfo* t);

  // ---- Copies and removal
  static std::shared_ptr<platform::GameObject> Instantiate(const platform::GameObject* original);
  // A copy under parent (when given) with the source's local rotation and
  // scale, at pos; a pos equal to zero (squared length below 1e-10) means
  // the source's own local position.
  static std::shared_ptr<platform::GameObject> InstantiateLocal(const platform::GameObject* original,
                                                                platform::GameObject* parent, platform::Vector3 pos);
  // A copy under parent (when given) where the source sits in the world.
  static std::shared_ptr<platform::GameObject> InstantiateGlobal(const platform::GameObject* original,
                                                                 platform::GameObject* parent);
  // Re-parents child keeping its local position, rotation and scale.
  static void SetParent(platform::GameObject* child, platform::GameObject* parent);
  static void Destroy(platform::Object* original);
  // Destroyed once t seconds of game time have passed.
  static void Destroy(platform::Object* original, float t);
  // A template (a loaded asset) only with allowDestroyingAssets, and then its
  // whole tree; without it the refusal is logged.
  static void DestroyImmediate(platform::Object* original, bool allowDestroyingAssets = false);
  // Deferred destroy of every direct child; an absent parent is only logged.
  static void DestroyChild(platform::GameObject* parentObj);

  // ---- Hierarchy
  static std::shared_ptr<platform::GameObject> Find(std::string_view name);
  static std::shared_ptr<platform::GameObject> FindChild(const platform::GameObject* Parent,
                                                         std::string_view childName);
  static std::shared_ptr<platform::GameObject> FindWithTag(std::string_view tag);
  static std::vector<platform::Transform*> GetAllChild(const platform::GameObject* obj);
  // eachFn(index, child) for each direct child counted at the start.
  static void ForeachChild(const platform::GameObject* parent,
                           const platform::Delegate<void(int, platform::GameObject*)>& eachFn);
  static bool checkGameObject(const platform::GameObject* go);

  // ---- Script binding
  // go's script function of that name with args; go either way.
  static platform::GameObject* callMethod(platform::GameObject* go, std::string_view method,
                                          const platform::ValueList& args);
  // Binds the script to go (adding its script behaviour when missing); the
  // bound table, none when the script returned none.
  static std::shared_ptr<platform::LuaTable> bindingLua(platform::GameObject* go, std::string_view luaFile);
  static std::shared_ptr<platform::LuaTable> getLuaTable(const platform::GameObject* go);

  // ---- Texts and data
  static std::string UnEscapeURL(std::string_view str);
  static std::string GetUTF8String(const platform::ByteVector& bytes);
  static platform::ByteVector GetBytes(std::string_view utf8Str);
  // Shortened to display width len with "..." (CJK ideographs count 2).
  static std::string HandCharacter(std::string_view s, int len);
  // A JSON object as a host table; none for null or unreadable text; any
  // other JSON value throws std::invalid_argument.
  static platform::Value GetHashTable(std::string_view str);
  static float GetAngle(float p1x, float p1y, float p2x, float p2y);

  // ---- Assets, sound, scenes
  static void RefreshShader(const platform::AssetBundle* assetBundle);
  static void SetBackGround(bool _isPlay);
  static void Application_LoadLevel(const std::string& _scenename);

  // ---- Diagnostics
  static void tracePrefabs(const platform::Value& prefabs);
  static void ToPauseGame() {}
};

namespace DererOzod {

// Exported to the scripts beside LuaHelper; nothing in the host reads them.
enum class InterfaceType { first = 0, second = 1 };
// The numbers that identify the game types elsewhere in the client.
enum class SelectGameType { none = 0, baccarat = 9, blackjack = 10, Slot = 17, Roulett = 21 };

}  // namespace DererOzod
