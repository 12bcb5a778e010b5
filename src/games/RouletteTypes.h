#pragma once

#include <cstdint>

// The wheel kinds: the French and the European wheel share the single-zero
// layout and its tracks, the American wheel has the double zero.
enum class RouletteType : std::int32_t { French = 0, American = 1, European = 2 };

// The two recorded balls.
enum class BallType : std::int32_t { B18 = 0, B21 = 1 };

// The two recorded wheel speeds.
enum class WheelSpeed : std::int32_t { FAST = 0, SLOW = 1 };

// A pocket: the number plus one, 38 for the double zero.
enum class CellType : std::int32_t {
  Unknown = 0,
  Number0 = 1,
  Number36 = 37,
  Number00 = 38,
};

// The sound event recorded with each ball key.
enum class BallSoundType : std::int32_t {
  NONE = 0,
  METAL_STRIKE = 1,
  WOOD_STRIKE = 2,
  FINAL_STRIKE = 3,
  STRIKE_OUT = 4,
  DOT = 5,
  LOOP_WOOD = 6,
  LOOP_PLASTIC = 7,
  LOOP_OUT = 8,
  IDLE = 9,
  LAUNCH = 10,
};

namespace roulette {

// Degrees per radian, as the recordings convert wheel speeds.
inline constexpr float kRadToDeg = 57.29578f;

// The engine's float test: |a - b| < max(1e-6 * max(|a|, |b|), 8 * the
// smallest positive float).
bool Approximately(float a, float b);

}  // namespace roulette
