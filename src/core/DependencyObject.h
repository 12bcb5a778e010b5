#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/DependencyPropertyChangeEvent.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"

namespace zu::framework::data {

// A listener of a record's changes. All listeners of one change share the one
// event object.
using EventCallback = platform::Delegate<void(const std::shared_ptr<DependencyPropertyChangeEvent>&)>;

// The base of every data record: a bag of properties keyed by property name,
// announcing every change to its listeners. A record property named X reads
// GET("X", default) and writes SET("X", value).
//
// Records are made with std::make_shared, so that change events can carry
// the record as their target. Main thread only; listeners run inside SET.
class DependencyObject : public platform::HostObject, public std::enable_shared_from_this<DependencyObject> {
 public:
  static constexpr std::string_view kClassName = "zu.framework.data.DependencyObject";

  DependencyObject() = default;

  // Subclasses return their own full dotted name; ToString starts with it.
  std::string_view ClassName() const override { return kClassName; }
  // The full type name, ":" and the property table as JSON, in the order the
  // properties were first set.
  std::string ToString() const override;

  // The stored value when the table has the key, even a stored null; else `v`,
  // which is not stored.
  platform::Value GET(std::string_view key, const platform::Value& v) const;
  // Stores `v` under `key` and, unless `v` is the very value already stored,
  // tells every listener; true when it did. Identity, not content, decides:
  // numbers and flags are fresh values, so setting one always counts as a
  // change, while setting the text object already stored does not. The value
  // is stored before any listener runs; a listener that throws ends the call
  // there and its exception passes to the caller.
  bool SET(std::string_view key, platform::Value v);

  // Registers `callback` for every property change of this record, under the
  // handle EventName + the registration count. The name filters nothing. A
  // callback equal to one already registered (same receiver and function),
  // and a null callback, are not registered again.
  void addEventListener(std::string_view EventName, const EventCallback& callback);
  // Unregisters the first registration of this very callback object; an equal
  // but separately made callback is not removed. EventName is not looked at.
  void removeEventListener(std::string_view EventName, const EventCallback& callback);

  // Copies members of `o` into this record through SET. A record's members
  // are its properties, i.e. the keys of its table, so only keys this record
  // already holds are copied; `o` is a dictionary or another record. Nothing
  // in the client calls it yet.
  void fromObject(const platform::Value& o);

  // Registrations in order: handle -> callback.
  std::vector<std::pair<std::string, EventCallback>> listeners;
  // The property table, in the order keys were first set.
  platform::ValueDict prop;
  // Listener registrations so far; makes each handle unique.
  std::int32_t step = 0;
};

}  // namespace zu::framework::data
