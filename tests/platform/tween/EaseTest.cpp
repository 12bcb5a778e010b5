/*
 * Checks Evaluate, which maps a curve and a position t from 0 to 1 to an eased value. One test
 * walks the enum by number and pins both ends, the other compares curves with expected values
 * inside the range, where a wrong shape with right ends would show.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/Ease.h"

namespace {

using platform::tween::Ease;
using platform::tween::Evaluate;

TEST(EaseTest, EveryCurveRunsFromZeroToOne) {
  for (int number = 0; number <= 33; ++number) {
    const auto ease = static_cast<Ease>(number);
    EXPECT_FLOAT_EQ(Evaluate(ease, 1), 1) << number;
    // INTERNAL_Zero is expected at 1 even half way, so it has no start at 0 to check.
    if (ease != Ease::INTERNAL_Zero) {
      EXPECT_FLOAT_EQ(Evaluate(ease, 0), 0) << number;
    }
  }
}

TEST(EaseTest, CurvesTakeTheirValuesAtKnownPoints) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // InOutQuad shows how the halves join: 2 * 0.25 * 0.25 gives 0.125, and the mirror 1 - 2 * 0.25
  // * 0.25 gives 0.875 at 0.75.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
      {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
      {Ease::InOutSine, 0.25f, (1 - std::sqrt(0.5f)) / 2},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::InOutQuint, 0.25f, 0.015625f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.5f, 0.5f},
      {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
      {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
      {Ease::InBack, 0.5f, -0.0876975f},  // dips below the start
      {Ease::OutBack, 0.5f, 1.0876975f},  // overshoots the end
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InOutBounce, 0.5f, 0.5f},
      {Ease::OutElastic, 0.1f, 1.25f},
      {Ease::InElastic, 0.9f, -0.25f},
      {Ease::Unset, 0.5f, 0.75f},  // the engine's default, OutQuad
      {Ease::INTERNAL_Zero, 0.5f, 1},
      {Ease::INTERNAL_Custom, 0.4f, 0.4f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4f) << static_cast<int>(c.ease) << " at " << c.t;
  }
}

}  // namespace
