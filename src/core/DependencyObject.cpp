#include "core/DependencyObject.h"

#include "platform/runtime/HeldTable.h"
#include "platform/runtime/ValueJson.h"

namespace zu::framework::data {

std::string DependencyObject::ToString() const {
  return std::string(ClassName()) + ":" + platform::ToJson(platform::Value(prop));
}

platform::Value DependencyObject::GET(std::string_view key, const platform::Value& v) const {
  const platform::Value* stored = prop.Find(key);
  return stored ? *stored : v;
}

bool DependencyObject::SET(std::string_view key, platform::Value v) {
  platform::Value old;
  if (platform::Value* stored = prop.Find(key)) {
    old = std::move(*stored);
    *stored = v;
  } else {
    prop.Set(key, v);
  }
  if (v.SameObject(old)) return false;

  auto event = std::make_shared<DependencyPropertyChangeEvent>(std::string(key), std::move(old), std::move(v));
  event->currentTarget = weak_from_this().lock();
  // A listener may register or unregister others; this change goes to the
  // listeners registered when it happened.
  std::vector<EventCallback> snapshot;
  snapshot.reserve(listeners.size());
  for (const auto& registration : listeners) snapshot.push_back(registration.second);
  for (const EventCallback& callback : snapshot) callback(event);
  return true;
}

void DependencyObject::addEventListener(std::string_view EventName, const EventCallback& callback) {
  if (!callback) return;
  for (const auto& registration : listeners) {
    if (registration.second == callback) return;
  }
  std::string key = std::string(EventName) + std::to_string(step);
  ++step;
  // Handles can collide ("a1" + 1 and "a" + 11); the later registration takes
  // the handle over, as a map assignment would.
  for (auto& registration : listeners) {
    if (registration.first == key) {
      registration.second = callback;
      return;
    }
  }
  listeners.emplace_back(std::move(key), callback);
}

void DependencyObject::removeEventListener(std::string_view /*EventName*/, const EventCallback& callback) {
  for (auto it = listeners.begin(); it != listeners.end(); ++it) {
    if (it->second.SameObject(callback)) {
      listeners.erase(it);
      return;
    }
  }
}

void DependencyObject::fromObject(const platform::Value& o) {
  const platform::ValueDict* source = nullptr;
  // A script table reads as its copy.
  const platform::Value from = platform::HostForm(o);
  std::shared_ptr<platform::ValueDict> dict;
  std::shared_ptr<DependencyObject> record;
  if ((dict = from.AsDict())) {
    source = dict.get();
  } else if ((record = from.AsObject<DependencyObject>())) {
    source = &record->prop;
  }
  if (!source || source == &prop) return;
  // Keys first: listeners run inside SET and may add properties.
  std::vector<std::string> keys;
  keys.reserve(prop.Size());
  for (const auto& entry : prop) keys.push_back(entry.first.text());
  for (const std::string& key : keys) {
    if (const platform::Value* value = source->Find(key)) SET(key, *value);
  }
}

}  // namespace zu::framework::data
