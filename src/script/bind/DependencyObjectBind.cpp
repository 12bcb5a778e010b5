/*
 * Declares to the class registry an object with listeners and the event class that describes a
 * change of one property. Both are registered in one step on the first call, and nothing here
 * publishes them to a Lua state.
 */
#include "core/DependencyObject.h"
#include "core/DependencyPropertyChangeEvent.h"
#include "platform/lua/LuaDelegate.h"
#include "platform/runtime/ClassRegistry.h"
#include "script/bind/Binds.h"

namespace Lbind {

void DeclareDependencyObject() {
  // Initialising a function-local static runs the lambda once, even with concurrent callers; later
  // calls skip the registration.
  static const bool declared = [] {
    using zu::framework::data::DependencyObject;
    using zu::framework::data::DependencyPropertyChangeEvent;
    platform::ClassBuilder<DependencyPropertyChangeEvent>(std::string(DependencyPropertyChangeEvent::kClassName))
        .StaticProperty("CHANGE", [] { return std::string(DependencyPropertyChangeEvent::CHANGE); })
        .Property("propertyName", &DependencyPropertyChangeEvent::propertyName)
        .Property("propertyOldValue", &DependencyPropertyChangeEvent::propertyOldValue)
        .Property("propertyNewValue", &DependencyPropertyChangeEvent::propertyNewValue)
        .Field("currentTarget", &DependencyPropertyChangeEvent::currentTarget)
        .Register();
    // Unlike the event above, this class gets a constructor without arguments, so scripts can
    // create instances.
    platform::ClassBuilder<DependencyObject>(std::string(DependencyObject::kClassName))
        .Constructor<>()
        .Method("GET", &DependencyObject::GET)
        .Method("SET", &DependencyObject::SET)
        .Method("addEventListener", &DependencyObject::addEventListener)
        .Method("removeEventListener", &DependencyObject::removeEventListener)
        .Method("fromObject", &DependencyObject::fromObject)
        .Method("ToString", &DependencyObject::ToString)
        .Register();
    return true;
  }();
  (void)declared;
}

}  // namespace Lbind
