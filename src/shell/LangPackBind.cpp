#include <string>

#include "platform/runtime/ClassBuilder.h"
#include "shell/LangPack.h"
#include "shell/ShellClasses.h"

namespace Lbind {

// The language codes only: the text tables stay host-only, and the class is
// not on the export list.
void DeclareLangPack(platform::ClassRegistry& registry) {
  platform::ClassBuilder<LangPack>()
      .StaticProperty(
          "defaultLang", [] { return LangPack::defaultLang(); },
          [](const std::string& code) { LangPack::set_defaultLang(code); })
      .StaticProperty("isChinese", &LangPack::isChinese)
      .StaticProperty("GameSettingLang", &LangPack::GameSettingLang, &LangPack::set_GameSettingLang)
      .Register(registry);
}

}  // namespace Lbind
