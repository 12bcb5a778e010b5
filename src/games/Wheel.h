#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "games/RouletteTypes.h"
#include "games/TrackListStore.h"
#include "platform/engine/Component.h"

// Turns the wheel object about its vertical axis: at the start speed of
// RouletteTools::CurrentTrackDesc before the drop, along the recorded wheel
// angles after it, and at the track's last speed after them. Play arms it,
// Stop frees it at a play time, and each physics step then advances the
// play time and samples again.
class Wheel : public platform::GameBehaviour {
  PLATFORM_CLASS("Wheel")

 public:
  using Desc = std::shared_ptr<TrackListStore::TrackDesc>;
  using Cells = std::vector<CellType>;

  // Degrees added to the yaw (whole degrees after the drop).
  static float _addTime;
  static Cells WheelType37;
  static Cells WheelType38;

  void Play(float begin, const Desc& desc, float angle, float total);
  void Sample(float t);
  void Stop(float end);
  void OnReset();
  void FixedUpdate() override;
  void PlaySound() {}

  static std::optional<Cells> GetCells(RouletteType type);
  static int GetNumberIndexByCellType(const Cells& cells, CellType cell);

  Desc m_Track;
  bool m_Free = false;
  float m_CurrTime = 0;
  float m_DropTime = 0;
  float m_LoopTime = 0;
  float totalTime = 17;
  float WorldAngularVelocity = 0;

 private:
  void Place(float x);
  float previousYaw_ = 0;
};
