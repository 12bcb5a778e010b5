#pragma once

#include <string>

// The native progress overlay's facade. The phone build shows nothing
// through it: every operation does nothing.
class SVHUDManager {
 public:
  SVHUDManager() = delete;

  static void showBlockText(const std::string& /*text*/) {}
  static void showSucessedText(const std::string& /*text*/) {}
  static void showFailText(const std::string& /*text*/) {}
  static void dismiss() {}
};
