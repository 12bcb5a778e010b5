#include "core/NumberUtil.h"
#include "platform/runtime/ClassBuilder.h"
#include "core/CoreClasses.h"

namespace Lbind {

void DeclareNumberUtil(platform::ClassRegistry& registry) {
  platform::ClassBuilder<NumberUtil>()
      .Static("randomInt", &NumberUtil::randomInt)
      .Static("formatAddDou", &NumberUtil::formatAddDou)
      .Static("formatLongNumber", &NumberUtil::formatLongNumber)
      .Register(registry);
}

}  // namespace Lbind
