/*
 * Works out the minimum, preferred and flexible size an object asks for along one axis. The
 * content supplies the first figures, then an enabled LayoutElement on the same object overrides
 * them one by one.
 */
#include "platform/canvas/LayoutElement.h"

#include <algorithm>

#include "platform/canvas/Image.h"
#include "platform/canvas/LayoutGroup.h"
#include "platform/canvas/Text.h"
#include "platform/engine/GameObject.h"

namespace platform {

LayoutElement::Sizes LayoutElement::Of(const GameObject& object, int axis) {
  Sizes sizes;
  // What the content asks: a nested group, else a text, else an image.
  if (const auto group = object.GetComponent<LayoutGroup>(); group && group->isActiveAndEnabled()) {
    // The minimum is the one the nested group stored in its last layout, 0 before that; the
    // preferred size is computed now.
    sizes.min = group->MinSize(axis);
    sizes.preferred = group->PreferredSize(axis);
  } else if (const auto text = object.GetComponent<Text>(); text && text->isActiveAndEnabled()) {
    sizes.preferred = axis == 0 ? text->preferredWidth() : text->preferredHeight();
  } else if (const auto image = object.GetComponent<Image>(); image && image->isActiveAndEnabled()) {
    sizes.preferred = axis == 0 ? image->preferredWidth() : image->preferredHeight();
  }
  if (const auto element = object.GetComponent<LayoutElement>(); element && element->isActiveAndEnabled()) {
    const float min = axis == 0 ? element->minWidth : element->minHeight;
    const float preferred = axis == 0 ? element->preferredWidth : element->preferredHeight;
    const float flexible = axis == 0 ? element->flexibleWidth : element->flexibleHeight;
    // Zero counts as set: a minWidth of 0 replaces a group's minimum.
    if (min >= 0) sizes.min = min;
    if (preferred >= 0) sizes.preferred = preferred;
    if (flexible >= 0) sizes.flexible = flexible;
  }
  // A minimum of 80 over a text preferring 50 gives 80 for both. Layout groups clamp between the
  // two and need them in this order.
  sizes.preferred = std::max(sizes.preferred, sizes.min);
  return sizes;
}

}  // namespace platform
