#include "platform/canvas/ExecuteEvents.h"

#include <string>

#include "platform/engine/Log.h"

namespace platform {

bool ExecuteEvents::Receives(const Component& component) {
  if (!component.IsAlive()) return false;
  const GameObject* owner = component.gameObject();
  if (owner == nullptr || !owner->activeInHierarchy()) return false;
  const auto* behaviour = dynamic_cast<const Behaviour*>(&component);
  return behaviour == nullptr || behaviour->isActiveAndEnabled();
}

void ExecuteEvents::Report(const GameObject& object, std::string_view event, const char* what) {
  std::string line = "Exception in the " + std::string(event) + " handler of '" + object.name() + "'";
  if (what != nullptr) line += std::string(": ") + what;
  Log::Error(line);
}

}  // namespace platform
