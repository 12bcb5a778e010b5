#include "model/SessionSettings.h"

#include <cstdlib>

namespace {

std::string Deployment(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  return value && *value ? std::string(value) : std::string(fallback);
}

}  // namespace

std::string SessionSettings::RestKey() { return Deployment("PALVRENCO_VORNO_REST_KEY", kDefaultRestKey); }

std::string SessionSettings::HelpServer() { return Deployment("PALVRENCO_HELP_SERVER", kDefaultHelpServer); }

bool SessionSettings::AllowPlainLogin() { return Deployment("PALVRENCO_ALLOW_PLAIN_LOGIN", "") == "1"; }
