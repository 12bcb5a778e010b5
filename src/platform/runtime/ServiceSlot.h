#pragma once

#include <memory>
#include <utility>

namespace platform {

// The one process-wide instance of a replaceable service (the host, the push
// service, the saved settings): whatever was installed, else a default made
// on first use. Tests install doubles; Set(nullptr) goes back to the default.
// Main thread only.
template <class Service>
class ServiceSlot {
 public:
  using Factory = std::shared_ptr<Service> (*)();

  explicit constexpr ServiceSlot(Factory makeDefault) : makeDefault_(makeDefault) {}

  Service& Get() {
    if (!current_) current_ = makeDefault_();
    return *current_;
  }
  void Set(std::shared_ptr<Service> service) { current_ = std::move(service); }

 private:
  Factory makeDefault_;
  std::shared_ptr<Service> current_;
};

}  // namespace platform
