#pragma once

#include "platform/runtime/HostObject.h"
#include <span>

#include "platform/runtime/Value.h"

// Key/value tables from argument lists.
class DataUtil {
  PLATFORM_CLASS_NAME("DataUtil")

 public:
  // A new table from key, value, key, value, ...; an odd count logs a warning
  // and drops the last argument. A missing key, or one given twice, throws
  // std::invalid_argument. Keys that are not texts are keyed by their text form.
  static platform::ValueDict Hash(std::span<const platform::Value> args);
};
