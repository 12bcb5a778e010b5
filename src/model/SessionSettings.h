#pragma once

#include <string>

// Deployment settings of the session, read from the environment:
// PALVRENCO_VORNO_REST_KEY, the signing key of the maker-account login URL (32
// lowercase hexadecimal characters; read once, into UserData.VornoRestKey);
// PALVRENCO_HELP_SERVER, the base address of the help and feedback pages; and
// PALVRENCO_ALLOW_PLAIN_LOGIN, which when "1" lets the maker-account login URL
// use a base that is not https (a local test server). The last two are read
// when used.
class SessionSettings {
 public:
  SessionSettings() = delete;

  static constexpr const char* kDefaultRestKey = "5f0e3c2a9d8b47e1a6c4b2d0f9e8a7c3";
  static constexpr const char* kDefaultHelpServer = "http://127.0.0.1:18080";

  static std::string RestKey();
  static std::string HelpServer();
  static bool AllowPlainLogin();
};
