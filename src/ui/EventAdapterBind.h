#pragma once

// What the canvas event adapters share in their declarations and Get: the
// get-or-add of an adapter, delegate fields a script sets (replacing the
// chain) but does not read, and event data handed in by a script.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/canvas/PointerEventData.h"
#include "platform/engine/GameObject.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/DelegateConvert.h"
#include "platform/runtime/Value.h"

namespace ui {

// The object's first adapter of type T, added when it has none. Throws
// std::invalid_argument for a missing or destroyed object.
template <class T>
std::shared_ptr<T> GetOrAdd(platform::GameObject* go, std::string_view operation) {
  if (go == nullptr || !go->IsAlive()) throw std::invalid_argument(std::string(operation) + ": the object is missing");
  if (auto adapter = go->GetComponent<T>()) return adapter;
  return go->AddComponent<T>();
}

// A delegate field the scripts assign: the assignment replaces the whole
// chain (nil empties it); reading it gives nil, since the scripts only set it.
template <class T, class List>
void SetOnly(platform::ClassBuilder<T>& builder, std::string_view name, List T::*field) {
  builder.Property(
      name, [](const T&) { return platform::Value(); },
      [field](T& self, typename List::Target target) {
        (self.*field).Clear();
        if (target) (self.*field).Add(std::move(target));
      });
}

inline std::shared_ptr<platform::PointerEventData> PointerData(const platform::Value& data) {
  return data.AsObject<platform::PointerEventData>();
}
inline std::shared_ptr<platform::BaseEventData> BaseData(const platform::Value& data) {
  return data.AsObject<platform::BaseEventData>();
}

// An event operation called by a script: with the event data it gave, or a
// fresh one when it gave none.
template <class T, class Data = platform::PointerEventData>
void PointerOp(T& self, void (T::*op)(Data&), const platform::Value& data) {
  std::shared_ptr<Data> given = data.AsObject<Data>();
  if (!given) given = std::make_shared<Data>();
  (self.*op)(*given);
}

}  // namespace ui
