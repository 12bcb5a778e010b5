#include "net/NDataPack.h"
#include "net/NetClasses.h"
#include "platform/runtime/ClassBuilder.h"

namespace Lbind {

void DeclareNDataPack(platform::ClassRegistry& registry) {
  platform::ClassBuilder<NDataPack>()
      .Constructor<std::int16_t, std::int16_t, platform::Value>()
      .Method("type", &NDataPack::type)
      .Method("result", &NDataPack::result)
      .Register(registry);
}

}  // namespace Lbind
