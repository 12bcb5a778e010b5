#pragma once

#include <memory>

#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"

namespace platform {

// A table of the scripts that the host holds by reference (the script
// binding's table handle). Wherever the host only passes a value on (the
// bus, delegates, untyped parameters, records) the table stays itself:
// the same table, with its metatable and its live contents, reaches the
// next script. Host code that reads a value's structure asks for its host
// form instead.
class HeldTable : public HostObject {
 public:
  // A copy as host values: a list for a sequence 1..n, else a dictionary
  // whose keys keep their kinds (integers, numbers, flags, texts), nested
  // tables copied the same way. Throws ScriptError (ClassRegistry.h) for
  // what cannot cross: a key of another kind, nesting or size beyond the
  // binding's limits, a closed script state.
  virtual Value Copy() const = 0;
};

// The value as host code reads its structure: a held table becomes its
// copy (a list or a dictionary), every other value is itself. Throws as
// HeldTable::Copy does.
inline Value HostForm(const Value& value) {
  if (value.type() == Value::Type::Object) {
    if (auto table = value.AsObject<HeldTable>()) return table->Copy();
  }
  return value;
}

// The list a value is, or the copy of a held script table that is one; null
// for anything else (a table with no host form included), so callers that
// accept "one list in place of the arguments" treat it as one argument.
std::shared_ptr<ValueList> HostList(const Value& value);

}  // namespace platform
