#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace platform::tween {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;            // about a tenth of overshoot
constexpr float kBackInOut = kBack * 1.525f;

float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

template <int N>
float Power(float t) {
  float result = 1;
  for (int i = 0; i < N; ++i) result *= t;
  return result;
}

// In, Out and InOut of t^N.
template <int N>
float InPower(float t) { return Power<N>(t); }
template <int N>
float OutPower(float t) { return 1 - Power<N>(1 - t); }
template <int N>
float InOutPower(float t) { return t < 0.5f ? Power<N>(2 * t) / 2 : 1 - Power<N>(2 - 2 * t) / 2; }

float InSine(float t) { return 1 - std::cos(t * kPi / 2); }
float OutSine(float t) { return std::sin(t * kPi / 2); }
float InOutSine(float t) { return -(std::cos(kPi * t) - 1) / 2; }
float InExpo(float t) { return std::pow(2.0f, 10 * t - 10); }
float OutExpo(float t) { return 1 - std::pow(2.0f, -10 * t); }
float InOutExpo(float t) {
  return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
}
float InCirc(float t) { return 1 - std::sqrt(1 - t * t); }
float OutCirc(float t) { return std::sqrt(1 - (t - 1) * (t - 1)); }
float InOutCirc(float t) {
  return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
}
float InElastic(float t) {
  constexpr float c = 2 * kPi / 3;
  return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c);
}
float OutElastic(float t) {
  constexpr float c = 2 * kPi / 3;
  return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c) + 1;
}
float InOutElastic(float t) {
  constexpr float c = 2 * kPi / 4.5f;
  return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                  : std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c) / 2 + 1;
}
float InBack(float t) { return (kBack + 1) * t * t * t - kBack * t * t; }
float OutBack(float t) {
  const float u = t - 1;
  return 1 + (kBack + 1) * u * u * u + kBack * u * u;
}
float InOutBack(float t) {
  const float u = 2 * t;
  return t < 0.5f ? (u * u * ((kBackInOut + 1) * u - kBackInOut)) / 2
                  : ((u - 2) * (u - 2) * ((kBackInOut + 1) * (u - 2) + kBackInOut) + 2) / 2;
}
float InBounce(float t) { return 1 - OutBounce(1 - t); }
float InOutBounce(float t) { return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2; }
float Whole(float) { return 1; }

}  // namespace

EaseCurve ResolveCurve(Ease ease) {
  if (ease == Ease::Unset) ease = kDefaultEase;
  switch (ease) {
    case Ease::InSine: return InSine;
    case Ease::OutSine: return OutSine;
    case Ease::InOutSine: return InOutSine;
    case Ease::InQuad: return InPower<2>;
    case Ease::OutQuad: return OutPower<2>;
    case Ease::InOutQuad: return InOutPower<2>;
    case Ease::InCubic: return InPower<3>;
    case Ease::OutCubic: return OutPower<3>;
    case Ease::InOutCubic: return InOutPower<3>;
    case Ease::InQuart: return InPower<4>;
    case Ease::OutQuart: return OutPower<4>;
    case Ease::InOutQuart: return InOutPower<4>;
    case Ease::InQuint: return InPower<5>;
    case Ease::OutQuint: return OutPower<5>;
    case Ease::InOutQuint: return InOutPower<5>;
    case Ease::InExpo: return InExpo;
    case Ease::OutExpo: return OutExpo;
    case Ease::InOutExpo: return InOutExpo;
    case Ease::InCirc: return InCirc;
    case Ease::OutCirc: return OutCirc;
    case Ease::InOutCirc: return InOutCirc;
    case Ease::InElastic: return InElastic;
    case Ease::OutElastic: return OutElastic;
    case Ease::InOutElastic: return InOutElastic;
    case Ease::InBack: return InBack;
    case Ease::OutBack: return OutBack;
    case Ease::InOutBack: return InOutBack;
    case Ease::InBounce: return InBounce;
    case Ease::OutBounce: return OutBounce;
    case Ease::InOutBounce: return InOutBounce;
    case Ease::INTERNAL_Zero: return Whole;
    default: return nullptr;  // Linear, Custom and unknown numbers
  }
}

float Evaluate(Ease ease, float t) { return EvaluateWith(ease, ResolveCurve(ease), t); }

}  // namespace platform::tween
