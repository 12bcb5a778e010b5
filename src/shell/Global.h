#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/runtime/HostObject.h"

// Scene flow of the shell. Entering a table loads no scene: it marks the
// table as open and tells the scripts, which open the table screen.
class Global {
  PLATFORM_CLASS_NAME("Global")

 public:
  Global() = delete;

  // The scroll state of a page list, shared with the drag widget that reads
  // it; nothing here sets it.
  static std::shared_ptr<platform::GameObject> ListPanel;
  static int list_count;
  static int list_currentIndex;
  static int list_offset;
  static std::optional<std::string> list_go_name;

  // A table screen is open: an object named "GameSceneManager" exists.
  static bool isInGame();
  // The lobby panel is open: the path "KXGUI/HallPanel" exists.
  static bool isInHall();
  // Always false.
  static bool isBanker() { return false; }
  // The hook a completed payment calls; the scripts reload the player
  // themselves, so there is nothing to do here.
  static void reloadUserInfo() {}

  // Scene changes.
  static void goToHall();
  static void goToLogin();
  static void goToloadScene();

  // Destroys "Mouse Gestures" when it exists, remembers that a table is open
  // (HallFloatChatMsg) and broadcasts "ComEvent::GAME_SOCKET_ENRERGAME" with
  // no arguments.
  static void goToGame();
  // The same; only the log line differs.
  static void goToBaccGame();
  static void goToBastGame();

 private:
  static void EnterTable();
};
