#include "core/CoreClasses.h"
#include "core/Loom.h"
#include "platform/engine/ComponentClass.h"
#include "platform/runtime/DelegateConvert.h"

namespace Lbind {

namespace {

using platform::Value;
using Job = platform::Delegate<void()>;
using MainThreadAction = platform::Delegate<void(Value)>;

Loom::Action ToAction(MainThreadAction action) {
  return [action = std::move(action)](const Value& param) {
    if (action) action(param);
  };
}

}  // namespace

// A script function given to RunAsync would run on a worker, where the
// binding refuses to enter the interpreter (it logs and skips the call);
// work for the scripts comes back through QueueOnMainThread.
void DeclareLoom(platform::ClassRegistry& registry) {
  platform::ComponentClass<Loom>()
      .StaticField("maxThreads", &Loom::maxThreads)
      .StaticProperty("numThreads", [] { return Loom::numThreads.load(); })
      .StaticProperty("initialized", [] { return Loom::initialized.load(); })
      .StaticProperty("Current", &Loom::Current)
      .Static("Initialize", &Loom::Initialize)
      .Static("RunAsync",
              [](const Job& job) {
                Loom::RunAsync([job] {
                  if (job) job();
                });
              })
      .Static("QueueOnMainThread", [](const MainThreadAction& action,
                                      const Value& param) { Loom::QueueOnMainThread(ToAction(action), param); })
      .Static("QueueOnMainThread", [](const MainThreadAction& action, const Value& param,
                                      float time) { Loom::QueueOnMainThread(ToAction(action), param, time); })
      .Static("Stop", &Loom::Stop)
      .Register(registry);
}

}  // namespace Lbind
