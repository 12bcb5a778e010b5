#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::tween {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

Quaternion Slerp(Quaternion a, Quaternion b, float t) {
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (dot < 0) {  // the short way round
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  float wa = 1 - t, wb = t;
  if (dot < 0.9995f) {
    const float angle = std::acos(std::clamp(dot, -1.0f, 1.0f));
    const float s = std::sin(angle);
    wa = std::sin((1 - t) * angle) / s;
    wb = std::sin(t * angle) / s;
  }
  Quaternion q{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
  const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return n > 0 ? Quaternion{q.x / n, q.y / n, q.z / n, q.w / n} : Quaternion::Identity();
}

Vector3 Normalized(Vector3 v) {
  const float m = v.Magnitude();
  return m > 1e-6f ? v / m : Vector3{};
}

// The rotation that turns +z to `forward` with +y as near `up` as it goes.
Quaternion LookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = Normalized(forward);
  if (f == Vector3{}) return Quaternion::Identity();
  Vector3 r = Normalized(Vector3::Cross(up, f));
  if (r == Vector3{}) r = Normalized(Vector3::Cross(Vector3{0, 0, 1}, f));
  if (r == Vector3{}) r = {1, 0, 0};
  const Vector3 u = Vector3::Cross(f, r);
  // Columns r, u, f of the rotation matrix.
  const float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0) {
    const float s = std::sqrt(trace + 1) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, s / 4};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1 + m00 - m11 - m22) * 2;
    q = {s / 4, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1 + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, s / 4, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1 + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, s / 4, (m10 - m01) / s};
  }
  return q;
}

Vector3 SnapVector(Vector3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }

// A small generator of its own, so a shake never touches shared random state.
float NextUnit(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
}

}  // namespace

// ---- Rotation ------------------------------------------------------------------

RotationTween::RotationTween(Getter<Quaternion> getter, Setter<Quaternion> setter, Vector3 endEuler, float duration,
                             RotateMode mode)
    : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), endEuler_(endEuler), mode_(mode) {}

std::shared_ptr<RotationTween> RotationTween::LookAt(Getter<Quaternion> getter, Setter<Quaternion> setter,
                                                     Getter<Vector3> position, Vector3 point, float duration,
                                                     AxisConstraint axis, std::optional<Vector3> up) {
  auto tween = std::shared_ptr<RotationTween>(
      new RotationTween(std::move(getter), std::move(setter), Vector3{}, duration, RotateMode::Fast));
  tween->lookAt_ = true;
  tween->position_ = std::move(position);
  tween->point_ = point;
  tween->axis_ = axis;
  tween->up_ = up.value_or(Vector3{0, 1, 0});
  return tween;
}

void RotationTween::Startup() {
  start_ = getter_();
  startEuler_ = start_.EulerAngles();
  if (lookAt_) {
    Vector3 direction = point_ - position_();
    // A constrained axis turns about that axis alone.
    if (axis_ == AxisConstraint::X) direction.x = 0;
    if (axis_ == AxisConstraint::Y) direction.y = 0;
    if (axis_ == AxisConstraint::Z) direction.z = 0;
    endRotation_ = LookRotation(direction, up_);
  } else {
    endRotation_ = Quaternion::Euler(endEuler_);
  }
}

void RotationTween::Apply(float eased, int) {
  switch (lookAt_ ? RotateMode::Fast : mode_) {
    case RotateMode::Fast:
      setter_(Slerp(start_, endRotation_, eased));
      break;
    case RotateMode::FastBeyond360:
      setter_(Quaternion::Euler(ValueOps<Vector3>::Lerp(startEuler_, endEuler_, eased)));
      break;
    case RotateMode::WorldAxisAdd:
      setter_(Quaternion::Euler(endEuler_ * eased) * start_);
      break;
    case RotateMode::LocalAxisAdd:
      setter_(start_ * Quaternion::Euler(endEuler_ * eased));
      break;
  }
}

// ---- Punch and shake ---------------------------------------------------------------

PunchTween::PunchTween(Getter<Vector3> getter, Setter<Vector3> setter, Vector3 punch, float duration, int vibrato,
                       float elasticity)
    : Tween(duration),
      getter_(std::move(getter)),
      setter_(std::move(setter)),
      punch_(punch),
      vibrato_(std::max(1, vibrato)),
      elasticity_(std::clamp(elasticity, 0.0f, 1.0f)) {
  SetEase(Ease::Linear);
}

void PunchTween::Apply(float eased, int) {
  // Out to the punch, back past the start by `elasticity` of the swing, and
  // so on, each swing smaller, vibrato swings in all, at rest at the end.
  const float swings = static_cast<float>(vibrato_);
  const float phase = eased * swings;
  const float decay = 1 - eased;
  float wave = std::sin(phase * kPi);
  if (wave < 0) wave *= elasticity_;
  Vector3 value = start_ + punch_ * (wave * decay);
  if (eased >= 1) value = start_;
  setter_(snapping_ ? SnapVector(value) : value);
}

ShakeTween::ShakeTween(Getter<Vector3> getter, Setter<Vector3> setter, Vector3 strength, float duration, int vibrato,
                       float randomness, bool ignoreDepth)
    : Tween(duration),
      getter_(std::move(getter)),
      setter_(std::move(setter)),
      strength_(strength),
      vibrato_(std::max(1, vibrato)),
      randomness_(std::clamp(randomness, 0.0f, 180.0f)),
      ignoreDepth_(ignoreDepth) {
  SetEase(Ease::Linear);
}

void ShakeTween::Startup() {
  start_ = getter_();
  // vibrato jumps a second, at least one; each turns by up to `randomness`
  // degrees from the last and is smaller as the shake dies away.
  const int jumps = std::max(1, static_cast<int>(std::lround(vibrato_ * duration())));
  std::uint32_t seed = 0x9e3779b9u ^ static_cast<std::uint32_t>(jumps * 7919);
  float angle = NextUnit(seed) * 360;
  offsets_.clear();
  for (int i = 0; i < jumps; ++i) {
    const float fade = 1 - static_cast<float>(i) / static_cast<float>(jumps);
    angle += (NextUnit(seed) * 2 - 1) * randomness_ + 180;
    const float rad = angle * kPi / 180;
    const float depth = ignoreDepth_ ? 0 : NextUnit(seed) * 2 - 1;
    offsets_.push_back(Vector3{std::cos(rad) * strength_.x, std::sin(rad) * strength_.y, depth * strength_.z} * fade);
  }
}

void ShakeTween::Apply(float eased, int) {
  if (eased >= 1 || offsets_.empty()) {
    setter_(start_);
    return;
  }
  const float at = eased * static_cast<float>(offsets_.size());
  const auto index = static_cast<std::size_t>(at);
  const Vector3 from = index == 0 ? Vector3{} : offsets_[index - 1];
  const Vector3 to = offsets_[std::min(index, offsets_.size() - 1)];
  const Vector3 value = start_ + ValueOps<Vector3>::Lerp(from, to, at - static_cast<float>(index));
  setter_(snapping_ ? SnapVector(value) : value);
}

// ---- Path ----------------------------------------------------------------------------

PathTween::PathTween(Getter<Vector3> getter, Setter<Vector3> setter, std::vector<Vector3> waypoints, float duration,
                     PathType type, PathMode mode, int resolution, std::optional<Color> gizmoColor)
    : Tween(duration),
      getter_(std::move(getter)),
      setter_(std::move(setter)),
      waypoints_(std::move(waypoints)),
      type_(type),
      mode_(mode),
      resolution_(std::max(1, resolution)),
      gizmoColor_(gizmoColor) {}

void PathTween::Startup() {
  std::vector<Vector3> points{getter_()};
  points.insert(points.end(), waypoints_.begin(), waypoints_.end());
  samples_.clear();
  if (type_ == PathType::CatmullRom && points.size() > 2) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const Vector3 p0 = points[i == 0 ? 0 : i - 1], p1 = points[i], p2 = points[i + 1];
      const Vector3 p3 = points[std::min(i + 2, points.size() - 1)];
      for (int s = 0; s < resolution_; ++s) {
        const float t = static_cast<float>(s) / static_cast<float>(resolution_);
        const float t2 = t * t, t3 = t2 * t;
        samples_.push_back((p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 +
                            (-p0 + p1 * 3 - p2 * 3 + p3) * t3) *
                           0.5f);
      }
    }
    samples_.push_back(points.back());
  } else {
    samples_ = points;
  }
  lengths_.assign(1, 0);
  for (std::size_t i = 1; i < samples_.size(); ++i) {
    lengths_.push_back(lengths_.back() + (samples_[i] - samples_[i - 1]).Magnitude());
  }
}

void PathTween::Apply(float eased, int) {
  if (samples_.size() < 2 || lengths_.back() <= 0) {
    setter_(samples_.empty() ? getter_() : samples_.back());
    return;
  }
  const float along = std::clamp(eased, 0.0f, 1.0f) * lengths_.back();
  const auto it = std::lower_bound(lengths_.begin(), lengths_.end(), along);
  const std::size_t i = std::max<std::size_t>(1, static_cast<std::size_t>(it - lengths_.begin()));
  const float span = lengths_[i] - lengths_[i - 1];
  const float t = span > 0 ? (along - lengths_[i - 1]) / span : 1;
  setter_(ValueOps<Vector3>::Lerp(samples_[i - 1], samples_[i], t));
}

// ---- Text ---------------------------------------------------------------------------

TextTween::TextTween(Getter<std::string> getter, Setter<std::string> setter, std::string end, float duration,
                     bool scramble, std::optional<std::string> scrambleChars)
    : Tween(duration),
      getter_(std::move(getter)),
      setter_(std::move(setter)),
      end_(std::move(end)),
      scramble_(scramble),
      scrambleChars_(scrambleChars && !scrambleChars->empty() ? *scrambleChars
                                                              : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") {}

void TextTween::Apply(float eased, int) {
  const auto shown = static_cast<std::size_t>(std::lround(std::clamp(eased, 0.0f, 1.0f) * float(end_.size())));
  std::string text = end_.substr(0, shown);
  if (scramble_) {
    for (std::size_t i = shown; i < end_.size(); ++i) {
      text += scrambleChars_[static_cast<std::size_t>(NextUnit(seed_) * float(scrambleChars_.size())) %
                             scrambleChars_.size()];
    }
  } else if (shown < start_.size()) {
    text += start_.substr(shown);
  }
  setter_(std::move(text));
}

std::shared_ptr<ValueTween<float>> AlphaTween(Getter<Color> getter, Setter<Color> setter, float endAlpha,
                                              float duration) {
  return std::make_shared<ValueTween<float>>(
      [getter] { return getter().a; },
      [getter, setter](float alpha) {
        Color color = getter();
        color.a = alpha;
        setter(color);
      },
      endAlpha, duration);
}

}  // namespace platform::tween
