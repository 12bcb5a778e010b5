#include "core/CoreClasses.h"
#include "core/NumberUtil.h"
#include "platform/runtime/ClassBuilder.h"

namespace Lbind {

void DeclareNumberUtil(platform::ClassRegistry& registry) {
  platform::ClassBuilder<NumberUtil>()
      .Static("randomInt", &NumberUtil::randomInt)
      .Static("formatAddDou", &NumberUtil::formatAddDou)
      .Static("formatLongNumber", &NumberUtil::formatLongNumber)
      .Register(registry);
}

}  // namespace Lbind
