#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

// The lobby's floating chat component. It remembers whether a table has been
// entered since the lobby last started.
class HallFloatChatMsg : public platform::GameBehaviour {
  PLATFORM_CLASS("HallFloatChatMsg")

 public:
  enum class GameScene { hall = 0, game = 1 };

  static GameScene _currGameScene;
  // The most recently created one (none once it is destroyed).
  static platform::Handle<HallFloatChatMsg> intance;

  // The lobby's offer panel, set in the scene or by the scripts; the offer
  // countdown badge opens and removes it through `intance`. Held weakly: a
  // destroyed panel reads as none.
  platform::Handle<platform::GameObject> PreferValuePanel;

  HallFloatChatMsg() = default;
  HallFloatChatMsg(const HallFloatChatMsg& other) = default;

  void Awake() override;
  void Start() override;

  // Back in the lobby: a table entered before counts as left, and the
  // return is announced on the bus ("ComEvent::GAME_SOCKET_ENRERHALL").
  void SetCurrScene();
  // Does nothing; the scripts may call it.
  void StartData() {}
};
