#include "shell/LanguageManager.h"

#include <algorithm>

LangHandler LanguageManager::langHandler;
std::string LanguageManager::packageLanguage_;

void LanguageManager::AddHandler(const LangHandler::LangChangeHandler& handler) { langHandler.handler.Add(handler); }

void LanguageManager::RemoveHandler(const LangHandler::LangChangeHandler& handler) {
  langHandler.handler.Remove(handler);
}

void LanguageManager::SetLanguage(std::string_view LangCode) {
  std::string code(LangCode);
  std::replace(code.begin(), code.end(), '_', '-');
  packageLanguage_ = std::move(code);
  langHandler.handler();
}

std::string LanguageManager::CurrentLanguage() {
  std::string code = packageLanguage_;
  std::replace(code.begin(), code.end(), '-', '_');
  return code;
}
