#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "games/RouletteTypes.h"

namespace tracks {

// What the players add to a recording for a spin started by the result
// player (reset, then armed with begin time 3 and drop time 20): the free
// spin's angle up to the drop and the wheel's turn at its start speed from
// the loop time to the drop, both in degrees.
double SpinAtDrop();
double WheelTurnBeforeDrop(float startSpeed);

// One made list: its asset bytes, and per sorted position (the magic of the
// result player) the ball's rest place relative to the wheel in degrees,
// wrapped to [0, 360): wheel yaw minus ball heading once the ball rests,
// before any wheel offset and without mirroring.
struct MadeList {
  std::string bytes;
  std::vector<std::pair<int, double>> restBySorted;  // sorted position, rest place
};

struct MadeStore {
  MadeList fast, slow;
  std::vector<double> restBySorted;  // indexed by sorted position
};

// The fast and slow lists of one wheel kind (37 or 38 pockets) and ball
// kind, seeded from the kind so every build makes the same bytes. The rest
// places of the single-zero B18 store are chosen to fit the given number
// tables; the others are spread round the wheel.
MadeStore MakeStore(int cellCount, BallType ball);

// The double-zero wheel's number tables fitted to its B18 store, as a C++
// source file.
std::string DoubleZeroTablesSource(const MadeStore& store);

}  // namespace tracks
