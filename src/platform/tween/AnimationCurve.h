#pragma once

#include <algorithm>
#include <vector>

namespace platform {

// One key of a curve: a time, a value and the slopes entering and leaving it.
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

// A curve through keys in time order, cubic Hermite between neighbours;
// before the first key it holds the first value, after the last the last.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // Keys (0, 0) and (1, 1) with slope 1: the identity on 0..1.
  static AnimationCurve Linear01();

  float Evaluate(float time) const { return identity01_ ? std::clamp(time, 0.0f, 1.0f) : EvaluateKeys(time); }
  const std::vector<Keyframe>& keys() const { return keys_; }
  // The default curve: Evaluate is the clamp to 0..1.
  bool identity01() const { return identity01_; }
  bool empty() const { return keys_.empty(); }
  friend bool operator==(const AnimationCurve& a, const AnimationCurve& b) { return a.keys_ == b.keys_; }

 private:
  float EvaluateKeys(float time) const;

  std::vector<Keyframe> keys_;
  // The default curve is the identity on 0..1: evaluated without the search.
  bool identity01_ = false;
};

}  // namespace platform
