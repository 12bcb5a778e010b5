#include "model/OnlineUserMap.h"

#include <stdexcept>
#include <string>

OnlineUserMap::Record OnlineUserMap::get_Item(std::int32_t uid) const {
  const auto it = users.find(uid);
  return it == users.end() ? nullptr : it->second;
}

void OnlineUserMap::Add(std::int32_t uid, Record info) {
  if (!users.emplace(uid, std::move(info)).second) {
    throw std::invalid_argument("OnlineUserMap.Add: the user " + std::to_string(uid) + " is already online");
  }
}

platform::ValueList OnlineUserMap::Keys() const {
  platform::ValueList keys;
  keys.reserve(users.size());
  for (const auto& entry : users) keys.emplace_back(entry.first);
  return keys;
}

platform::ValueList OnlineUserMap::Values() const {
  platform::ValueList values;
  values.reserve(users.size());
  for (const auto& entry : users) values.emplace_back(entry.second);
  return values;
}
