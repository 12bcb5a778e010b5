/*
 * Describes the UI widget, tween and asset classes to a ClassRegistry, so that their members can
 * be reached by string name. Each description is a builder chain that names a base, adds fields,
 * properties, methods or statics, and takes effect with the closing Register call.
 * RegisterAtlasClasses is the sole entry point and runs the three Declare functions, which share
 * no state but the registry passed to them. Base classes are named by string, so the sequence of
 * the chains matters: a base is registered above the classes that derive from it. Enum members
 * cross this boundary as plain ints.
 */
#include <algorithm>
#include <memory>
#include <string>

#include "platform/atlas/AtlasClasses.h"
#include "platform/atlas/Localization.h"
#include "platform/atlas/TweenAlpha.h"
#include "platform/atlas/TweenColor.h"
#include "platform/atlas/TweenPosition.h"
#include "platform/atlas/TweenScale.h"
#include "platform/atlas/UIAtlas.h"
#include "platform/atlas/UICamera.h"
#include "platform/atlas/UIFont.h"
#include "platform/atlas/UILabel.h"
#include "platform/atlas/UIPanel.h"
#include "platform/atlas/UIRoot.h"
#include "platform/atlas/UISprite.h"
#include "platform/atlas/UITexture.h"
#include "platform/atlas/UIWidget.h"
#include "platform/engine/ComponentClass.h"
#include "platform/engine/EngineClasses.h"
#include "platform/engine/ValueBox.h"
#include "platform/media/Texture2D.h"
#include "platform/runtime/ClassBuilder.h"

namespace platform {
namespace {

// Turns a borrowed pointer into a shared one by joining the ownership the object already has;
// building a new shared_ptr from the raw pointer would give it a second owner and a double delete.
// The object must therefore already be held by a shared_ptr. Null gives an empty pointer.
std::shared_ptr<GameObject> ObjectShared(GameObject* object) {
  return object != nullptr ? std::static_pointer_cast<GameObject>(object->shared_from_this()) : nullptr;
}

// UIWidget has to stay ahead of the label, sprite and texture chains, and UISprite ahead of
// UISlicedSprite, since each of those names the earlier class as its base. The panel, root, camera
// and localization chains hang directly off the behaviour class and can move freely among
// themselves.
void DeclareWidgets(ClassRegistry& registry) {
  ClassBuilder<UIWidget>()
      .Base(std::string(kBehaviourClassName))
      .Field("color", &UIWidget::color)
      .Field("depth", &UIWidget::depth)
      .Field("width", &UIWidget::width)
      .Field("height", &UIWidget::height)
      .Property("alpha", &UIWidget::alpha, &UIWidget::set_alpha)
      .Property("finalAlpha", &UIWidget::finalAlpha)
      .Register(registry);
  ComponentClass<UILabel>()
      .Base(std::string(UIWidget::kClassName))
      .Field("text", &UILabel::text)
      .Field("font", &UILabel::font)
      .Field("lineWidth", &UILabel::lineWidth)
      .Field("maxLineCount", &UILabel::maxLineCount)
      .Property("processedText", &UILabel::processedText)
      .Register(registry);
  // The type setter clamps before the cast, so an int from outside cannot produce an enum value
  // beyond 0 to 2: 5 is stored as 2 and -1 as 0.
  ComponentClass<UISprite>()
      .Base(std::string(UIWidget::kClassName))
      .Property("atlas", &UISprite::atlas, &UISprite::set_atlas)
      .Property("spriteName", &UISprite::spriteName, &UISprite::set_spriteName)
      .Property("type", [](const UISprite& s) { return static_cast<int>(s.type); },
                [](UISprite& s, int v) { s.type = static_cast<UISprite::Type>(std::clamp(v, 0, 2)); })
      .Field("fillCenter", &UISprite::fillCenter)
      .Method("MakePixelPerfect", &UISprite::MakePixelPerfect)
      .Register(registry);
  // Adds no members of its own; it gives the class its own registered name on top of UISprite.
  ComponentClass<UISlicedSprite>().Base(std::string(UISprite::kClassName)).Register(registry);
  // The registered name "mainTexture" differs from the C++ member `texture`; renaming the member
  // leaves the registered name unchanged.
  ComponentClass<UITexture>()
      .Base(std::string(UIWidget::kClassName))
      .Field("mainTexture", &UITexture::texture)
      .Field("uvRect", &UITexture::uvRect)
      .Method("MakePixelPerfect", &UITexture::MakePixelPerfect)
      .Register(registry);
  ComponentClass<UIPanel>()
      .Base(std::string(kBehaviourClassName))
      .Field("depth", &UIPanel::depth)
      .Field("alpha", &UIPanel::alpha)
      .Property("clipping", [](const UIPanel& p) { return static_cast<int>(p.clipping); },
                [](UIPanel& p, int v) { p.clipping = static_cast<UIPanel::Clipping>(v); })
      .Property("clipRect", &UIPanel::clipRect)
      .Register(registry);
  ComponentClass<UIRoot>()
      .Base(std::string(kBehaviourClassName))
      .Field("manualHeight", &UIRoot::manualHeight)
      .Field("minimumHeight", &UIRoot::minimumHeight)
      .Field("maximumHeight", &UIRoot::maximumHeight)
      .Property("scalingStyle", [](const UIRoot& r) { return static_cast<int>(r.scalingStyle); },
                [](UIRoot& r, int v) { r.scalingStyle = static_cast<UIRoot::Scaling>(v); })
      .Property("activeHeight", &UIRoot::activeHeight)
      .Register(registry);
  // hoveredObject yields a raw pointer, so the getter passes it through ObjectShared to hand out
  // an owning one, empty when nothing is hovered.
  ComponentClass<UICamera>()
      .Base(std::string(kBehaviourClassName))
      .Field("eventReceiverMask", &UICamera::eventReceiverMask)
      .Field("useMouse", &UICamera::useMouse)
      .Field("useTouch", &UICamera::useTouch)
      .Field("mouseClickThreshold", &UICamera::mouseClickThreshold)
      .Field("touchClickThreshold", &UICamera::touchClickThreshold)
      .Property("hoveredObject", [](const UICamera& c) { return ObjectShared(c.hoveredObject()); })
      .Register(registry);
  ComponentClass<Localization>()
      .Base(std::string(kBehaviourClassName))
      .Field("startingLanguage", &Localization::startingLanguage)
      .Property("currentLanguage", &Localization::currentLanguage, &Localization::set_currentLanguage)
      .Method("Get", &Localization::Get)
      .Method("Exists", &Localization::Exists)
      .Register(registry);
}

// Neither class names a base, and each supplies a constructor that creates the instance under
// shared ownership.
void DeclareAssets(ClassRegistry& registry) {
  ClassBuilder<UIAtlas>()
      .Constructor([] { return std::make_shared<UIAtlas>(); })
      .Field("name", &UIAtlas::name)
      .Field("texture", &UIAtlas::texture)
      .Register(registry);
  ClassBuilder<UIFont>()
      .Constructor([] { return std::make_shared<UIFont>(); })
      .Field("name", &UIFont::name)
      .Field("texture", &UIFont::texture)
      .Field("size", &UIFont::size)
      .Register(registry);
}

// Adds what the concrete tweens have in common: the UITweener base and the two end values, whose
// type follows T (a vector for one tween, a color for another). The builder comes back by
// reference so the caller can go on chaining, and the caller must still call Register.
template <class T>
ClassBuilder<T>& TweenerFields(ClassBuilder<T>& builder) {
  builder.Base(std::string(UITweener::kClassName)).Field("from", &T::from).Field("to", &T::to);
  return builder;
}

// Registers the chain of bases from the top down: IgnoreTimeScale, then UITweener, then the
// concrete tweens.
void DeclareTweeners(ClassRegistry& registry) {
  ClassBuilder<IgnoreTimeScale>()
      .Base(std::string(kBehaviourClassName))
      .Property("realTime", &IgnoreTimeScale::realTime)
      .Property("realTimeDelta", &IgnoreTimeScale::realTimeDelta)
      .Register(registry);
  // Method, style, duration and delay live inside the nested `cycle`, which a pointer to a
  // UITweener member cannot reach, hence the lambdas. The event receiver is held weakly: setting
  // it does not keep the object alive, and reading it after the object is gone gives an empty
  // pointer.
  ClassBuilder<UITweener>()
      .Base(std::string(IgnoreTimeScale::kClassName))
      .Property("method", [](const UITweener& t) { return static_cast<int>(t.cycle.method); },
                [](UITweener& t, int v) { t.cycle.method = static_cast<UITweener::Method>(v); })
      .Property("style", [](const UITweener& t) { return static_cast<int>(t.cycle.style); },
                [](UITweener& t, int v) { t.cycle.style = static_cast<UITweener::Style>(v); })
      .Property("duration", [](const UITweener& t) { return t.cycle.duration; },
                [](UITweener& t, float v) { t.cycle.duration = v; })
      .Property("delay", [](const UITweener& t) { return t.cycle.delay; },
                [](UITweener& t, float v) { t.cycle.delay = v; })
      .Field("ignoreTimeScale", &UITweener::ignoreTimeScale)
      .Field("callWhenFinished", &UITweener::callWhenFinished)
      .Property("eventReceiver", [](const UITweener& t) { return t.eventReceiver.lock(); },
                [](UITweener& t, const std::shared_ptr<GameObject>& o) { t.eventReceiver = o; })
      .Property("tweenFactor", &UITweener::tweenFactor)
      .Method("Play", &UITweener::Play)
      .Method("Reset", &UITweener::Reset)
      .Method("Toggle", &UITweener::Toggle)
      .Method("Sample", &UITweener::Sample)
      .Register(registry);
  // Kept in a named variable because TweenerFields takes a non-const reference, which a temporary
  // cannot bind to. The same holds for the three tweens below.
  auto position = ComponentClass<TweenPosition>();
  TweenerFields(position)
      .Static("Begin", [](GameObject& go, float d, Vector3 p) { return TweenPosition::Begin(go, d, p); })
      .Register(registry);
  auto scale = ComponentClass<TweenScale>();
  TweenerFields(scale)
      .Static("Begin", [](GameObject& go, float d, Vector3 s) { return TweenScale::Begin(go, d, s); })
      .Register(registry);
  auto alpha = ComponentClass<TweenAlpha>();
  TweenerFields(alpha)
      .Property("alpha", &TweenAlpha::alpha, &TweenAlpha::set_alpha)
      .Static("Begin", [](GameObject& go, float d, float a) { return TweenAlpha::Begin(go, d, a); })
      .Register(registry);
  auto color = ComponentClass<TweenColor>();
  TweenerFields(color)
      .Static("Begin", [](GameObject& go, float d, Color c) { return TweenColor::Begin(go, d, c); })
      .Register(registry);
}

}  // namespace

void RegisterAtlasClasses(ClassRegistry& registry) {
  // Bases before the classes that name them.
  DeclareTweeners(registry);
  DeclareWidgets(registry);
  DeclareAssets(registry);
}

}  // namespace platform
