#pragma once

#include <string>
#include <string_view>

namespace platform {

// Anything the host hands out by reference (engine objects, records, sockets,
// callables). A holder may keep one after it is destroyed: the memory stays
// valid, but IsAlive() turns false and handles then read as none.
class HostObject {
 public:
  HostObject() = default;
  HostObject(const HostObject&) = default;
  HostObject& operator=(const HostObject&) = default;
  virtual ~HostObject() = default;

  virtual bool IsAlive() const { return true; }
  // Full class name as the scripts and templates see it ("zu.framework.data.DependencyObject").
  virtual std::string_view ClassName() const = 0;
  virtual std::string ToString() const { return std::string(ClassName()); }
};

}  // namespace platform
