#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Value.h"

namespace platform {

class ClassRegistry;
class GameObject;
struct ParamSpec;

// Object templates stored as data: a JSON tree of objects, each
//   {"name": "Panel", "tag": "UI", "layer": 5, "active": true,
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//    "components": [{"class": "KX_LuaBehaviour", "fields": {"usingUpdate": true}}],
//    "children": [ ...objects... ]}
// where every key but "name" may be left out. Components are made by class
// name through the class registry and their fields set by name, as a
// script's write would set them. The templates that come from outside
// (bundles) are always this form.
//
// A field that takes an object (a sprite, atlas, font, texture or clip) may
// be given as text: the name of an asset, which the resolver turns into the
// object (for a bundle's template, an asset of that bundle).
class TemplateData {
 public:
  // The asset `name` as a value the field's type accepts; none when there is
  // no such asset or none of that type.
  using AssetResolver = std::function<std::optional<Value>(std::string_view name, const ParamSpec& type)>;

  // Nesting deeper than this, or more objects than that, is refused.
  static constexpr int kMaxDepth = 64;
  static constexpr int kMaxObjects = 20000;

  // The template tree (not in the scene; Instantiate copies it), or null with
  // `error` saying why. An unknown component class or field is an error: a
  // template that half builds would give a panel that half works.
  static std::shared_ptr<GameObject> Build(std::string_view json, const ClassRegistry& registry, std::string& error,
                                           const AssetResolver& resolveAsset = {});
};

}  // namespace platform
