#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One sealed member of AMF3 traits. The codec uses only the name; the lookup
// flags and the member kind are what it always makes (0, and 64 "custom").
struct ClassMember {
  std::string name;
  std::int32_t bindingFlags = 0;
  std::int32_t memberType = 64;
};

// AMF3 traits: a class name, its sealed members in order, and whether the
// object carries dynamic members or writes itself.
class ClassDefinition {
 public:
  ClassDefinition(std::string className, std::vector<ClassMember> members, bool externalizable, bool dynamic)
      : className_(std::move(className)),
        members_(std::move(members)),
        externalizable_(externalizable),
        dynamic_(dynamic) {}

  const std::string& ClassName() const { return className_; }
  const std::vector<ClassMember>& Members() const { return members_; }
  std::size_t MemberCount() const { return members_.size(); }
  bool IsExternalizable() const { return externalizable_; }
  bool IsDynamic() const { return dynamic_; }
  bool IsTypedObject() const { return !className_.empty(); }

 private:
  std::string className_;
  std::vector<ClassMember> members_;
  bool externalizable_;
  bool dynamic_;
};
