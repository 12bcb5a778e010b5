#include "net/ASObject.h"

#include <stdexcept>
#include <utility>

#include "platform/engine/Log.h"

namespace {

constexpr std::size_t kLinearLimit = 8;

}  // namespace

ASObject::ASObject(std::string typeName) : typeName_(std::move(typeName)) {}

ASObject::ASObject(const platform::ValueDict& entries) {
  for (const auto& [key, value] : entries) Set(key.text(), value);
}

const ASObject::Entry* ASObject::Slot(std::string_view key) const {
  if (index_) {
    auto it = index_->find(std::string(key));
    return it == index_->end() ? nullptr : &slots_[it->second];
  }
  for (const Entry& entry : slots_) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

ASObject::Entry* ASObject::Slot(std::string_view key) {
  return const_cast<Entry*>(static_cast<const ASObject*>(this)->Slot(key));
}

ASObject::Entry& ASObject::Place(std::string_view key) {
  if (Entry* found = Slot(key)) return *found;
  if (slots_.empty()) slots_.reserve(4);  // the usual chat object's few members, without regrowing
  Entry& entry = slots_.emplace_back();
  entry.key = std::string(key);
  if (index_) {
    index_->emplace(entry.key, slots_.size() - 1);
  } else if (slots_.size() > kLinearLimit) {
    Reindex();
  }
  return entry;
}

void ASObject::Reindex() {
  index_ = std::make_unique<std::unordered_map<std::string, std::size_t>>();
  index_->reserve(slots_.size() * 2);
  for (std::size_t i = 0; i < slots_.size(); ++i) index_->emplace(slots_[i].key, i);
}

platform::Value ASObject::Get(std::string_view key) const {
  const Entry* entry = Slot(key);
  return entry ? Read(*entry) : platform::Value();
}

void ASObject::Set(std::string_view key, platform::Value value) { Place(key).value = std::move(value); }

void ASObject::Add(std::string_view key, platform::Value value) {
  if (ContainsKey(key)) throw std::invalid_argument("An item with the same key has already been added: " + std::string(key));
  Set(key, std::move(value));
}

bool ASObject::Remove(std::string_view key) {
  for (auto it = slots_.begin(); it != slots_.end(); ++it) {
    if (it->key == key) {
      slots_.erase(it);
      if (index_) Reindex();
      return true;
    }
  }
  return false;
}

void ASObject::Clear() {
  slots_.clear();
  index_.reset();
}

std::vector<std::string> ASObject::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(slots_.size());
  for (const Entry& entry : slots_) keys.push_back(entry.key);
  return keys;
}

void ASObject::SetBackReference(std::string_view key, const platform::Value& target) {
  Set(key, platform::Value::WeakLink(target));
}

std::string ASObject::ToString() const {
  std::string text = typeName_.value_or("");
  text += "{";
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (i > 0) text += ", ";
    text += slots_[i].key;
  }
  text += "}";
  return text;
}

platform::Value ASObject::getValue(std::string_view key) const {
  for (const Entry& entry : slots_) {
    platform::Log::Error(entry.key);
    platform::Log::Error(Read(entry).ToString());
  }
  const Entry* entry = Slot(key);
  if (entry == nullptr) throw std::out_of_range("The given key '" + std::string(key) + "' was not present in the dictionary.");
  return Read(*entry);
}
