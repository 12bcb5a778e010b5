#pragma once

namespace platform::tween {

// The pop animations' scale along a parabola with its vertex at the factor
// `half` (H). Opening: 0 at f = 0, its peak H² / (2H − 1) at f = H, 1 at
// f = 1. Closing: 1 at f = 0, 0 at f = 1, with its swell at f = H; it never
// goes below 0 (for H above 0.5 the parabola would pass through a mirrored,
// negative scale before the end). A half-point the curve cannot have (0.5,
// or 0 when opening, where it divides by zero) plays a straight line instead:
// see PopOpenIsDegenerate / PopCloseIsDegenerate. The factor is taken in 0..1.
float PopOpenScale(float factor, float half);
float PopCloseScale(float factor, float half);
bool PopOpenIsDegenerate(float half);
bool PopCloseIsDegenerate(float half);

}  // namespace platform::tween
