/*
 * Blends the colour of the object's widget, alpha included, from the one it had at Begin to the
 * target.
 */
#include "platform/atlas/TweenColor.h"

#include "platform/atlas/UIWidget.h"

namespace platform {

std::shared_ptr<TweenColor> TweenColor::Begin(GameObject& go, float duration, Color color) {
  auto tweener = UITweener::Begin<TweenColor>(go, duration);
  // Without a widget `from` stays as it was, and OnUpdate does nothing.
  if (auto widget = go.GetComponent<UIWidget>()) tweener->from = widget->color;
  tweener->to = color;
  tweener->EndAtOnceWhenInstant(duration);
  return tweener;
}

void TweenColor::OnUpdate(float factor, bool /*isFinished*/) {
  const auto widget = gameObject()->GetComponent<UIWidget>();
  if (!widget) return;
  // Weighting both ends makes factor 1 give exactly `to`.
  const float keep = 1 - factor;
  widget->color = {from.r * keep + to.r * factor, from.g * keep + to.g * factor, from.b * keep + to.b * factor,
                   from.a * keep + to.a * factor};
}

}  // namespace platform
