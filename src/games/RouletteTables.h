#pragma once

#include <cstdint>
#include <map>
#include <string>

// The number tables of the result player: number text -> magic (the
// position in the duration-sorted store) and -> wheel offset in degrees.
struct RouletteNumberTables {
  std::map<std::string, std::int32_t> pointIndex, reversePointIndex;
  std::map<std::string, float> pointAddTime, reversePointAddTime;
};

namespace roulette {

// The single-zero wheel's tables, keys "0" ... "36"; the tracks are made to fit them.
const RouletteNumberTables& SingleZeroTables();
// The double-zero wheel's tables, keys "0" ... "36" and "00", computed from
// its tracks by palvrenco-tracks --tables.
const RouletteNumberTables& DoubleZeroTables();

// The wheel offset for a track chosen with the additional time 1000.
float PerTrackOffset(std::int32_t index, std::int32_t winZone, bool* warned = nullptr);

}  // namespace roulette
