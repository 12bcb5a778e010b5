#include "core/CoreClasses.h"
#include "core/DataUtil.h"
#include "platform/runtime/ClassBuilder.h"

namespace Lbind {

void DeclareDataUtil(platform::ClassRegistry& registry) {
  platform::ClassBuilder<DataUtil>()
      // Hash(key, value, key, value, ...), as many as the script gives.
      .RawStatic("Hash", [](std::span<const platform::Value> args) { return platform::Value(DataUtil::Hash(args)); })
      .Register(registry);
}

}  // namespace Lbind
