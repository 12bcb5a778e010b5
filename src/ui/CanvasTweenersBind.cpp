#include <memory>
#include <string>

#include "platform/engine/ComponentClass.h"
#include "platform/engine/EngineClasses.h"
#include "platform/engine/ValueBox.h"
#include "platform/runtime/DelegateConvert.h"
#include "ui/CANV_TweenAlpha.h"
#include "ui/CANV_TweenFunc.h"
#include "ui/CANV_TweenPosition.h"
#include "ui/CANV_TweenRotation.h"
#include "ui/CANV_TweenScale.h"
#include "ui/UiClasses.h"

namespace Lbind {

// Not on the export list: templates carry these and host code starts them.
void DeclareCanvasTweeners(platform::ClassRegistry& registry) {
  platform::ClassBuilder<CANV_IgnoreTimeScale>()
      .Base(std::string(platform::kBehaviourClassName))
      .Property("realTime", &CANV_IgnoreTimeScale::realTime)
      .Property("realTimeDelta", &CANV_IgnoreTimeScale::realTimeDelta)
      .Register(registry);
  platform::ClassBuilder<CANV_UITweener>()
      .Base(std::string(CANV_IgnoreTimeScale::kClassName))
      .Property("method", [](const CANV_UITweener& t) { return static_cast<int>(t.cycle.method); },
                [](CANV_UITweener& t, int v) { t.cycle.method = static_cast<CANV_UITweener::Method>(v); })
      .Property("style", [](const CANV_UITweener& t) { return static_cast<int>(t.cycle.style); },
                [](CANV_UITweener& t, int v) { t.cycle.style = static_cast<CANV_UITweener::Style>(v); })
      .Property("duration", [](const CANV_UITweener& t) { return t.cycle.duration; },
                [](CANV_UITweener& t, float v) { t.cycle.duration = v; })
      .Property("delay", [](const CANV_UITweener& t) { return t.cycle.delay; },
                [](CANV_UITweener& t, float v) { t.cycle.delay = v; })
      .Property("steeperCurves", [](const CANV_UITweener& t) { return t.cycle.steeperCurves; },
                [](CANV_UITweener& t, bool v) { t.cycle.steeperCurves = v; })
      .Field("ignoreTimeScale", &CANV_UITweener::ignoreTimeScale)
      .Field("tweenGroup", &CANV_UITweener::tweenGroup)
      .Field("callWhenFinished", &CANV_UITweener::callWhenFinished)
      .Property("eventReceiver", [](const CANV_UITweener& t) { return t.eventReceiver.lock(); },
                [](CANV_UITweener& t, const std::shared_ptr<platform::GameObject>& o) { t.eventReceiver = o; })
      .Property("tweenFactor", &CANV_UITweener::tweenFactor)
      .Method("Play", &CANV_UITweener::Play)
      .Method("Reset", &CANV_UITweener::Reset)
      .Method("Toggle", &CANV_UITweener::Toggle)
      .Register(registry);
  const std::string base(CANV_UITweener::kClassName);
  // Begin is how the device tools below this layer slide panels.
  platform::ComponentClass<CANV_TweenFunc>()
      .Base(base)
      .Static("Begin",
              [](platform::GameObject* go, float duration, const CANV_TweenFunc::UpdateFunc& onUpdate) {
                return go != nullptr ? CANV_TweenFunc::Begin(*go, duration, onUpdate) : nullptr;
              })
      .Register(registry);
  platform::ComponentClass<CANV_TweenPosition>()
      .Base(base)
      .Field("from", &CANV_TweenPosition::from)
      .Field("to", &CANV_TweenPosition::to)
      .Register(registry);
  platform::ComponentClass<CANV_TweenRotation>()
      .Base(base)
      .Field("from", &CANV_TweenRotation::from)
      .Field("to", &CANV_TweenRotation::to)
      .Register(registry);
  platform::ComponentClass<CANV_TweenScale>()
      .Base(base)
      .Field("from", &CANV_TweenScale::from)
      .Field("to", &CANV_TweenScale::to)
      .Field("updateTable", &CANV_TweenScale::updateTable)
      .Register(registry);
  platform::ComponentClass<CANV_TweenAlpha>()
      .Base(base)
      .Field("from", &CANV_TweenAlpha::from)
      .Field("to", &CANV_TweenAlpha::to)
      .Register(registry);
}

}  // namespace Lbind
