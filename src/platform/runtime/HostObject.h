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

// Gives a class its full name as the scripts and templates see it
// ("Vorno.Game.Player"): the one place the name is written. The class
// registry's builder, the engine's component table and ClassName() read it.
// PLATFORM_CLASS is for host objects; PLATFORM_CLASS_NAME for classes the
// scripts only see through static members.
#define PLATFORM_CLASS_NAME(FullName)                   \
 public:                                                \
  static constexpr std::string_view kClassName = FullName; \
                                                        \
 private:

#define PLATFORM_CLASS(FullName)                                      \
 public:                                                              \
  static constexpr std::string_view kClassName = FullName;            \
  std::string_view ClassName() const override { return kClassName; } \
                                                                      \
 private:
