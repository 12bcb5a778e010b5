#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenValues.h"

namespace platform::tween {

template <class T>
using Getter = std::function<T()>;
template <class T>
using Setter = std::function<void(T)>;

// A value moved from what the getter gives at start to an end value, written
// through the setter on every update. Options: snapping (whole numbers),
// one axis only, a relative end (start + end) and playing from the end value
// back to the start.
template <class T>
class ValueTween : public Tween {
 public:
  ValueTween(Getter<T> getter, Setter<T> setter, T end, float duration)
      : Tween(duration), end_(end), setter_(std::move(setter)), getter_(std::move(getter)) {}

  ValueTween& SetSnapping(bool snapping) { snapping_ = snapping; return *this; }
  bool snapping() const { return snapping_; }
  ValueTween& SetAxisConstraint(AxisConstraint axis) { axis_ = axis; return *this; }
  AxisConstraint axisConstraint() const { return axis_; }
  ValueTween& SetRelative(bool relative) { relative_ = relative; return *this; }
  ValueTween& SetFrom(bool from) { from_ = from; return *this; }
  // A fixed start instead of a live read (a line's colours).
  ValueTween& SetStart(T start) { fixedStart_ = start; return *this; }
  T start() const { return start_; }
  T end() const { return end_; }

 protected:
  void Startup() override {
    start_ = fixedStart_ ? *fixedStart_ : getter_();
    T end = relative_ ? ValueOps<T>::Add(start_, end_) : end_;
    if (from_) std::swap(start_, end);
    end_ = end;
    relative_ = false;
  }
  void Apply(float eased, int cycle) override {
    T value = ValueOps<T>::Lerp(start_, end_, eased);
    if (cycle > 0) value = ValueOps<T>::Add(value, ValueOps<T>::Scale(ValueOps<T>::Sub(end_, start_), float(cycle)));
    if (snapping_) value = ValueOps<T>::Snap(value);
    if (axis_ != AxisConstraint::None) value = ValueOps<T>::Constrain(getter_(), value, axis_);
    setter_(value);
  }

 private:
  // What Apply reads first, the setter next, the start-only parts last.
  T start_{};
  T end_;
  AxisConstraint axis_ = AxisConstraint::None;
  bool snapping_ = false;
  bool relative_ = false;
  bool from_ = false;
  Setter<T> setter_;
  Getter<T> getter_;
  std::optional<T> fixedStart_;
};

// A rotation towards Euler end angles, read as the rotate mode says.
// A look-at rotation works out its end when it starts, from the point, the
// position the `position` getter gives then, and the up vector.
class RotationTween : public Tween {
 public:
  RotationTween(Getter<Quaternion> getter, Setter<Quaternion> setter, Vector3 endEuler, float duration,
                RotateMode mode = RotateMode::Fast);
  static std::shared_ptr<RotationTween> LookAt(Getter<Quaternion> getter, Setter<Quaternion> setter,
                                               Getter<Vector3> position, Vector3 point, float duration,
                                               AxisConstraint axis = AxisConstraint::None,
                                               std::optional<Vector3> up = std::nullopt);

  RotateMode rotateMode() const { return mode_; }
  AxisConstraint axisConstraint() const { return axis_; }
  Vector3 up() const { return up_; }
  Quaternion endRotation() const { return endRotation_; }

 protected:
  void Startup() override;
  void Apply(float eased, int cycle) override;

 private:
  Getter<Quaternion> getter_;
  Setter<Quaternion> setter_;
  Vector3 endEuler_;
  RotateMode mode_;
  Quaternion start_;
  Quaternion endRotation_;
  Vector3 startEuler_;
  // Look-at only.
  Getter<Vector3> position_;
  Vector3 point_;
  Vector3 up_{0, 1, 0};
  AxisConstraint axis_ = AxisConstraint::None;
  bool lookAt_ = false;
};

// Back and forth about the start value, dying away: a punch swings towards
// the punch vector `vibrato` times, each swing `elasticity` (0..1) as far
// back; a shake jumps to random offsets within the strength. Both end where
// they started.
class PunchTween : public Tween {
 public:
  PunchTween(Getter<Vector3> getter, Setter<Vector3> setter, Vector3 punch, float duration, int vibrato = 10,
             float elasticity = 1);
  PunchTween& SetSnapping(bool snapping) { snapping_ = snapping; return *this; }

 protected:
  void Startup() override { start_ = getter_(); }
  void Apply(float eased, int cycle) override;

 private:
  Getter<Vector3> getter_;
  Setter<Vector3> setter_;
  Vector3 punch_;
  Vector3 start_;
  int vibrato_;
  float elasticity_;
  bool snapping_ = false;
};

class ShakeTween : public Tween {
 public:
  // randomness in degrees (0..180): how far each jump may turn from the last.
  ShakeTween(Getter<Vector3> getter, Setter<Vector3> setter, Vector3 strength, float duration, int vibrato = 10,
             float randomness = 90, bool ignoreDepth = false);
  ShakeTween& SetSnapping(bool snapping) { snapping_ = snapping; return *this; }
  bool ignoresDepth() const { return ignoreDepth_; }

 protected:
  void Startup() override;
  void Apply(float eased, int cycle) override;

 private:
  Getter<Vector3> getter_;
  Setter<Vector3> setter_;
  Vector3 strength_;
  Vector3 start_;
  std::vector<Vector3> offsets_;  // one per jump, already scaled and dying away
  int vibrato_;
  float randomness_;
  bool ignoreDepth_;
  bool snapping_ = false;
};

enum class PathType : int { Linear = 0, CatmullRom = 1 };
enum class PathMode : int { Ignore = 0, Full3D = 1, TopDown2D = 2, Sidescroller2D = 3 };

// Along the waypoints from the start position, at an even speed: straight
// segments, or a Catmull-Rom curve sampled `resolution` times a segment.
class PathTween : public Tween {
 public:
  PathTween(Getter<Vector3> getter, Setter<Vector3> setter, std::vector<Vector3> waypoints, float duration,
            PathType type = PathType::Linear, PathMode mode = PathMode::Full3D, int resolution = 10,
            std::optional<Color> gizmoColor = std::nullopt);
  PathType pathType() const { return type_; }
  PathMode pathMode() const { return mode_; }
  int resolution() const { return resolution_; }
  const std::optional<Color>& gizmoColor() const { return gizmoColor_; }

 protected:
  void Startup() override;
  void Apply(float eased, int cycle) override;

 private:
  Getter<Vector3> getter_;
  Setter<Vector3> setter_;
  std::vector<Vector3> waypoints_;
  std::vector<Vector3> samples_;
  std::vector<float> lengths_;  // running length at each sample
  PathType type_;
  PathMode mode_;
  int resolution_;
  std::optional<Color> gizmoColor_;
};

// From the text at start to the end text, one character of the end text
// more at a time; with scrambling, the characters not yet reached show as
// random ones from the scramble set.
class TextTween : public Tween {
 public:
  TextTween(Getter<std::string> getter, Setter<std::string> setter, std::string end, float duration,
            bool scramble = false, std::optional<std::string> scrambleChars = std::nullopt);

 protected:
  void Startup() override { start_ = getter_(); }
  void Apply(float eased, int cycle) override;

 private:
  Getter<std::string> getter_;
  Setter<std::string> setter_;
  std::string start_;
  std::string end_;
  bool scramble_;
  std::string scrambleChars_;
  std::uint32_t seed_ = 1;
};

// Alpha only: red, green and blue keep what the colour holds.
std::shared_ptr<ValueTween<float>> AlphaTween(Getter<Color> getter, Setter<Color> setter, float endAlpha,
                                              float duration);

}  // namespace platform::tween
