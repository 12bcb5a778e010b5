/*
 * Builds a tree of template objects from JSON. Build parses the text and creates the root, then
 * Builder::Fill sets up one object and calls itself for the children, passing each component field
 * through SetField. Problems at any level are thrown as exceptions and caught in Build alone,
 * which releases the partly built root and returns null with the message. One Builder serves one
 * Build call, because its object count covers the whole tree.
 */
#include "platform/bundle/TemplateData.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/ValueJson.h"

namespace platform {

namespace {

using Json = nlohmann::json;

// Holds references to the registry and the resolver, so it must not outlive the Build call that
// supplies them.
struct Builder {
  const ClassRegistry& registry;
  const TemplateData::AssetResolver& resolveAsset;
  int objects = 0;

  // A missing key keeps the fallback, but a key that is present with the wrong shape throws: [1,
  // 2] is an error and does not become (1, 2, 0).
  static Vector3 ReadVector(const Json& node, const char* key, Vector3 fallback) {
    auto it = node.find(key);
    if (it == node.end()) return fallback;
    if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
        !(*it)[2].is_number()) {
      throw std::runtime_error(std::string("\"") + key + "\" must be three numbers");
    }
    return Vector3{(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
  }

  void SetField(const std::shared_ptr<Component>& component, const ClassInfo& info, const std::string& field,
                const Json& value) {
    const PropertyInfo* property = registry.FindProperty(info, field, false);
    if (property == nullptr || property->readOnly()) {
      throw std::runtime_error("the class " + info.fullName + " has no writable field '" + field + "'");
    }
    std::optional<Value> decoded;
    // Text for an object-typed field is an asset name. Other values, including text for a field of
    // another type, are decoded by FromJson.
    if (value.is_string() && property->type.kind == ParamKind::Object) {
      const std::string asset = value.get<std::string>();
      // Without a resolver, decoded stays empty, so naming an asset is an error and not a silently
      // unset field.
      if (resolveAsset) decoded = resolveAsset(asset, property->type);
      if (!decoded) throw std::runtime_error("the field '" + field + "' names no fitting asset '" + asset + "'");
    } else {
      decoded = FromJson(value.dump());
    }
    if (!decoded) throw std::runtime_error("the field '" + field + "' cannot be read");
    property->set(Value(std::static_pointer_cast<HostObject>(component)), *decoded);
  }

  // Sets up an object that already exists. Its name is read by whoever created it: Build for the
  // root, the children loop below for the rest.
  void Fill(GameObject& object, const Json& node, int depth) {
    // Checked on entry, before this object's own children are made, which bounds the recursion.
    // The root has depth 0, so depth 64 passes and 65 throws.
    if (depth > TemplateData::kMaxDepth) throw std::runtime_error("the template nests too deeply");
    // The root counts too: the 20000th object passes and the next one throws.
    if (++objects > TemplateData::kMaxObjects) throw std::runtime_error("the template has too many objects");
    if (!node.is_object()) throw std::runtime_error("an object must be a JSON object");
    // A value of the wrong JSON type makes get throw, which fails the template like the explicit
    // checks do.
    if (auto it = node.find("tag"); it != node.end()) object.SetTag(it->get<std::string>());
    if (auto it = node.find("layer"); it != node.end()) object.SetLayer(it->get<int>());
    Transform* transform = object.transform();
    // The fallbacks are the transform's present values, so keys left out change nothing.
    transform->SetLocalPosition(ReadVector(node, "position", transform->localPosition()));
    transform->SetLocalEulerAngles(ReadVector(node, "rotation", transform->localEulerAngles()));
    transform->SetLocalScale(ReadVector(node, "scale", transform->localScale()));
    if (auto it = node.find("components"); it != node.end()) {
      if (!it->is_array()) throw std::runtime_error("\"components\" must be a list");
      for (const Json& entry : *it) {
        // at() throws when "class" is missing, so the key is required.
        const std::string className = entry.at("class").get<std::string>();
        const ClassInfo* info = registry.Find(className);
        if (info == nullptr || info->component == nullptr) {
          throw std::runtime_error("no component class '" + className + "'");
        }
        std::shared_ptr<Component> component = object.AddComponent(className);
        if (!component) throw std::runtime_error("cannot add the component " + className);
        if (auto fields = entry.find("fields"); fields != entry.end()) {
          if (!fields->is_object()) throw std::runtime_error("\"fields\" must be an object");
          // The JSON library keeps object keys sorted, so fields are set in name order and not in
          // the order they were written.
          for (const auto& [field, value] : fields->items()) SetField(component, *info, field, value);
        }
      }
    }
    if (auto it = node.find("children"); it != node.end()) {
      if (!it->is_array()) throw std::runtime_error("\"children\" must be a list");
      for (const Json& child : *it) {
        auto made = object.CreateChild(child.at("name").get<std::string>());
        Fill(*made, child, depth + 1);
      }
    }
    // Applied last, after the components and children have been added.
    if (auto it = node.find("active"); it != node.end()) object.SetActive(it->get<bool>());
  }
};

}  // namespace

std::shared_ptr<GameObject> TemplateData::Build(std::string_view json, const ClassRegistry& registry,
                                                std::string& error, const AssetResolver& resolveAsset) {
  std::shared_ptr<GameObject> root;
  try {
    // The two flags ask for exceptions on bad syntax and for comments to be refused.
    const Json node = Json::parse(json, nullptr, true, false);
    root = GameObject::CreateTemplate(node.at("name").get<std::string>());
    Builder builder{registry, resolveAsset};
    builder.Fill(*root, node, 0);
    return root;
  } catch (const std::exception& e) {
    error = std::string("bad template: ") + e.what();
    // root is still null if parsing or reading the name threw; otherwise the half-built tree is
    // released here.
    if (root) GameObject::ReleaseTemplate(*root);
    return nullptr;
  }
}

}  // namespace platform
