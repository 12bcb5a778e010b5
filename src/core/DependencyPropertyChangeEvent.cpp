#include "core/DependencyPropertyChangeEvent.h"

#include <utility>

#include "core/DependencyObject.h"

namespace zu::framework::data {

DependencyPropertyChangeEvent::DependencyPropertyChangeEvent(std::string propName, platform::Value propOldValue,
                                                             platform::Value propNewValue)
    : _propertyName(std::move(propName)),
      _propertyNewValue(std::move(propNewValue)),
      _propertyOldValue(std::move(propOldValue)) {}

std::string DependencyPropertyChangeEvent::ToString() const {
  return "[DependencyPropertyChangeEvent:currentTarget=" + (currentTarget ? currentTarget->ToString() : std::string()) +
         ", propertyName=" + _propertyName + ", propertyOldValue=" + _propertyOldValue.ToString() +
         ", propertyNewValue=" + _propertyNewValue.ToString() + "]";
}

}  // namespace zu::framework::data
