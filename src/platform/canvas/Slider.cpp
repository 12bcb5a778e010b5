/*
 * Keeps a slider's value inside its limits and, if asked, on whole numbers. Changes of the value,
 * a limit or the rounding all end in Apply, which fires the event only when the settled value
 * differs.
 */
#include "platform/canvas/Slider.h"

#include <algorithm>
#include <cmath>

namespace platform {

float Slider::Settle(float value) const {
  // The limits may be given in reverse, while std::clamp needs them in order.
  const float low = std::min(minValue_, maxValue_);
  const float high = std::max(minValue_, maxValue_);
  float settled = std::clamp(value, low, high);
  if (wholeNumbers_) settled = std::round(settled);
  return settled;
}

void Slider::Apply(float value, bool notify) {
  const float settled = Settle(value);
  if (settled == value_) return;
  value_ = settled;
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float value) { Apply(value, true); }
void Slider::SetValueWithoutNotify(float value) { Apply(value, false); }

void Slider::SetMinValue(float value) {
  minValue_ = value;
  Apply(value_, true);
}

void Slider::SetMaxValue(float value) {
  maxValue_ = value;
  Apply(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  Apply(value_, true);
}

float Slider::normalizedValue() const {
  if (maxValue_ == minValue_) return 0;
  // Reversed limits work too: from 10 to 0, a value of 2.5 gives 0.75.
  return (value_ - minValue_) / (maxValue_ - minValue_);
}

}  // namespace platform
