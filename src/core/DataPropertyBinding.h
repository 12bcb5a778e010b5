#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/BindingRelationship.h"
#include "core/DependencyObject.h"
#include "core/IBindingMethod.h"

namespace zu::framework::data::binding {

// Binds an observable record onto any object: copies the mapped properties at
// once and, for the live modes, again whenever the record announces a change
// of a mapped property. Make it with Create(): the one change callback it
// registers on records refers back to it weakly, so a record that outlives
// it never calls into a freed binding.
class DataPropertyBinding : public IBindingMethod, public std::enable_shared_from_this<DataPropertyBinding> {
 public:
  static std::shared_ptr<DataPropertyBinding> Create();

  // False unless the source is a record and the target and map are present;
  // a one-time binding, or a second binding of a pair already kept, copies
  // but is not kept and also answers false.
  bool bind(const std::shared_ptr<platform::HostObject>& source, const std::shared_ptr<platform::HostObject>& target,
            const std::optional<platform::ValueDict>& map, BindingMode mode, const platform::ValueList& args) override;
  void unbind(const std::shared_ptr<platform::HostObject>& source,
              const std::shared_ptr<platform::HostObject>& target) override;
  void unbindFromSource(const std::shared_ptr<platform::HostObject>& source) override;
  void unbindFromTarget(const std::shared_ptr<platform::HostObject>& target) override;
  void clear() override;

  // Keeps the relationship and starts listening, unless it is one-time or its
  // pair is already kept.
  bool add(const std::shared_ptr<BindingRelationship>& relationship);
  // A kept relationship with the same source and the same target object.
  bool contain(const BindingRelationship& relationship) const;
  // Stops listening on the source (and on a record target) once no kept
  // relationship needs it any more. Either may be null.
  void remove(const std::shared_ptr<platform::HostObject>& source,
              const std::shared_ptr<platform::HostObject>& target);

  // Copies the changed property along every kept relationship of that record
  // that maps it; the value is read again from the record. A property already
  // being copied along a relationship is not copied along it again from
  // inside that copy, so records bound in a ring (or onto themselves) end
  // after one round instead of recursing without end.
  void onobjectPropertyChange(const std::shared_ptr<DependencyPropertyChangeEvent>& e);

  const EventCallback& callback() const { return callback_; }

  std::vector<std::shared_ptr<BindingRelationship>> list;

 private:
  DataPropertyBinding() = default;
  bool Kept(const std::shared_ptr<BindingRelationship>& relationship) const;
  bool Copying(const BindingRelationship& relationship, const std::string& property) const;

  EventCallback callback_;
  // The (relationship, property) copies running now, innermost last.
  std::vector<std::pair<const BindingRelationship*, std::string>> copying_;
};

}  // namespace zu::framework::data::binding
