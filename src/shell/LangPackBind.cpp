#include <string>

#include "platform/runtime/ClassBuilder.h"
#include "shell/LangPack.h"
#include "shell/ShellClasses.h"

namespace Lbind {

// Only the current language code so far; the text tables stay host-only.
void DeclareLangPack(platform::ClassRegistry& registry) {
  platform::ClassBuilder<LangPack>()
      .StaticProperty(
          "defaultLang", [] { return LangPack::defaultLang(); },
          [](const std::string& code) { LangPack::set_defaultLang(code); })
      .Register(registry);
}

}  // namespace Lbind
