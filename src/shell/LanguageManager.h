#pragma once

#include "platform/runtime/HostObject.h"
#include <string>
#include <string_view>

#include "shell/LangHandler.h"

// The scripts' language facade: the current language of the localisation
// package and the one chain of language-change handlers. It speaks codes
// with "_" ("zh_CN") where the package writes "-" ("zh-CN"). Main thread only.
class LanguageManager {
  PLATFORM_CLASS_NAME("LanguageManager")

 public:
  LanguageManager() = delete;

  static LangHandler langHandler;

  // Appends to the chain.
  static void AddHandler(const LangHandler::LangChangeHandler& handler);
  // Removes the last entry equal to it (same receiver, same function); an
  // absent one changes nothing.
  static void RemoveHandler(const LangHandler::LangChangeHandler& handler);
  // Makes the code (with "-" for "_") the package's current language, then
  // runs every handler once, in the order added. A handler's exception ends
  // the run and reaches the caller.
  static void SetLanguage(std::string_view LangCode);
  // The package's current language with "_" for "-"; empty until set.
  static std::string CurrentLanguage();

 private:
  static std::string packageLanguage_;
};
