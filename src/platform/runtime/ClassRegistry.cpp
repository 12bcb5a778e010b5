/*
 * Stores class descriptions by full name and answers lookups of classes, methods, properties and
 * message handlers, walking base classes by name. Entries arrive either as declarations through
 * Register or as bare placeholders through NoteComponent, which a later declaration fills in. One
 * vector owns the entries, while the ordered list and the name map hold plain pointers to them, so
 * all three must change together. Names that other code relies on are collected by Expect and
 * checked by Unresolved, which is meaningful only after registration is done. Nothing here takes a
 * lock.
 */
#include "platform/runtime/ClassRegistry.h"

#include <memory>
#include <string>

namespace platform {

namespace {

// Counts the starting class too, so at most 31 bases are followed.
constexpr int kMaxChain = 32;

// The front() in the return type is never evaluated, so an empty list is fine and gives null. The
// static flag must match as well as the name.
template <class List>
auto FindNamed(const List& list, std::string_view name, bool isStatic) -> decltype(&list.front()) {
  for (const auto& member : list) {
    if (member.name == name && member.isStatic == isStatic) return &member;
  }
  return nullptr;
}

std::string Qualified(const ClassInfo& info, const std::string& member) { return info.fullName + "." + member; }

}  // namespace

// ---- ClassInfo ------------------------------------------------------------------

const MethodInfo* ClassInfo::FindMethod(std::string_view name, bool isStatic) const {
  return FindNamed(methods, name, isStatic);
}
const PropertyInfo* ClassInfo::FindProperty(std::string_view name, bool isStatic) const {
  return FindNamed(properties, name, isStatic);
}
const MethodInfo* ClassInfo::FindMessageHandler(std::string_view name) const {
  return FindNamed(messageHandlers, name, false);
}
std::string_view ClassInfo::ShortName() const {
  // For "Vorno.Game.Player" the last dot is at index 10, so this gives "Player" and Namespace
  // gives "Vorno.Game". Both return views into fullName, which last only while that string is
  // unchanged.
  const auto dot = fullName.rfind('.');
  return dot == std::string::npos ? std::string_view(fullName) : std::string_view(fullName).substr(dot + 1);
}
std::string_view ClassInfo::Namespace() const {
  const auto dot = fullName.rfind('.');
  return dot == std::string::npos ? std::string_view() : std::string_view(fullName).substr(0, dot);
}

// ---- ClassRegistry --------------------------------------------------------------

ClassRegistry& ClassRegistry::Global() {
  static ClassRegistry registry;
  return registry;
}

bool ClassRegistry::Register(ClassInfo info) {
  if (info.fullName.empty()) return false;
  // Must run before info is moved into storage below.
  for (auto* list : {&info.methods, &info.messageHandlers}) {
    for (MethodInfo& m : *list) m.qualifiedName = Qualified(info, m.name);
  }
  for (PropertyInfo& p : info.properties) p.qualifiedName = Qualified(info, p.name);
  info.implicit = false;

  auto known = byName_.find(info.fullName);
  if (known == byName_.end()) {
    // Each entry has its own heap allocation, so the pointers in order_ and byName_ survive growth
    // of classes_.
    auto& stored = classes_.emplace_back(std::make_unique<ClassInfo>(std::move(info)));
    order_.push_back(stored.get());
    // The key is read from the stored entry because info has been moved from.
    byName_.emplace(stored->fullName, stored.get());
    return true;
  }
  ClassInfo* existing = known->second;
  if (!existing->implicit) return false;
  // Replaced in place, so lookups already holding the entry stay valid; it
  // moves to the end so the registry's order is the order of declaration.
  if (!info.component) info.component = existing->component;
  *existing = std::move(info);
  // Erasing first keeps the class listed once. The name map needs no update, since the entry's
  // address and name are the same.
  std::erase(order_, existing);
  order_.push_back(existing);
  return true;
}

void ClassRegistry::NoteComponent(std::string_view fullName, const ComponentType& type) {
  auto known = byName_.find(fullName);
  if (known != byName_.end()) {
    // The first type noted stays. Only its address is kept, so the type must outlive its use
    // through the registry.
    if (!known->second->component) known->second->component = &type;
    return;
  }
  ClassInfo info;
  info.fullName = std::string(fullName);
  info.component = &type;
  // This mark is what lets a later Register replace the entry instead of being refused.
  info.implicit = true;
  auto& stored = classes_.emplace_back(std::make_unique<ClassInfo>(std::move(info)));
  order_.push_back(stored.get());
  byName_.emplace(stored->fullName, stored.get());
}

const ClassInfo* ClassRegistry::Find(std::string_view fullName) const {
  auto it = byName_.find(fullName);
  return it == byName_.end() ? nullptr : it->second;
}

const ClassInfo* ClassRegistry::BaseOf(const ClassInfo& info) const {
  // Null means either no base or a base that is not registered; Unresolved tells the two apart.
  // Resolving by name on each call lets a base register after its derived class.
  return info.baseName.empty() ? nullptr : Find(info.baseName);
}

std::vector<const ClassInfo*> ClassRegistry::Chain(const ClassInfo& info) const {
  std::vector<const ClassInfo*> chain;
  for (const ClassInfo* c = &info; c && static_cast<int>(chain.size()) < kMaxChain; c = BaseOf(*c)) {
    // If A names B as base and B names A, the walk stops on meeting A again and returns A, B.
    for (const ClassInfo* seen : chain) {
      if (seen == c) return chain;
    }
    chain.push_back(c);
  }
  return chain;
}

const MethodInfo* ClassRegistry::FindMethod(const ClassInfo& info, std::string_view name, bool isStatic) const {
  for (const ClassInfo* c : Chain(info)) {
    // The nearest class with the name wins outright: its overloads are not merged with those of a
    // base.
    if (const MethodInfo* m = c->FindMethod(name, isStatic)) return m;
  }
  return nullptr;
}

const PropertyInfo* ClassRegistry::FindProperty(const ClassInfo& info, std::string_view name, bool isStatic) const {
  for (const ClassInfo* c : Chain(info)) {
    if (const PropertyInfo* p = c->FindProperty(name, isStatic)) return p;
  }
  return nullptr;
}

const MethodInfo* ClassRegistry::FindMessageHandler(std::string_view className, std::string_view method) const {
  const ClassInfo* info = Find(className);
  if (!info) return nullptr;
  for (const ClassInfo* c : Chain(*info)) {
    if (const MethodInfo* m = c->FindMessageHandler(method)) return m;
  }
  return nullptr;
}

bool ClassRegistry::Holds(const RegistryName& name) const {
  const ClassInfo* info = Find(name.className);
  if (info == nullptr) return false;
  switch (name.kind) {
    case RegistryName::Kind::Class:
      return true;
    case RegistryName::Kind::StaticMethod:
      return FindMethod(*info, name.member, true) != nullptr;
    case RegistryName::Kind::Method:
      return FindMethod(*info, name.member, false) != nullptr;
    case RegistryName::Kind::StaticProperty: {
      const PropertyInfo* property = FindProperty(*info, name.member, true);
      // A property without a getter counts as not held, even if it can be set.
      return property != nullptr && property->get;
    }
    case RegistryName::Kind::WritableStaticProperty: {
      const PropertyInfo* property = FindProperty(*info, name.member, true);
      return property != nullptr && property->get && !property->readOnly();
    }
  }
  return false;
}

void ClassRegistry::Expect(const RegistryName& name, std::string_view user) {
  for (const Expected& known : expected_) {
    // The user is part of the match, so two users of one missing name each get their own line in
    // Unresolved.
    if (known.className == name.className && known.member == name.member && known.kind == name.kind &&
        known.user == user) {
      return;  // a layer's registration may run again
    }
  }
  expected_.push_back({std::string(name.className), std::string(name.member), name.kind, std::string(user)});
}

std::vector<std::string> ClassRegistry::Unresolved() const {
  std::vector<std::string> unresolved;
  for (const Expected& e : expected_) {
    const RegistryName name{e.className, e.member, e.kind};
    if (!Holds(name)) unresolved.push_back(name.Text() + ", which " + e.user + " looks up");
  }
  for (const ClassInfo* info : order_) {
    // A placeholder from NoteComponent satisfies this check, because Find does not distinguish it
    // from a declared class.
    if (!info->baseName.empty() && Find(info->baseName) == nullptr) {
      unresolved.push_back(info->baseName + ", the declared base of " + info->fullName);
    }
  }
  return unresolved;
}

}  // namespace platform
