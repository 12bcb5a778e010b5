/*
 * Opens language switching to scripts: they can set and read the current language and add or
 * remove handlers. Registration happens once per process, while publishing is repeated for each
 * Lua state passed in.
 */
#include "platform/lua/LuaDelegate.h"
#include "platform/lua/LuaState.h"
#include "platform/runtime/ClassRegistry.h"
#include "script/bind/Binds.h"
#include "shell/LanguageManager.h"

namespace Lbind {

void DeclareLanguageManager() {
  static const bool declared = [] {
    platform::ClassBuilder<LanguageManager>("LanguageManager")
        .Static("AddHandler", &LanguageManager::AddHandler)
        .Static("RemoveHandler", &LanguageManager::RemoveHandler)
        .Static("SetLanguage", &LanguageManager::SetLanguage)
        .Static("CurrentLanguage", &LanguageManager::CurrentLanguage)
        .Register();
    return true;
  }();
  (void)declared;
}

void BindLanguageManager(platform::LuaState& state) {
  DeclareLanguageManager();
  Publish(state, "LanguageManager");
}

}  // namespace Lbind
