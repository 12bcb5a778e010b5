#include "core/CoreClasses.h"
#include "core/DependencyObject.h"
#include "core/DependencyPropertyChangeEvent.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/DelegateConvert.h"

namespace Lbind {

void DeclareDependencyObject(platform::ClassRegistry& registry) {
  using zu::framework::data::DependencyObject;
  using zu::framework::data::DependencyPropertyChangeEvent;
  platform::ClassBuilder<DependencyPropertyChangeEvent>()
      .StaticProperty("CHANGE", [] { return std::string(DependencyPropertyChangeEvent::CHANGE); })
      .Property("propertyName", &DependencyPropertyChangeEvent::propertyName)
      .Property("propertyOldValue", &DependencyPropertyChangeEvent::propertyOldValue)
      .Property("propertyNewValue", &DependencyPropertyChangeEvent::propertyNewValue)
      .Field("currentTarget", &DependencyPropertyChangeEvent::currentTarget)
      .Register(registry);
  platform::ClassBuilder<DependencyObject>()
      .Constructor<>()
      .Method("GET", &DependencyObject::GET)
      .Method("SET", &DependencyObject::SET)
      .Method("addEventListener", &DependencyObject::addEventListener)
      .Method("removeEventListener", &DependencyObject::removeEventListener)
      .Method("fromObject", &DependencyObject::fromObject)
      .Method("ToString", &DependencyObject::ToString)
      .Register(registry);
}

}  // namespace Lbind
