#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"

namespace zu::framework::data {

class DependencyObject;

// One change of one property of a record. SET builds one event per change
// and hands the same event to every listener, with the record as
// `currentTarget`.
class DependencyPropertyChangeEvent : public platform::HostObject {
 public:
  static constexpr std::string_view kClassName = "zu.framework.data.DependencyPropertyChangeEvent";
  // The listener name the property binding registers under.
  static constexpr std::string_view CHANGE = "zu.framework.events::DependencyPropertyChangeEvent::CHANGE";

  // The target starts empty; the record fills it in.
  DependencyPropertyChangeEvent(std::string propName, platform::Value propOldValue, platform::Value propNewValue);

  std::string_view ClassName() const override { return kClassName; }
  // "[DependencyPropertyChangeEvent:currentTarget=.., propertyName=.., propertyOldValue=.., propertyNewValue=..]",
  // each part in its text form (nothing for null).
  std::string ToString() const override;

  const std::string& propertyName() const { return _propertyName; }
  const platform::Value& propertyNewValue() const { return _propertyNewValue; }
  const platform::Value& propertyOldValue() const { return _propertyOldValue; }

  // The record whose property changed.
  std::shared_ptr<DependencyObject> currentTarget;

 private:
  std::string _propertyName;
  platform::Value _propertyNewValue;
  platform::Value _propertyOldValue;
};

}  // namespace zu::framework::data
