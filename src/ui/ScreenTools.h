#pragma once

#include "platform/runtime/HostObject.h"

// Design coordinates to screen pixels, for screens laid out at a base size
// (1024 x 768 unless set). Static only.
class ScreenTools {
  PLATFORM_CLASS_NAME("ScreenTools")

 public:
  ScreenTools() = delete;

  static int _baseWidth;
  static int _baseHeight;

  static void setBaseWidth(int width) { _baseWidth = width; }
  static void seBaseHeight(int height) { _baseHeight = height; }
  // x / base width · screen width; y / base height · screen height.
  static float getLocalX(float x);
  static float getLocalY(float y);

  // The atlas UI root's design height for a W x H screen: 768 at 4:3,
  // falling linearly to 640 at 1.775 and staying 640 for wider screens
  // (narrower ones get more than 768), taken to the nearest whole number
  // with halves to the even one.
  static int AspectHeight(int width, int height);
};
