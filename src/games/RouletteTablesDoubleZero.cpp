// Made by palvrenco-tracks --tables from the double-zero wheel's B18 tracks; do not edit.
#include "games/RouletteTables.h"

namespace roulette {

namespace {

struct Row {
  const char* number;
  std::int32_t index;
  float addTime;
  std::int32_t reverseIndex;
  float reverseAddTime;
};

// Number, magic, offset, reverse magic, reverse offset.
constexpr Row kRows[] = {
    {"0", 30, 10, 25, -13},
    {"1", 21, -3, 34, 0},
    {"2", 25, -13, 30, 10},
    {"3", 29, 15, 26, -18},
    {"4", 33, 5, 1, 0},
    {"5", 11, 8, 15, 17},
    {"6", 7, 18, 19, 7},
    {"7", 27, 6, 7, -1},
    {"8", 23, 16, 11, -11},
    {"9", 30, -9, 25, 6},
    {"10", 26, 1, 21, 16},
    {"11", 35, -5, 20, 2},
    {"12", 39, -15, 16, 12},
    {"13", 8, -6, 13, -2},
    {"14", 38, 9, 17, -12},
    {"15", 16, 12, 39, -15},
    {"16", 20, 2, 35, -5},
    {"17", 6, -15, 2, -5},
    {"18", 2, -5, 6, -15},
    {"19", 2, 14, 24, 11},
    {"20", 6, 4, 28, 1},
    {"21", 28, 1, 6, 4},
    {"22", 24, 11, 2, 14},
    {"23", 20, -17, 35, 14},
    {"24", 16, -7, 39, 4},
    {"25", 39, 4, 16, -7},
    {"26", 35, 14, 20, -17},
    {"27", 13, -2, 8, -6},
    {"28", 17, -12, 38, 9},
    {"29", 26, -18, 29, 15},
    {"30", 1, 0, 33, 5},
    {"31", 15, 17, 11, 8},
    {"32", 19, 7, 7, 18},
    {"33", 7, -1, 27, 6},
    {"34", 11, -11, 23, 16},
    {"35", 25, 6, 30, -9},
    {"36", 21, 16, 26, 1},
    {"00", 34, 0, 21, -3},
};

}  // namespace

const RouletteNumberTables& DoubleZeroTables() {
  static const RouletteNumberTables tables = [] {
    RouletteNumberTables t;
    for (const Row& row : kRows) {
      t.pointIndex[row.number] = row.index;
      t.pointAddTime[row.number] = row.addTime;
      t.reversePointIndex[row.number] = row.reverseIndex;
      t.reversePointAddTime[row.number] = row.reverseAddTime;
    }
    return t;
  }();
  return tables;
}

}  // namespace roulette
