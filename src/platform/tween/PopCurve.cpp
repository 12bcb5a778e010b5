#include "platform/tween/PopCurve.h"

#include <algorithm>
#include <cmath>

namespace platform::tween {
namespace {

bool NearlyZero(float x) { return std::abs(x) < 1e-6f; }

}  // namespace

bool PopOpenIsDegenerate(float half) { return NearlyZero(2 * half - 1) || NearlyZero(half); }

bool PopCloseIsDegenerate(float half) { return NearlyZero(2 * half - 1); }

float PopOpenScale(float factor, float half) {
  const float f = std::clamp(factor, 0.0f, 1.0f);
  if (PopOpenIsDegenerate(half)) return f;
  const float peak = half * half / (2 * half - 1);
  const float d = f - half;
  return peak - (peak / (half * half)) * d * d;
}

float PopCloseScale(float factor, float half) {
  const float f = std::clamp(factor, 0.0f, 1.0f);
  if (PopCloseIsDegenerate(half)) return 1 - f;
  const float d = f - half;
  const float e = half - 1;
  return std::max(0.0f, (d * d - e * e) / (2 * half - 1));
}

}  // namespace platform::tween
