#include "platform/engine/ComponentClass.h"
#include "script/DownloadGameResources.h"
#include "script/ScriptClasses.h"

namespace Lbind {

void DeclareDownloadGameResources(platform::ClassRegistry& registry) {
  platform::ComponentClass<DownloadGameResources>()
      .StaticProperty(
          "intance", [] { return DownloadGameResources::intance.lock(); },
          [](const std::shared_ptr<DownloadGameResources>& value) { DownloadGameResources::intance = value; })
      .StaticField("GamblersDuel", &DownloadGameResources::GamblersDuel)
      .Register(registry);
}

}  // namespace Lbind
