/*
 * Keeps one fixed list of class names and drives both operations from it, so the check and the
 * binding cannot disagree about which classes are expected. The check only looks names up in a
 * registry and needs no Lua state. Binding walks the list in order on a live state, and a name
 * that fails is collected and skipped, so the rest still get installed.
 */
#include "platform/lua/LuaEngineClasses.h"

#include <lua.hpp>

#include <exception>
#include <string>

#include "platform/lua/LuaClassBinding.h"
#include "platform/lua/LuaSafe.h"
#include "platform/runtime/ClassRegistry.h"

namespace platform {

std::span<const std::string_view> LuaEngineClassList() {
  // Static storage keeps the returned span, and the names copied out of it, valid after the call.
  static constexpr std::string_view kList[] = {
      "Engine.Object",     "Engine.Component",   "Engine.Behaviour",   "Engine.GameObject",  "Engine.Transform",
      "Engine.Vector2",    "Engine.Vector3",     "Engine.Quaternion",  "Engine.Color",       "Engine.Rect",
      "Engine.Time",       "Engine.Screen",      "Engine.Input",       "Engine.Touch",       "Engine.TouchPhase",
      "Engine.KeyCode",    "Engine.Application", "Engine.RuntimePlatform", "Engine.Resources", "Engine.TextAsset",
      "Engine.SceneManager", "Engine.Scene",     "Engine.Debug",       "Engine.Random",
      // The atlas toolkit.
      "Atlas.UIRoot", "Atlas.UICamera", "Atlas.UIWidget", "Atlas.UILabel", "Atlas.UISprite", "Atlas.UISlicedSprite",
      "Atlas.UITexture", "Atlas.UIPanel", "Atlas.UIAtlas", "Atlas.UIFont", "Atlas.Localization",
      "Atlas.IgnoreTimeScale", "Atlas.UITweener", "Atlas.TweenPosition", "Atlas.TweenScale", "Atlas.TweenAlpha",
      "Atlas.TweenColor",
      // The canvas toolkit, with the textures its images draw.
      "Engine.Texture2D", "Engine.RectTransform", "Engine.Canvas", "Engine.CanvasGroup", "Engine.Sprite", "Engine.Graphic",
      "Engine.UI.Image", "Engine.UI.RawImage", "Engine.UI.Text", "Engine.UI.Button", "Engine.UI.Toggle",
      "Engine.UI.ToggleGroup", "Engine.UI.Slider", "Engine.UI.ScrollRect", "Engine.UI.InputField",
      "Engine.UI.CanvasScaler", "Engine.UI.Mask", "Engine.UI.LayoutElement",
  };
  return kList;
}

std::vector<std::string_view> LuaMissingEngineClasses(const ClassRegistry& registry) {
  std::vector<std::string_view> missing;
  for (std::string_view name : LuaEngineClassList()) {
    if (registry.Find(name) == nullptr) missing.push_back(name);
  }
  return missing;
}

std::vector<std::string_view> LuaBindEngineClasses(lua_State* L) {
  LuaStackCheck check(L);
  std::vector<std::string_view> missing;
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  // An absolute index, so it still names the globals table while class tables and keys are pushed
  // above it.
  const int globals = lua_gettop(L);
  for (std::string_view name : LuaEngineClassList()) {
    bool bound = false;
    try {
      bound = LuaBindClass(L, name, true) && LuaPushClassTable(L, name);
    } catch (const std::exception&) {
      bound = false;  // its namespace is taken by another value: reported as missing
    }
    if (!bound) {
      missing.push_back(name);
      continue;
    }
    // "Engine.UI.Image" has its last dot at 9, so the short name starts at 10: "Image". Without a
    // dot, npos + 1 wraps to 0 and the whole name is kept. Two listed names with the same last
    // part would share one global, the later replacing the earlier.
    const std::string_view shortName = name.substr(name.rfind('.') + 1);
    lua_pushlstring(L, shortName.data(), shortName.size());
    // Swaps the class table above its key, the order lua_rawset expects; that call then pops both,
    // leaving the globals on top for the next name.
    lua_rotate(L, -2, 1);
    lua_rawset(L, globals);
  }
  lua_pop(L, 1);
  return missing;
}

}  // namespace platform
