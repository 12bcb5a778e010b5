/*
 * Answers size questions by passing the text's own fields to TextMetrics and leaves drawing to the
 * painter, keeping no measured size between calls.
 */
#include "platform/canvas/Text.h"

#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/TextMetrics.h"
#include "platform/engine/GameObject.h"

namespace platform {

float Text::wrapWidth() const {
  // TextMetrics takes 0 as no wrapping, so a text without a game object or rectangle is measured
  // unwrapped.
  if (horizontalOverflow == HorizontalWrapMode::Overflow || gameObject() == nullptr) return 0;
  const auto rect = gameObject()->GetComponent<RectTransform>();
  return rect ? rect->rect().width : 0;
}

float Text::preferredWidth() const { return TextMetrics::PreferredWidth(text, fontSize, supportRichText); }

float Text::preferredHeight() const {
  return TextMetrics::PreferredHeight(text, fontSize, supportRichText, wrapWidth(), lineSpacing);
}

void Text::Paint(CanvasPainter& painter) const { painter.DrawText(*this); }

}  // namespace platform
