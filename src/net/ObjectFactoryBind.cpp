#include <memory>
#include <optional>
#include <string>

#include "net/ExceptionASO.h"
#include "net/NetClasses.h"
#include "net/ObjectFactory.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/UnsetText.h"

namespace Lbind {

namespace {

std::optional<std::string> NameOf(const platform::Value& name) {
  std::optional<std::string> text;
  platform::AssignText(text, name);
  return text;
}

platform::Value TextOrNone(const std::optional<std::string>& text) { return text ? platform::Value(*text) : platform::Value(); }

}  // namespace

void DeclareObjectFactory(platform::ClassRegistry& registry) {
  platform::ClassBuilder<ObjectFactory>()
      .Static("Locate", [](const platform::Value& name) { return TextOrNone(ObjectFactory::Locate(NameOf(name))); })
      .Static("LocateInLac", [](const platform::Value& name) { return TextOrNone(ObjectFactory::LocateInLac(NameOf(name))); })
      .Static("ContainsType", [](const platform::Value& name) { return ObjectFactory::ContainsType(NameOf(name)); })
      .Static("AddTypeToCache", [](const std::string& fullName) {
        return ObjectFactory::AddTypeToCache(platform::ClassRegistry::Global(), fullName);
      })
      .Static("CreateInstance", [](const platform::Value& name) {
        return ObjectFactory::CreateInstance(platform::ClassRegistry::Global(), NameOf(name));
      })
      .Register(registry);
}

void DeclareExceptionASO(platform::ClassRegistry& registry) {
  platform::ClassBuilder<ExceptionASO>()
      .Base(std::string(ASObject::kClassName))
      .Constructor([](const std::string& message) { return std::make_shared<ExceptionASO>(message); })
      .Register(registry);
}

}  // namespace Lbind
