#include "ui/ScreenFitters.h"

#include <algorithm>

#include "platform/atlas/UIRoot.h"
#include "platform/canvas/CanvasScaler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "shell/Base.h"

void ScreenAdaptor::Start() {
  Fit();
  const auto self = std::static_pointer_cast<ScreenAdaptor>(shared_from_this());
  const platform::Handle<ScreenAdaptor> handle = self;
  platform::UIRoot::AddResizeListener(self, platform::UIRoot::OnResize([handle] {
                                        if (ScreenAdaptor* adaptor = handle.get()) {
                                          adaptor->orintationChanged = true;
                                          adaptor->Fit();
                                        }
                                      }));
}

void ScreenAdaptor::Fit() {
  originScale = transform()->localScale();
  const std::vector<platform::UIRoot*> roots = platform::UIRoot::list();
  if (roots.empty() || manualWidth <= 0) return;
  const float w = static_cast<float>(platform::Screen::width());
  const float h = static_cast<float>(std::max(1, platform::Screen::height()));
  const float k = w / ((h / static_cast<float>(roots.front()->activeHeight())) * static_cast<float>(manualWidth));
  platform::Vector3 scale = originScale;
  switch (style) {
    case ImageStyle::FIT_XY:
      scale.x = k;
      break;
    case ImageStyle::KEEP_SCALE:
      scale = {k, k, k};
      break;
    case ImageStyle::SHRINK: {
      const float s = std::clamp(k, 0.0f, 1.0f);
      scale = {s, s, s};
      break;
    }
    default:
      return;
  }
  transform()->SetLocalScale(scale);
}

void ScreenFitForScaler::Start() {
  const auto scaler = gameObject()->GetComponent<platform::CanvasScaler>();
  if (!scaler) return;
  const int h = std::max(1, platform::Screen::height());
  scaler->matchWidthOrHeight = (10 * platform::Screen::width()) / h < 18 ? 0.0f : 1.0f;
}

void BJGameUIPanelAdjust::Awake() {
  if (!Base::IOS_IPAD) return;
  platform::Vector3 local = transform()->localPosition();
  local.y = -64;
  transform()->SetLocalPosition(local);
}
