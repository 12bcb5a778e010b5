#pragma once

#include "platform/runtime/HostObject.h"

// Scene flow of the shell. Entering a table loads no scene: it marks the
// table as open and tells the scripts, which open the table screen.
class Global {
  PLATFORM_CLASS_NAME("Global")

 public:
  Global() = delete;

  // Destroys "Mouse Gestures" when it exists, remembers that a table is open
  // (HallFloatChatMsg) and broadcasts "ComEvent::GAME_SOCKET_ENRERGAME" with
  // no arguments.
  static void goToGame();
  // The same; only the log line differs.
  static void goToBaccGame();

 private:
  static void EnterTable();
};
