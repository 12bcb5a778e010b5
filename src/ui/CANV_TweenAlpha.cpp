#include "ui/CANV_TweenAlpha.h"

#include "platform/canvas/Image.h"
#include "platform/canvas/RawImage.h"
#include "platform/canvas/Text.h"

namespace {

template <class G>
void SetAlpha(platform::GameObject& object, float alpha) {
  if (auto graphic = object.GetComponent<G>()) {
    platform::Color color = graphic->color();
    color.a = alpha;
    graphic->SetColor(color);
  }
}

}  // namespace

void CANV_TweenAlpha::OnUpdate(float factor, bool /*isFinished*/) {
  malpha = from + (to - from) * factor;
  SetAlpha<platform::Image>(*gameObject(), malpha);
  SetAlpha<platform::RawImage>(*gameObject(), malpha);
  SetAlpha<platform::Text>(*gameObject(), malpha);
}
