#include "ui/HidePanel.h"

#include "platform/engine/ComponentClass.h"
#include "ui/TweenFunc.h"
#include "ui/UiClasses.h"

namespace Lbind {

void DeclareHidePanel(platform::ClassRegistry& registry) {
  platform::ComponentClass<HidePanel>()
      .Field("hidePanel", &HidePanel::hidePanel)
      .Message("OnClick", &HidePanel::OnClick)
      .Register(registry);
}

}  // namespace Lbind

void HidePanel::OnClick() { TweenFunc::CloseDaskAnimation(hidePanel.get(), 0.3f, 0.2f); }
