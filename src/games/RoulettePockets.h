#pragma once

#include "platform/engine/Math.h"

namespace roulette {

// The heading of a horizontal direction in degrees, [0, 360): the angle A
// with v along a rotation of A degrees about the vertical axis applied to +x.
float Heading(platform::Vector3 v);

// The pocket layout: seen in the wheel's own turn, the cell order's entry k
// fills the sector from k to k + 1 pocket widths clockwise of the wheel's
// zero mark (its +x axis), i.e. headings (yaw - (k + 1) * width, yaw - k * width].
// The entry of the wheel's cell order under a ball at this world position,
// for a wheel of `cellCount` pockets turned as `wheelRotation`.
int PocketIndex(int cellCount, platform::Vector3 ball, platform::Quaternion wheelRotation);
// Where in its pocket the ball lies: 0 at the leading edge .. 1 at the trailing one.
float PocketFraction(int cellCount, platform::Vector3 ball, platform::Quaternion wheelRotation);

}  // namespace roulette
