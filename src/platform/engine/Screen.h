#pragma once

#include <string_view>

namespace platform {

// The size of the screen in pixels, per engine (1280 x 720 unless set).
// Without a current engine the defaults are read and a change is dropped.
class Screen {
 public:
  static constexpr std::string_view kClassName = "Engine.Screen";
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  static int width();
  static int height();
  static void SetResolution(int width, int height);
};

}  // namespace platform
