/*
 * Works out which pocket of a turned wheel lies under a ball: the wheel's +x axis and the ball
 * both become headings, and their difference in pocket widths splits into a pocket number and a
 * fraction.
 */
#include "games/RoulettePockets.h"

#include <cmath>

namespace roulette {

namespace {

double Wrap360(double degrees) {
  double r = std::fmod(degrees, 360.0);
  return r < 0 ? r + 360.0 : r;
}

double PocketPosition(int cellCount, platform::Vector3 ball, platform::Quaternion wheelRotation) {
  const double yaw = Heading(wheelRotation * platform::Vector3{1, 0, 0});
  // With 38 pockets, a yaw of 10 and a ball heading of 350 give 20 degrees, or 2.11 widths: pocket
  // 2, fraction 0.11.
  return Wrap360(yaw - Heading(ball)) / (360.0 / cellCount);
}

}  // namespace

float Heading(platform::Vector3 v) {
  return static_cast<float>(Wrap360(std::atan2(-static_cast<double>(v.z), static_cast<double>(v.x)) * 180.0 / M_PI));
}

int PocketIndex(int cellCount, platform::Vector3 ball, platform::Quaternion wheelRotation) {
  // Wrap360 can round a tiny negative angle up to 360 itself; the remainder turns the resulting
  // cellCount into 0.
  return static_cast<int>(std::floor(PocketPosition(cellCount, ball, wheelRotation))) % cellCount;
}

float PocketFraction(int cellCount, platform::Vector3 ball, platform::Quaternion wheelRotation) {
  const double p = PocketPosition(cellCount, ball, wheelRotation);
  return static_cast<float>(p - std::floor(p));
}

}  // namespace roulette
