/*
 * Supplies wheel offsets for the single-zero wheel's numbers and for individual tracks.
 * SingleZeroTables spreads one array over four text-keyed maps, once, and PerTrackOffset decides
 * by track index with a zone test in between.
 */
#include "games/RouletteTables.h"

#include <array>

namespace roulette {

namespace {

// The number itself is not stored: it is the row's position, so rows must not be reordered.
struct Row {
  std::int32_t index;
  float addTime;
  std::int32_t reverseIndex;
  float reverseAddTime;
};

// Number 4, the fifth row, has magic 6 with offset -18 forwards and magic 27 with offset 0
// reversed.
constexpr std::array<Row, 37> kSingleZero = {{
    {33, 3, 37, 0},  {36, 1, 24, 0},   {23, 0, 4, 2},    {37, 0, 33, 3},   {6, -18, 27, 0}, {29, 1, 9, 0},
    {18, 0, 36, -18}, {27, 0, 6, -18}, {9, 0, 29, 1},    {22, 0, 5, -7},   {35, 3, 34, 2},  {31, 0, 13, 3},
    {26, -9, 6, 0},  {24, 0, 36, 1},   {2, -9, 18, 0},   {6, 0, 26, -9},   {13, 2, 31, 2},  {5, -6, 22, 2},
    {4, 2, 23, 0},   {6, -9, 26, 0},   {2, 0, 20, 0},    {23, 11, 4, -7},  {22, -9, 5, 3},  {34, 0, 35, 1},
    {8, 0, 39, 3},   {5, 3, 22, -9},   {25, 0, 25, 0},   {20, 0, 2, 0},    {26, 0, 6, -6},  {4, -8, 23, 11},
    {39, 3, 8, 0},   {22, 11, 18, 11}, {33, -7, 37, 11}, {17, 0, 31, 11},  {18, 11, 22, 11}, {37, 11, 33, -7},
    {31, 11, 17, 0},
}};

}  // namespace

const RouletteNumberTables& SingleZeroTables() {
  static const RouletteNumberTables tables = [] {
    RouletteNumberTables t;
    for (std::size_t n = 0; n < kSingleZero.size(); ++n) {
      const std::string key = std::to_string(n);
      t.pointIndex[key] = kSingleZero[n].index;
      t.pointAddTime[key] = kSingleZero[n].addTime;
      t.reversePointIndex[key] = kSingleZero[n].reverseIndex;
      t.reversePointAddTime[key] = kSingleZero[n].reverseAddTime;
    }
    return t;
  }();
  return tables;
}

// The first switch wins over the zone: index 7 gives 6 even in zone 3. Index 10 gives 0 in zone 3
// and -3 elsewhere. warned is set but not cleared here, so callers start it at false.
float PerTrackOffset(std::int32_t index, std::int32_t winZone, bool* warned) {
  switch (index) {
    case 7: return 6;
    case 24: return 4;
    case 32: return -6.5f;
    case 34: return 12.5f;
    case 36: return 3;
    case 9: return 6.5f;
    case 1: return -3;
    case 2: return 6.5f;
    case 17:
    case 14: return -3.5f;
    case 15: return 6;
    default: break;
  }
  if (winZone == 3) {
    if (warned != nullptr) *warned = true;
    return 0;
  }
  switch (index) {
    case 10: return -3;
    case 16: return 6.5f;
    case 6: return -2.5f;
    case 5:
    case 18: return 6.5f;
    case 19: return -4;
    case 3: return -3.5f;
    case 8: return 6.5f;
    case 20: return -4;
    default: return 3;
  }
}

}  // namespace roulette
