#include "model/ModelClasses.h"
#include "model/SnsUserInfo.h"
#include "model/StoredProperties.h"
#include "platform/runtime/ClassBuilder.h"

namespace Lbind {

void DeclareSnsUserInfo(platform::ClassRegistry& registry) {
  platform::ClassBuilder<SnsUserInfo> builder;
  builder.Base("zu.framework.data.DependencyObject")
      .Constructor([] { return SnsUserInfo::New(); })
      .StaticProperty("instance", &SnsUserInfo::instance);
  model::StoredProperties<SnsUserInfo>(builder)
      .List("inGameFriends")
      .List("gameFriends")
      .List("olineGameFriends")
      .List("noGameFriends")
      .List("allNoGameFriends")
      .List("golds")
      .List("level");
  builder.Register(registry);
}

}  // namespace Lbind
