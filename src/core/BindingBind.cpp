#include <memory>
#include <optional>

#include "core/Binding.h"
#include "core/CoreClasses.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/HeldTable.h"

namespace Lbind {

void DeclareBinding(platform::ClassRegistry& registry) {
  using platform::HostObject;
  using platform::Value;
  using platform::ValueDict;
  using zu::framework::data::binding::Binding;
  using zu::framework::data::binding::BindingMode;
  // The extra arguments come as a table, or not at all.
  auto bind = [](const Value& source, const Value& target, const std::optional<ValueDict>& map, BindingMode mode,
                 const Value& args) {
    auto list = platform::HostList(args);
    return Binding::bind(source.AsObject<HostObject>(), target.AsObject<HostObject>(), map, mode,
                         list ? *list : platform::ValueList{});
  };
  platform::ClassBuilder<BindingMode>("zu.framework.data.binding.BindingMode")
      .Enum("ONE_TIME", BindingMode::ONE_TIME)
      .Enum("ONE_WAY", BindingMode::ONE_WAY)
      .Enum("TWO_WAY", BindingMode::TWO_WAY)
      .Register(registry);
  platform::ClassBuilder<Binding>()
      .Static("init", &Binding::init)
      .Static("bind", bind)
      .Static("bind", [bind](const Value& source, const Value& target, const std::optional<ValueDict>& map,
                             BindingMode mode) { return bind(source, target, map, mode, Value()); })
      .Static("unbind", [](const Value& source, const Value& target) {
        Binding::unbind(source.AsObject<HostObject>(), target.AsObject<HostObject>());
      })
      .Static("unbindFromSource", [](const Value& source) { Binding::unbindFromSource(source.AsObject<HostObject>()); })
      .Static("unbindFromTarget", [](const Value& target) { Binding::unbindFromTarget(target.AsObject<HostObject>()); })
      .Static("clear", &Binding::clear)
      .Register(registry);
}

}  // namespace Lbind
