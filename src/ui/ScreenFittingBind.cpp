#include <memory>

#include "platform/engine/ComponentClass.h"
#include "platform/engine/EngineClasses.h"
#include "ui/CANV_RootHelper.h"
#include "ui/CameraHelperCanv.h"
#include "ui/ScreenFitters.h"
#include "ui/ScreenTools.h"
#include "ui/UIRootHelpers.h"
#include "ui/UiClasses.h"

namespace Lbind {

void DeclareScreenFitting(platform::ClassRegistry& registry) {
  const std::string behaviour(platform::kBehaviourClassName);
  platform::ClassBuilder<ScreenTools>()
      .StaticField("_baseWidth", &ScreenTools::_baseWidth)
      .StaticField("_baseHeight", &ScreenTools::_baseHeight)
      .Static("setBaseWidth", &ScreenTools::setBaseWidth)
      .Static("seBaseHeight", &ScreenTools::seBaseHeight)
      .Static("getLocalX", &ScreenTools::getLocalX)
      .Static("getLocalY", &ScreenTools::getLocalY)
      .Register(registry);
  platform::ComponentClass<CANV_RootHelper>()
      .Base(behaviour)
      .StaticProperty("intance", [] { return CANV_RootHelper::intance.lock(); })
      .Field("mRootHight", &CANV_RootHelper::mRootHight)
      .Field("mRootWidth", &CANV_RootHelper::mRootWidth)
      .Static("CurrentHightAndWidth", &CANV_RootHelper::CurrentHightAndWidth)
      .Static("HightRate", &CANV_RootHelper::HightRate)
      .Register(registry);
  using Type = CameraHelperCanv::AdaptationType;
  platform::ClassBuilder<Type>("CameraHelperCanv.AdaptationType")
      .Enum("Panel", Type::Panel)
      .Enum("Camera", Type::Camera)
      .Enum("PanelRect", Type::PanelRect)
      .Enum("gameCamera", Type::gameCamera)
      .Register(registry);
  platform::ComponentClass<CameraHelperCanv>()
      .Base(behaviour)
      .Field("_currentType", &CameraHelperCanv::_currentType)
      .Register(registry);
  platform::ComponentClass<BJUIRootHelper>().Base(behaviour).Field("runOnceCount", &BJUIRootHelper::runOnceCount).Register(registry);
  platform::ComponentClass<UIRootHelper1>().Base(behaviour).Field("runOnceCount", &UIRootHelper1::runOnceCount).Register(registry);
  platform::ComponentClass<ScreenAdaptor>()
      .Base(behaviour)
      .Field("manualWidth", &ScreenAdaptor::manualWidth)
      .Property("style", [](const ScreenAdaptor& a) { return static_cast<int>(a.style); },
                [](ScreenAdaptor& a, int v) { a.style = static_cast<ScreenAdaptor::ImageStyle>(v); })
      .Register(registry);
  platform::ComponentClass<ScreenFitForScaler>().Base(behaviour).Register(registry);
  platform::ComponentClass<BJGameUIPanelAdjust>().Base(behaviour).Register(registry);
  platform::ComponentClass<PixelReflectFontScript>().Base(behaviour).Register(registry);
}

}  // namespace Lbind
