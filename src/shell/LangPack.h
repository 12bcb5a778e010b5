#pragma once

#include <string>
#include <utility>

#include "platform/runtime/HostObject.h"

// The built-in text tables and the current language code they answer in.
class LangPack {
  PLATFORM_CLASS_NAME("LangPack")

 public:
  LangPack() = delete;

  // The current language code ("en_US" at start).
  static const std::string& defaultLang() { return _deflang; }
  static void set_defaultLang(std::string code) { _deflang = std::move(code); }

 private:
  static std::string _deflang;
};
