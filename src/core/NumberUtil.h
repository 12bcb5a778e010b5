#pragma once

#include "platform/runtime/HostObject.h"
#include <string>
#include <string_view>

// Random integers and the short money texts of the lobby.
class NumberUtil {
  PLATFORM_CLASS_NAME("NumberUtil")

 public:
  // Uniform from min (inclusive) to max (exclusive), from the shared generator.
  static int randomInt(int min, int max);
  // "," inserted every three characters from the right; a leading "-" stays
  // in front. Any characters are grouped (a decimal point is not special).
  // Throws std::invalid_argument for an empty text.
  static std::string formatAddDou(std::string_view num);
  // A short money text with "K" or "M" that fits lenghLimit characters where
  // it can. Throws std::invalid_argument for an empty text.
  static std::string formatLongNumber(std::string_view longnumber, int lenghLimit);
};
