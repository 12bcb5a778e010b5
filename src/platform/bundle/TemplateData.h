#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class ClassRegistry;
class GameObject;

// Object templates stored as data: a JSON tree of objects, each
//   {"name": "Panel", "tag": "UI", "layer": 5, "active": true,
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//    "components": [{"class": "KX_LuaBehaviour", "fields": {"usingUpdate": true}}],
//    "children": [ ...objects... ]}
// where every key but "name" may be left out. Components are made by class
// name through the class registry and their fields set by name, as a
// script's write would set them. The templates that come from outside
// (bundles) are always this form.
class TemplateData {
 public:
  // Nesting deeper than this, or more objects than that, is refused.
  static constexpr int kMaxDepth = 64;
  static constexpr int kMaxObjects = 20000;

  // The template tree (not in the scene; Instantiate copies it), or null with
  // `error` saying why. An unknown component class or field is an error: a
  // template that half builds would give a panel that half works.
  static std::shared_ptr<GameObject> Build(std::string_view json, const ClassRegistry& registry, std::string& error);
};

}  // namespace platform
