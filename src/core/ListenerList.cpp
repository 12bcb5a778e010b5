#include "core/ListenerList.h"

#include <cstring>

void ListenerIndex::Clear() {
  latest_.clear();
  previous_.clear();
  active_ = false;
}

void ListenerIndex::Reserve(std::size_t positions) {
  latest_.reserve(positions);
  previous_.reserve(positions);
  active_ = true;
}

void ListenerIndex::Add(const platform::DelegateKey& key, std::uint32_t position) {
  active_ = true;
  if (previous_.size() <= position) previous_.resize(position + 1, kNone);
  auto [it, added] = latest_.try_emplace(key, position);
  if (added) {
    previous_[position] = kNone;
  } else {
    previous_[position] = it->second;
    it->second = position;
  }
}

std::uint32_t ListenerIndex::TakeLast(const platform::DelegateKey& key) {
  auto it = latest_.find(key);
  if (it == latest_.end()) return kNone;
  const std::uint32_t position = it->second;
  const std::uint32_t before = previous_[position];
  if (before == kNone) {
    latest_.erase(it);
  } else {
    it->second = before;
  }
  return position;
}

std::size_t ListenerIndex::KeyHash::operator()(const platform::DelegateKey& key) const noexcept {
  std::uint64_t words[2];
  std::memcpy(words, key.function.data(), sizeof(words));
  std::uint64_t h = reinterpret_cast<std::uintptr_t>(key.receiver) * 0x9E3779B97F4A7C15ull;
  h = (h ^ words[0]) * 0xC2B2AE3D27D4EB4Full;
  h = (h ^ words[1]) * 0x165667B19E3779F9ull;
  return static_cast<std::size_t>(h ^ (h >> 31));
}
