#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

// Measures the root canvas "KXGUI" for the screens: its width and height
// are read 3 frame ticks after the first helper starts (when the canvas has
// its layout) and again on request. The first helper stays registered; a
// later one destroys its own object while the first exists.
class CANV_RootHelper : public platform::GameBehaviour {
  PLATFORM_CLASS("CANV_RootHelper")

 public:
  CANV_RootHelper() = default;
  CANV_RootHelper(const CANV_RootHelper&) = default;

  static constexpr const char* kRootName = "KXGUI";

  static platform::Handle<CANV_RootHelper> intance;
  float mRootHight = 0;
  float mRootWidth = 0;

  // Reads the size of "KXGUI"'s rect again; nothing while no helper is registered.
  static void CurrentHightAndWidth();
  // mRootHight / 640 (0 before the first read or without a helper).
  static float HightRate();

  void Awake() override;
  void Start() override;
};
