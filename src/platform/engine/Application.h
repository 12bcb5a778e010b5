#pragma once

#include <string>
#include <string_view>

namespace platform {

// The running application, over the current engine. The client runs as the
// phone build does: the target platform is "android".
class Application {
 public:
  static constexpr std::string_view kClassName = "Engine.Application";
  static std::string platform() { return "android"; }
  static bool isPlaying();
  static void Quit();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
};

}  // namespace platform
