#pragma once

#include <string>

namespace platform {

// The running application, over the current engine. The client runs as the
// phone build does: the target platform is "android".
class Application {
 public:
  static std::string platform() { return "android"; }
  static bool isPlaying();
  static void Quit();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
};

}  // namespace platform
