#pragma once

#include "platform/canvas/UiEvent.h"
#include "platform/engine/Component.h"

namespace platform {

// A slider between minValue and maxValue. Setting its value clamps it (and
// rounds it when wholeNumbers); a change fires onValueChanged with the new value.
class Slider : public GameBehaviour {
  PLATFORM_CLASS("Engine.UI.Slider")

 public:
  using SliderEvent = UiEvent<float>;

  Slider() = default;
  Slider(const Slider& other)
      : GameBehaviour(other),
        minValue_(other.minValue_),
        maxValue_(other.maxValue_),
        wholeNumbers_(other.wholeNumbers_),
        value_(other.value_) {}

  SliderEvent onValueChanged;

  float value() const { return value_; }
  void SetValue(float value);
  // The same without firing onValueChanged.
  void SetValueWithoutNotify(float value);

  float minValue() const { return minValue_; }
  void SetMinValue(float value);
  float maxValue() const { return maxValue_; }
  void SetMaxValue(float value);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool whole);
  // The value as a fraction of the range (0 when the range is empty).
  float normalizedValue() const;

 private:
  float Settle(float value) const;
  void Apply(float value, bool notify);

  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
};

}  // namespace platform
