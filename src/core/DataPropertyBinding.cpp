#include "core/DataPropertyBinding.h"

#include <algorithm>
#include <string>

#include "core/Binding.h"
#include "core/DependencyPropertyChangeEvent.h"
#include "core/ObjectUtils.h"

namespace zu::framework::data::binding {

namespace {

using platform::HostObject;
using utils::ObjectUtils;

bool Same(const std::shared_ptr<DependencyObject>& record, const HostObject* object) {
  return object != nullptr && static_cast<const HostObject*>(record.get()) == object;
}

}  // namespace

std::shared_ptr<DataPropertyBinding> DataPropertyBinding::Create() {
  std::shared_ptr<DataPropertyBinding> self(new DataPropertyBinding());
  // One callback object for every registration, so unregistering finds it;
  // it holds the binding weakly, as records keep it for as long as they live.
  std::weak_ptr<DataPropertyBinding> weak = self;
  self->callback_ = EventCallback(platform::DelegateKey::Of(self.get(), &DataPropertyBinding::onobjectPropertyChange),
                                  [weak](const std::shared_ptr<DependencyPropertyChangeEvent>& e) {
                                    if (auto binding = weak.lock()) binding->onobjectPropertyChange(e);
                                  });
  return self;
}

bool DataPropertyBinding::bind(const std::shared_ptr<HostObject>& source, const std::shared_ptr<HostObject>& target,
                               const std::optional<platform::ValueDict>& map, BindingMode mode,
                               const platform::ValueList& args) {
  auto record = std::dynamic_pointer_cast<DependencyObject>(source);
  if (!record || !target) return false;
  auto relationship = std::make_shared<BindingRelationship>();
  relationship->args = args;
  relationship->map = map ? *map : ObjectUtils::getMapList(platform::Value(record));
  relationship->mode = mode;
  relationship->source = record;
  relationship->target = target;
  const bool kept = add(relationship);
  // Copied now in every case: a one-time binding and a repeated binding of a
  // kept pair copy with their own map, though neither is kept.
  ObjectUtils::copyValues(platform::Value(record), target, relationship->map, false);
  return kept;
}

bool DataPropertyBinding::add(const std::shared_ptr<BindingRelationship>& relationship) {
  if (relationship->mode == BindingMode::ONE_TIME || contain(*relationship)) return false;
  relationship->source->addEventListener(DependencyPropertyChangeEvent::CHANGE, callback_);
  if (relationship->mode == BindingMode::TWO_WAY) {
    if (auto record = std::dynamic_pointer_cast<DependencyObject>(relationship->target)) {
      record->addEventListener(DependencyPropertyChangeEvent::CHANGE, callback_);
    }
  }
  list.push_back(relationship);
  return true;
}

bool DataPropertyBinding::contain(const BindingRelationship& relationship) const {
  return std::any_of(list.begin(), list.end(), [&relationship](const auto& kept) {
    return kept->source == relationship.source && kept->target == relationship.target;
  });
}

bool DataPropertyBinding::Copying(const BindingRelationship& relationship, const std::string& property) const {
  return std::any_of(copying_.begin(), copying_.end(), [&](const auto& running) {
    return running.first == &relationship && running.second == property;
  });
}

bool DataPropertyBinding::Kept(const std::shared_ptr<BindingRelationship>& relationship) const {
  return std::find(list.begin(), list.end(), relationship) != list.end();
}

void DataPropertyBinding::onobjectPropertyChange(const std::shared_ptr<DependencyPropertyChangeEvent>& e) {
  if (!e) return;
  // Copying runs setters that may bind or unbind: walk a snapshot, and skip
  // what was unbound meanwhile.
  const auto snapshot = list;
  for (const auto& relationship : snapshot) {
    if (!Kept(relationship) || relationship->source != e->currentTarget) continue;
    const platform::Value* targetMember = relationship->map.Find(e->propertyName());
    if (targetMember == nullptr) continue;
    if (relationship->source && relationship->target && relationship->target->IsAlive()) {
      if (Copying(*relationship, e->propertyName())) continue;
      std::optional<std::string> member;
      if (targetMember->IsText()) member = targetMember->AsText();
      copying_.emplace_back(relationship.get(), e->propertyName());
      struct Done {
        std::vector<std::pair<const BindingRelationship*, std::string>>& copying;
        ~Done() { copying.pop_back(); }
      } done{copying_};
      ObjectUtils::copyValue(platform::Value(relationship->source), relationship->target, e->propertyName(), member,
                             false);
    } else {
      Binding::unbind(relationship->source, relationship->target);
    }
  }
}

void DataPropertyBinding::unbind(const std::shared_ptr<HostObject>& source, const std::shared_ptr<HostObject>& target) {
  std::erase_if(list, [&](const auto& kept) { return Same(kept->source, source.get()) && kept->target == target; });
  remove(source, target);
}

void DataPropertyBinding::unbindFromSource(const std::shared_ptr<HostObject>& source) {
  std::erase_if(list, [&](const auto& kept) { return Same(kept->source, source.get()); });
  remove(source, nullptr);
}

void DataPropertyBinding::unbindFromTarget(const std::shared_ptr<HostObject>& target) {
  std::erase_if(list, [&](const auto& kept) { return target && kept->target == target; });
  remove(nullptr, target);
}

void DataPropertyBinding::remove(const std::shared_ptr<HostObject>& source, const std::shared_ptr<HostObject>& target) {
  // A record keeps the one callback while any kept relationship listens on
  // it, as a source or as a two-way target: a record may be the target of
  // one binding and the source of another.
  auto listened = [this](const HostObject* record) {
    return std::any_of(list.begin(), list.end(), [record](const auto& kept) {
      return Same(kept->source, record) || (kept->mode == BindingMode::TWO_WAY && kept->target.get() == record);
    });
  };
  for (const auto& object : {source, target}) {
    auto record = std::dynamic_pointer_cast<DependencyObject>(object);
    if (record && !listened(record.get())) {
      record->removeEventListener(DependencyPropertyChangeEvent::CHANGE, callback_);
    }
  }
}

void DataPropertyBinding::clear() {
  std::vector<std::shared_ptr<DependencyObject>> records;
  auto note = [&records](const std::shared_ptr<DependencyObject>& record) {
    if (record && std::find(records.begin(), records.end(), record) == records.end()) records.push_back(record);
  };
  for (const auto& kept : list) {
    note(kept->source);
    if (kept->mode == BindingMode::TWO_WAY) note(std::dynamic_pointer_cast<DependencyObject>(kept->target));
  }
  for (const auto& record : records) record->removeEventListener(DependencyPropertyChangeEvent::CHANGE, callback_);
  list.clear();
}

}  // namespace zu::framework::data::binding
