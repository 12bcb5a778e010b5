/*
 * Registers the start-up class as a component in the registry it is given, with its flags as
 * static fields that scripts share with C++.
 */
#include "platform/engine/ComponentClass.h"
#include "shell/Base.h"
#include "shell/ShellClasses.h"

namespace Lbind {

void DeclareBase(platform::ClassRegistry& registry) {
  platform::ComponentClass<Base>()
      .StaticField("IOS_IPAD", &Base::IOS_IPAD)
      .StaticField("IOS_IPHONE", &Base::IOS_IPHONE)
      .StaticField("PC", &Base::PC)
      .StaticField("inited", &Base::inited)
      .Static("init", &Base::init)
      .Static("GetAd", &Base::GetAd)
      .Register(registry);
}

}  // namespace Lbind
