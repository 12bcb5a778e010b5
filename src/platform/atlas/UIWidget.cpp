#include "platform/atlas/UIWidget.h"

#include "platform/atlas/UIPanel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace platform {

UIPanel* UIWidget::panel() const { return UIPanel::Find(transform()); }

float UIWidget::finalAlpha() const {
  const UIPanel* owner = panel();
  return color.a * (owner != nullptr ? owner->finalAlpha() : 1.0f);
}

}  // namespace platform
