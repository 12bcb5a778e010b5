#pragma once

#include <string>

#include "platform/engine/Component.h"

// The device-kind flags and the one-time start-up settings of the
// configuration. The flags are static so the layout code and the scripts
// read them without a component; a Base component only triggers init().
class Base : public platform::GameBehaviour {
  PLATFORM_CLASS("Base")

 public:
  static bool IOS_IPAD;
  static bool IOS_IPHONE;
  static bool PC;
  static bool inited;

  // Once per process; later calls return at once. Sets the device flags from
  // the lower-cased device model ("ipad", else "iphone"; otherwise they keep
  // their values), fills Configs.devicetype ("android"), bundleid (the
  // installed package name), version (the installed version name) and
  // downloadURL (HttpServerUrl + "/mobile/download/android.php"), and loads
  // the scene "Login" when no object named "Camera" exists.
  static void init();
  // Always the empty text.
  static std::string GetAd() { return {}; }

  void Awake() override { init(); }
};
