#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A name that code reaches through the class registry at run time instead of
// by include: a class of a layer above its own, or one member of such a class.
// The code that looks it up declares it with ClassRegistry::Expect when its
// layer registers, and uses the same constant for the lookup, so a name that
// no layer registers is found at start-up, not when the call is first made.
struct RegistryName {
  enum class Kind : std::uint8_t {
    Class,                   // the class itself
    StaticMethod,
    StaticProperty,          // readable static field or property
    WritableStaticProperty,  // one the caller also writes
    Method,                  // an instance operation
  };
  std::string_view className;
  std::string_view member;  // empty for Kind::Class
  Kind kind = Kind::Class;

  // "LangPack.defaultLang"
  std::string Text() const { return member.empty() ? std::string(className) : std::string(className) + "." + std::string(member); }
};

}  // namespace platform
