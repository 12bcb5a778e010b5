#pragma once

namespace platform::tween {

// Eases by the numbers the scripts pass. Unset behaves as the engine's
// default ease; the two engine-internal numbers pass through (Zero jumps to
// the end at once, Custom has no curve here and plays linearly).
enum class Ease : int {
  Unset = 0,
  Linear = 1,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  INTERNAL_Zero = 32,
  INTERNAL_Custom = 33,
};

// What Unset plays as.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased fraction of a fraction t in 0..1 (Back and Elastic leave 0..1 on
// the way). Numbers outside the list play linearly.
float Evaluate(Ease ease, float t);

// The curve of an ease inside 0 < t < 1, looked up once so a tween's frame
// does not go through the ease's switch; null for a straight line. With it,
// Evaluate(ease, t) is EvaluateWith(ease, ResolveCurve(ease), t).
using EaseCurve = float (*)(float);
EaseCurve ResolveCurve(Ease ease);

inline float EvaluateWith(Ease ease, EaseCurve curve, float t) {
  if (t <= 0) return ease == Ease::INTERNAL_Zero ? 1.0f : 0.0f;
  if (t >= 1) return 1;
  return curve != nullptr ? curve(t) : t;
}

}  // namespace platform::tween
