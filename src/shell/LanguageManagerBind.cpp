#include "platform/runtime/DelegateConvert.h"
#include "platform/runtime/ClassBuilder.h"
#include "shell/LanguageManager.h"
#include "shell/ShellClasses.h"

namespace Lbind {

void DeclareLanguageManager(platform::ClassRegistry& registry) {
  platform::ClassBuilder<LanguageManager>()
      .Static("AddHandler", &LanguageManager::AddHandler)
      .Static("RemoveHandler", &LanguageManager::RemoveHandler)
      .Static("SetLanguage", &LanguageManager::SetLanguage)
      .Static("CurrentLanguage", &LanguageManager::CurrentLanguage)
      .Register(registry);
}

}  // namespace Lbind
