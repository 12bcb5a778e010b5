#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

// The game resources' download component. So far it keeps its latest instance
// and the gamblers'-duel flag that the room selection and the lobby's floating
// chat clear and the scripts set and read; the downloads come with the game
// starter.
class DownloadGameResources : public platform::GameBehaviour {
  PLATFORM_CLASS("DownloadGameResources")

 public:
  // The last one created, or none.
  static platform::Handle<DownloadGameResources> intance;
  static bool GamblersDuel;

  void Awake() override;
};
