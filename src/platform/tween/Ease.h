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

}  // namespace platform::tween
