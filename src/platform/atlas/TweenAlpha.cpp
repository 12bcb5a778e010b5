/*
 * Fades whichever target the object has, looking it up anew on each read and write, with a widget
 * taking precedence over a panel.
 */
#include "platform/atlas/TweenAlpha.h"

#include "platform/atlas/UIPanel.h"
#include "platform/atlas/UIWidget.h"

namespace platform {

float TweenAlpha::alpha() const {
  if (auto widget = gameObject()->GetComponent<UIWidget>()) return widget->alpha();
  if (auto panel = gameObject()->GetComponent<UIPanel>()) return panel->alpha;
  return 1;
}

void TweenAlpha::set_alpha(float value) {
  if (auto widget = gameObject()->GetComponent<UIWidget>()) {
    widget->set_alpha(value);
  } else if (auto panel = gameObject()->GetComponent<UIPanel>()) {
    panel->alpha = value;
  }
}

std::shared_ptr<TweenAlpha> TweenAlpha::Begin(GameObject& go, float duration, float alpha) {
  auto tweener = UITweener::Begin<TweenAlpha>(go, duration);
  // Read before the call below, which may already apply the end value.
  tweener->from = tweener->alpha();
  tweener->to = alpha;
  tweener->EndAtOnceWhenInstant(duration);
  return tweener;
}

// From 1 to 0, a factor of 0.25 gives 0.75; the factor is not clamped here.
void TweenAlpha::OnUpdate(float factor, bool /*isFinished*/) { set_alpha(from + (to - from) * factor); }

}  // namespace platform
