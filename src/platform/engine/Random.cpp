#include "platform/engine/Random.h"

#include <cstdint>
#include <mutex>
#include <random>

namespace platform {

namespace {

struct Generator {
  std::mutex mutex;
  std::mt19937 engine{std::random_device{}()};
};

Generator& Shared() {
  static Generator generator;
  return generator;
}

}  // namespace

void Random::InitState(int seed) {
  Generator& generator = Shared();
  std::lock_guard lock(generator.mutex);
  generator.engine.seed(static_cast<std::mt19937::result_type>(seed));
}

int Random::Range(int min, int max) {
  if (min == max) return min;
  // Widened so that the full int range neither overflows nor loses values.
  const std::int64_t low = min < max ? std::int64_t{min} : std::int64_t{max} + 1;
  const std::int64_t high = min < max ? std::int64_t{max} - 1 : std::int64_t{min};
  Generator& generator = Shared();
  std::lock_guard lock(generator.mutex);
  return static_cast<int>(std::uniform_int_distribution<std::int64_t>(low, high)(generator.engine));
}

float Random::Range(float min, float max) {
  const float t = value();
  return min + (max - min) * t;
}

float Random::value() {
  Generator& generator = Shared();
  std::lock_guard lock(generator.mutex);
  // 24 random bits over 2^24 steps: every result exact, both ends reachable.
  const std::uint32_t bits = generator.engine() >> 8;
  return static_cast<float>(bits) / static_cast<float>(0xFFFFFF);
}

}  // namespace platform
