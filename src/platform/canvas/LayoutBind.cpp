/*
 * Makes the rectangle, canvas, scaler, group, mask and layout element classes known to scripts
 * through a class registry. Each declaration is one chain: it names the members scripts may use
 * and ends by handing itself to the registry, so a member left out of its chain isn't declared
 * here. Property goes through functions, while Field binds a data member directly.
 * RegisterCanvasClasses is the entry that also runs the graphics and controls declarations on the
 * same registry.
 */
#include <string>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasClasses.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/CanvasScaler.h"
#include "platform/canvas/LayoutElement.h"
#include "platform/canvas/Mask.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ComponentClass.h"
#include "platform/engine/ValueBox.h"
#include "platform/runtime/ClassBuilder.h"

namespace platform {

// The rect property has a getter alone, so scripts reshape a rectangle through its anchors,
// offsets and sizeDelta instead.
void DeclareCanvasLayout(ClassRegistry& registry) {
  // A rectangle stands in for its object's transform; scripts reach it as a component.
  ComponentClass<RectTransform>()
      .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition)
      .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta)
      .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
      .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
      .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
      .Property("offsetMin", &RectTransform::offsetMin, &RectTransform::SetOffsetMin)
      .Property("offsetMax", &RectTransform::offsetMax, &RectTransform::SetOffsetMax)
      .Property("rect", &RectTransform::rect)
      .Register(registry);
  // renderMode crosses to scripts as an int, which makes the numbers behind RenderMode part of the
  // script interface: renumbering the enum changes what existing scripts ask for.
  ComponentClass<Canvas>()
      .Property("sortingOrder", &Canvas::sortingOrder, &Canvas::SetSortingOrder)
      .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::SetScaleFactor)
      .Property("renderMode", [](const Canvas& c) { return static_cast<int>(c.renderMode()); },
                [](Canvas& c, int v) { c.SetRenderMode(static_cast<RenderMode>(v)); })
      .Property("worldCamera", &Canvas::worldCamera,
                [](Canvas& c, const std::shared_ptr<Camera>& camera) { c.SetWorldCamera(camera); })
      .Register(registry);
  // uiScaleMode is a plain member, yet it takes a pair of lambdas instead of Field because scripts
  // see the enum as an int.
  ComponentClass<CanvasScaler>()
      .Property("uiScaleMode", [](const CanvasScaler& s) { return static_cast<int>(s.uiScaleMode); },
                [](CanvasScaler& s, int v) { s.uiScaleMode = static_cast<CanvasScaler::ScaleMode>(v); })
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Register(registry);
  // These are bound as data, so a script's write runs no setter of the class.
  ComponentClass<CanvasGroup>()
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
      .Register(registry);
  ComponentClass<Mask>().Field("showMaskGraphic", &Mask::showMaskGraphic).Register(registry);
  // Scripts read -1 for a size that was never set, and can write a negative value to hand the
  // decision back to the content.
  ComponentClass<LayoutElement>()
      .Field("ignoreLayout", &LayoutElement::ignoreLayout)
      .Field("minWidth", &LayoutElement::minWidth)
      .Field("minHeight", &LayoutElement::minHeight)
      .Field("preferredWidth", &LayoutElement::preferredWidth)
      .Field("preferredHeight", &LayoutElement::preferredHeight)
      .Field("flexibleWidth", &LayoutElement::flexibleWidth)
      .Field("flexibleHeight", &LayoutElement::flexibleHeight)
      .Register(registry);
}

void RegisterCanvasClasses(ClassRegistry& registry) {
  DeclareCanvasGraphics(registry);
  DeclareCanvasControls(registry);
  DeclareCanvasLayout(registry);
}

}  // namespace platform
