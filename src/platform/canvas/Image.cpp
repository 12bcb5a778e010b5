#include "platform/canvas/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Sprite.h"
#include "platform/engine/GameObject.h"

namespace platform {
namespace {

// The angle of a point around the centre, as a fraction of a turn from `start` in the fill's direction.
float TurnFraction(Vector2 p, Vector2 centre, float startRadians, bool clockwise, float span) {
  float angle = std::atan2(p.y - centre.y, p.x - centre.x) - startRadians;
  if (clockwise) angle = -angle;
  const float turn = 2 * std::numbers::pi_v<float>;
  angle = std::fmod(std::fmod(angle, turn) + turn, turn);
  return angle / span;
}

}  // namespace

void Image::SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

float Image::preferredWidth() const { return sprite_ ? sprite_->rect().width : 0; }
float Image::preferredHeight() const { return sprite_ ? sprite_->rect().height : 0; }

void Image::SetNativeSize() {
  if (!sprite_) return;
  if (auto rect = gameObject()->GetComponent<RectTransform>()) {
    // Anchors drawn together, so the size delta is the whole size.
    rect->SetAnchorMax(rect->anchorMin());
    rect->SetSizeDelta({preferredWidth(), preferredHeight()});
  }
}

bool Image::FillCovers(Vector2 f) const {
  if (type != Type::Filled) return true;
  if (fillAmount_ >= 1) return true;
  if (fillAmount_ <= 0) return false;
  const float pi = std::numbers::pi_v<float>;
  switch (fillMethod) {
    case FillMethod::Horizontal:
      return fillOrigin == 1 ? f.x >= 1 - fillAmount_ : f.x < fillAmount_;
    case FillMethod::Vertical:
      return fillOrigin == 1 ? f.y >= 1 - fillAmount_ : f.y < fillAmount_;
    case FillMethod::Radial90: {
      // Around the origin corner (0: bottom-left, 1: top-left, 2: top-right, 3: bottom-right).
      static constexpr Vector2 kCorners[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      const Vector2 corner = kCorners[std::clamp(fillOrigin, 0, 3)];
      const float start = std::atan2(0.5f - corner.y, 0.5f - corner.x) + (fillClockwise ? pi / 4 : -pi / 4);
      return TurnFraction(f, corner, start, fillClockwise, pi / 2) < fillAmount_;
    }
    case FillMethod::Radial180: {
      // Around the middle of the origin edge (0: bottom, 1: left, 2: top, 3: right).
      static constexpr Vector2 kEdges[] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      const int edge = std::clamp(fillOrigin, 0, 3);
      const Vector2 centre = kEdges[edge];
      const float inward = std::atan2(0.5f - centre.y, 0.5f - centre.x);
      const float start = inward + (fillClockwise ? pi / 2 : -pi / 2);
      return TurnFraction(f, centre, start, fillClockwise, pi) < fillAmount_;
    }
    case FillMethod::Radial360: {
      // From the origin side (0: bottom, 1: right, 2: top, 3: left) round the centre.
      static constexpr float kStarts[] = {-0.5f, 0, 0.5f, 1};
      const float start = kStarts[std::clamp(fillOrigin, 0, 3)] * pi;
      return TurnFraction(f, {0.5f, 0.5f}, start, fillClockwise, 2 * pi) < fillAmount_;
    }
  }
  return true;
}

void Image::Paint(CanvasPainter& painter) const { painter.DrawImage(*this); }

}  // namespace platform
