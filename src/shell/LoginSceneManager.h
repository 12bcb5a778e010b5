#pragma once

#include "platform/engine/Component.h"

// The login scene's host side.
class LoginSceneManager : public platform::GameBehaviour {
  PLATFORM_CLASS("LoginSceneManager")

 public:
  // Whether the hall configuration turns the task feature on ("task" is 1);
  // set by the room data, read by nobody in the host.
  static bool IsTaskSever;
};
