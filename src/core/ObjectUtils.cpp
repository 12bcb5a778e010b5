#include "core/ObjectUtils.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/Binding.h"
#include "core/DependencyObject.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/HeldTable.h"
#include "platform/runtime/OverloadRule.h"
#include "platform/runtime/ValueJson.h"

namespace zu::framework::utils {

namespace {

using platform::ClassInfo;
using platform::ClassRegistry;
using platform::HostObject;
using platform::ParamKind;
using platform::PropertyInfo;
using platform::Value;
using platform::ValueDict;

const ClassInfo& ClassOf(const HostObject& object) {
  const ClassInfo* info = ClassRegistry::Global().Find(object.ClassName());
  if (info == nullptr) throw std::runtime_error("the class " + std::string(object.ClassName()) + " is not known");
  return *info;
}

// An instance member of the class or its bases: the first kind asked for
// anywhere along the chain, else the other kind.
const PropertyInfo* FindMember(const ClassInfo& info, std::string_view name, PropertyInfo::Kind first) {
  const auto chain = ClassRegistry::Global().Chain(info);
  const PropertyInfo::Kind second =
      first == PropertyInfo::Kind::Field ? PropertyInfo::Kind::Property : PropertyInfo::Kind::Field;
  for (PropertyInfo::Kind kind : {first, second}) {
    for (const ClassInfo* c : chain) {
      for (const PropertyInfo& p : c->properties) {
        if (!p.isStatic && p.kind == kind && p.name == name) return &p;
      }
    }
  }
  return nullptr;
}

std::runtime_error NoMember(const HostObject& object, std::string_view name) {
  return std::runtime_error("no member '" + std::string(name) + "' on " + std::string(object.ClassName()));
}

Value Read(const std::shared_ptr<HostObject>& source, std::string_view name) {
  const PropertyInfo* member = FindMember(ClassOf(*source), name, PropertyInfo::Kind::Property);
  if (member == nullptr || !member->get) throw NoMember(*source, name);
  return member->get(Value(source));
}

const PropertyInfo& WritableMember(const std::shared_ptr<HostObject>& target, std::string_view name) {
  const PropertyInfo* member = FindMember(ClassOf(*target), name, PropertyInfo::Kind::Field);
  if (member == nullptr) throw NoMember(*target, name);
  if (member->readOnly()) {
    throw std::runtime_error("the member '" + std::string(name) + "' of " + std::string(target->ClassName()) +
                             " is read-only");
  }
  return *member;
}

// A record that already holds this value under the member's name: the very
// object, or an equal plain value (number, flag, text, date, none). Copying
// it again would announce a change that did not happen, and records bound in
// a ring would echo it back and forth.
bool AlreadyHeld(const HostObject& target, const PropertyInfo& member, const Value& value) {
  const auto* record = dynamic_cast<const data::DependencyObject*>(&target);
  if (record == nullptr) return false;
  const Value* stored = record->prop.Find(member.name);
  if (stored == nullptr) return false;
  if (stored->SameObject(value)) return true;
  const auto plain = [](const Value& v) { return v.IsNull() || v.IsBool() || v.IsNumber() || v.IsText() || v.IsDate(); };
  return plain(*stored) && plain(value) && *stored == value;
}

// Stores the value as it is: a value of a kind the member does not take fails.
void Store(const std::shared_ptr<HostObject>& target, const PropertyInfo& member, const Value& value) {
  if (platform::MatchScore(member.type, platform::ShapeOf(value)) < 0) {
    throw std::runtime_error("a value of kind " + std::string(platform::ArgKindName(platform::ShapeOf(value).kind)) +
                             " cannot be stored in '" + member.name + "' (" +
                             std::string(platform::ParamKindName(member.type.kind)) + ")");
  }
  Value coerced = platform::CoerceArgument(member.type, value);
  if (AlreadyHeld(*target, member, coerced)) return;
  member.set(Value(target), std::move(coerced));
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

template <class T>
bool ParseWhole(std::string_view text, T& out) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

// The text read as the member's kind: integers as 64-bit integers (the
// member's own width is checked when it is stored), flags as "True"/"False"
// in any case, floating point as doubles; any other kind takes the text.
Value Parse(const PropertyInfo& member, const std::string& text) {
  const std::string_view trimmed = Trim(text);
  auto fail = [&member](std::string_view what) {
    return std::runtime_error("the text for '" + member.name + "' is not " + std::string(what));
  };
  switch (member.type.kind) {
    case ParamKind::Integer: {
      std::int64_t value = 0;
      if (!ParseWhole(trimmed, value)) throw fail("an integer");
      return Value(static_cast<long long>(value));
    }
    case ParamKind::Number: {
      double value = 0;
      if (!ParseWhole(trimmed, value)) throw fail("a number");
      return Value(value);
    }
    case ParamKind::Bool:
      if (EqualsIgnoringCase(trimmed, "true")) return Value(true);
      if (EqualsIgnoringCase(trimmed, "false")) return Value(false);
      throw fail("a flag");
    default:
      return Value(text);
  }
}

// A dictionary entry (parsed JSON included): its text form, converted. A
// missing key or a null copies nothing; a nested table or list has no text
// to copy and fails, as a JSON object or array member does.
void CopyFromDictionary(const ValueDict& source, const std::shared_ptr<HostObject>& target,
                        const std::string& sourceMember, const std::string& targetMember) {
  const Value* entry = source.Find(sourceMember);
  if (entry == nullptr || entry->IsNull()) return;
  if (entry->IsDict() || entry->IsList()) {
    throw std::runtime_error("the member '" + sourceMember + "' is not a single value");
  }
  const PropertyInfo& member = WritableMember(target, targetMember);
  Store(target, member, Parse(member, entry->ToString()));
}

// A component target that can no longer show anything: destroyed, without its
// scene object, or switched off.
bool Gone(const HostObject& target) {
  const auto* component = dynamic_cast<const platform::Component*>(&target);
  if (component == nullptr) return false;
  if (!component->IsAlive()) return true;
  const platform::GameObject* object = component->gameObject();
  if (object == nullptr || !object->IsAlive()) return true;
  const auto* behaviour = dynamic_cast<const platform::Behaviour*>(component);
  return behaviour != nullptr && !behaviour->enabled();
}

std::shared_ptr<HostObject> ObjectOf(const Value& value) { return value.AsObject<HostObject>(); }

}  // namespace

void ObjectUtils::copyValues(const Value& source, const std::shared_ptr<HostObject>& target,
                             const std::optional<ValueDict>& map, bool reversal) {
  if (source.IsNull() || !target) return;
  const ValueDict entries = map ? *map : getMapList(Value(target));
  for (const auto& [key, value] : entries) {
    std::optional<std::string> sourceMember;
    std::optional<std::string> targetMember;
    if (key.IsText()) sourceMember = key.text();
    if (value.IsText()) targetMember = value.AsText();
    copyValue(source, target, sourceMember, targetMember, reversal);
  }
}

void ObjectUtils::copyValue(const Value& source, const std::shared_ptr<HostObject>& target,
                            const std::optional<std::string>& sourceMember,
                            const std::optional<std::string>& targetMember, bool reversal) {
  if (!target) return;
  if (Gone(*target)) {
    data::binding::Binding::unbind(source.AsObject<data::DependencyObject>(), target);
    return;
  }
  try {
    if (!sourceMember || !targetMember) throw std::runtime_error("a member name is missing from the map");
    if (reversal) {
      // From the target back onto the source object, unconverted.
      auto back = ObjectOf(source);
      if (!back) throw std::runtime_error("a reverse copy needs an object as its source");
      Store(back, WritableMember(back, *sourceMember), Read(target, *targetMember));
      return;
    }
    const Value form = platform::HostForm(source);
    if (auto dictionary = form.AsDict()) {
      CopyFromDictionary(*dictionary, target, *sourceMember, *targetMember);
      return;
    }
    auto object = ObjectOf(form);
    if (!object) {
      throw std::runtime_error("no member '" + *sourceMember + "' on a " +
                               std::string(Value::TypeName(form.type())) + " value");
    }
    const Value value = Read(object, *sourceMember);
    Store(target, WritableMember(target, *targetMember), value);
  } catch (const std::exception& error) {
    platform::Log::Error(std::string("Copy Error:") + error.what());
  }
}

ValueDict ObjectUtils::getMapList(const Value& source) {
  Value form = source;
  try {
    form = platform::HostForm(source);
  } catch (const std::exception&) {
    return {};
  }
  if (auto dictionary = form.AsDict()) return *dictionary;
  ValueDict map;
  auto object = ObjectOf(form);
  if (!object) return map;
  const ClassInfo* info = ClassRegistry::Global().Find(object->ClassName());
  if (info == nullptr) return map;
  const auto chain = ClassRegistry::Global().Chain(*info);
  for (PropertyInfo::Kind kind : {PropertyInfo::Kind::Field, PropertyInfo::Kind::Property}) {
    for (const ClassInfo* c : chain) {
      for (const PropertyInfo& p : c->properties) {
        if (!p.isStatic && p.kind == kind && !map.Has(p.name)) map.Set(p.name, Value(p.name));
      }
    }
  }
  return map;
}

namespace {

Value MakeFilled(const ClassInfo& info, const Value& element, const std::optional<ValueDict>& map) {
  Value instance = platform::Construct(info, {});
  ObjectUtils::copyValues(element, instance.AsObject<HostObject>(), map, false);
  return instance;
}

const ClassInfo& ClassNamed(std::string_view type) {
  const ClassInfo* info = ClassRegistry::Global().Find(type);
  if (info == nullptr) throw platform::ScriptError("no class '" + std::string(type) + "'");
  return *info;
}

}  // namespace

platform::ValueList ObjectUtils::getTypeArrayFromJson(const Value& data, std::string_view type,
                                                      const std::optional<ValueDict>& map) {
  const ClassInfo& info = ClassNamed(type);
  Value elements = data;
  if (data.IsText()) elements = platform::FromJson(data.AsText()).value_or(Value());
  platform::ValueList out;
  if (auto list = platform::HostList(elements)) {
    out.reserve(list->size());
    for (const Value& element : *list) out.push_back(MakeFilled(info, element, map));
  }
  return out;
}

platform::ValueList& ObjectUtils::replaceArrayItems(platform::ValueList& array, std::string_view type,
                                                    const std::optional<ValueDict>& map) {
  const ClassInfo& info = ClassNamed(type);
  for (Value& element : array) element = MakeFilled(info, element, map);
  return array;
}

}  // namespace zu::framework::utils
