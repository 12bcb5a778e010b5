#include "ui/CameraHelperCanv.h"

#include <algorithm>

#include "platform/canvas/RectTransform.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"

namespace {

constexpr float kDesignAspect = 1.775f;
constexpr float kAspectSpan = 0.4416666f;  // 1.775 - 4:3
// The table camera at 1.775 and at 4:3: y 946 and 1160, z -1374 and -1841.
constexpr float kCameraY = 946.0f - 1160.0f;
constexpr float kCameraZ = -1374.0f - -1841.0f;

}  // namespace

void CameraHelperCanv::Start() {
  const float r =
      static_cast<float>(platform::Screen::width()) / static_cast<float>(std::max(1, platform::Screen::height()));
  platform::Transform* own = transform();
  platform::Vector3 local = own->localPosition();
  switch (_currentType) {
    case AdaptationType::Panel: {
      const float s = r / kDesignAspect;
      own->SetLocalScale({s, s, s});
      return;
    }
    case AdaptationType::Camera:
      local.z = local.z * kDesignAspect / r;
      own->SetLocalPosition(local);
      return;
    case AdaptationType::PanelRect: {
      const auto rect = gameObject()->GetComponent<platform::RectTransform>();
      const platform::Transform* parent = own->parent();
      const auto parentRect = parent ? parent->gameObject()->GetComponent<platform::RectTransform>() : nullptr;
      if (rect && parentRect) {
        const platform::Rect size = parentRect->rect();
        rect->SetSizeWithCurrentAnchors(platform::RectTransform::Axis::Horizontal, size.width);
        rect->SetSizeWithCurrentAnchors(platform::RectTransform::Axis::Vertical, size.height);
      }
      return;
    }
    case AdaptationType::gameCamera: {
      const float e = kDesignAspect - r;
      local.y -= e * kCameraY / kAspectSpan;
      local.z -= e * kCameraZ / kAspectSpan;
      own->SetLocalPosition(local);
      return;
    }
  }
}
