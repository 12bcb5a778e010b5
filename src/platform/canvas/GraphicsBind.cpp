/*
 * Registers the sprite and graphic classes under string names, so their members can be reached
 * through the class registry. Plain data members are bound as fields; values that need a getter, a
 * setter or a conversion are bound as properties. Graphic is declared ahead of the three classes
 * that name it as their base.
 */
#include <memory>
#include <string>

#include "platform/canvas/CanvasClasses.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RawImage.h"
#include "platform/canvas/Sprite.h"
#include "platform/canvas/Text.h"
#include "platform/engine/ComponentClass.h"
#include "platform/engine/EngineClasses.h"
#include "platform/engine/ValueBox.h"
#include "platform/media/Texture2D.h"
#include "platform/runtime/ClassBuilder.h"

namespace platform {

void DeclareCanvasGraphics(ClassRegistry& registry) {
  // Create has two forms, with and without a rectangle. Only name has a setter; texture and rect
  // are read-only here.
  ClassBuilder<Sprite>()
      .Static("Create", [](std::shared_ptr<Texture2D> texture) { return Sprite::Create(std::move(texture)); })
      .Static("Create",
              [](std::shared_ptr<Texture2D> texture, Rect rect) { return Sprite::Create(std::move(texture), rect); })
      .Property("name", &Sprite::name, &Sprite::SetName)
      .Property("texture", &Sprite::texture)
      .Property("rect", &Sprite::rect)
      .Register(registry);
  // Both values are private in Graphic, so they go through its accessors. Image, RawImage and Text
  // name this class as base and do not repeat them.
  ClassBuilder<Graphic>()
      .Base(std::string(kBehaviourClassName))
      .Property("color", &Graphic::color, &Graphic::SetColor)
      .Property("raycastTarget", &Graphic::raycastTarget, &Graphic::SetRaycastTarget)
      .Register(registry);
  // The enums cross as ints with the numbers of their declarations, so type 3 is Filled.
  // fillAmount goes through SetFillAmount to keep its clamp: writing 1.5 stores 1. The preferred
  // sizes come from the sprite and have no setter.
  ComponentClass<Image>()
      .Base(std::string(Graphic::kClassName))
      .Property("sprite", &Image::sprite, [](Image& i, std::shared_ptr<Sprite> s) { i.SetSprite(std::move(s)); })
      .Property("type", [](const Image& i) { return static_cast<int>(i.type); },
                [](Image& i, int v) { i.type = static_cast<Image::Type>(v); })
      .Property("fillMethod", [](const Image& i) { return static_cast<int>(i.fillMethod); },
                [](Image& i, int v) { i.fillMethod = static_cast<Image::FillMethod>(v); })
      .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("fillCenter", &Image::fillCenter)
      .Property("preferredWidth", &Image::preferredWidth)
      .Property("preferredHeight", &Image::preferredHeight)
      .Method("SetNativeSize", &Image::SetNativeSize)
      .Register(registry);
  ComponentClass<RawImage>()
      .Base(std::string(Graphic::kClassName))
      .Field("texture", &RawImage::texture)
      .Field("uvRect", &RawImage::uvRect)
      .Register(registry);
  // Writing text sets the member directly, with no setter in between. alignment crosses as an int,
  // like the enums of Image.
  ComponentClass<Text>()
      .Base(std::string(Graphic::kClassName))
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Property("alignment", [](const Text& t) { return static_cast<int>(t.alignment); },
                [](Text& t, int v) { t.alignment = static_cast<TextAnchor>(v); })
      .Field("supportRichText", &Text::supportRichText)
      .Field("lineSpacing", &Text::lineSpacing)
      .Property("preferredWidth", &Text::preferredWidth)
      .Property("preferredHeight", &Text::preferredHeight)
      .Register(registry);
}

}  // namespace platform
