#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Transform.h"

namespace platform {

class World;

// A named, tagged object in the scene with a transform and components.
class GameObject final : public Object {
 public:
  static constexpr std::string_view kClassName = "Engine.GameObject";
  std::string_view ClassName() const override { return kClassName; }

  // A new, active object at the root of the current scene.
  static std::shared_ptr<GameObject> Create(std::string name = "New Game Object");

  // A new object under this one: in the scene for a scene object, part of the
  // template for a template.
  std::shared_ptr<GameObject> CreateChild(std::string name);
  // The root of a new template tree, outside the scene (see Resources).
  static std::shared_ptr<GameObject> CreateTemplate(std::string name);
  // Lets go of a template tree, breaking the links between its parts.
  static void ReleaseTemplate(GameObject& root);

  Transform* transform() const { return transform_; }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  // A template object is not in the scene: its hooks never run.
  bool isTemplate() const { return isTemplate_; }

  // Awake (and OnEnable) of the new component run inside the call when the
  // object is active in the scene.
  template <class T, class... Args>
  std::shared_ptr<T> AddComponent(Args&&... args) {
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    Attach(component, ComponentType::Of<T>());
    return component;
  }
  // By registered class name; null (and a logged error) for an unknown name.
  std::shared_ptr<Component> AddComponent(std::string_view className);

  template <class T>
  std::shared_ptr<T> GetComponent() const {
    for (const auto& component : components_) {
      if (auto typed = std::dynamic_pointer_cast<T>(component); typed && typed->IsAlive()) return typed;
    }
    return nullptr;
  }
  std::shared_ptr<Component> GetComponent(std::string_view className) const;
  template <class T>
  std::vector<std::shared_ptr<T>> GetComponents() const {
    std::vector<std::shared_ptr<T>> found;
    for (const auto& component : components_) {
      if (auto typed = std::dynamic_pointer_cast<T>(component); typed && typed->IsAlive()) found.push_back(typed);
    }
    return found;
  }
  template <class T>
  std::shared_ptr<T> GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto own = GetComponent<T>()) return own;
    for (Transform* child : transform_->children()) {
      if (auto found = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  // The first active object with this name; a name with "/" is a path from a root object.
  static std::shared_ptr<GameObject> Find(std::string_view name);
  static std::shared_ptr<GameObject> FindWithTag(std::string_view tag);
  static std::vector<std::shared_ptr<GameObject>> FindGameObjectsWithTag(std::string_view tag);

  // Messages by method name (Messages.h): to this object's components, or
  // to those of this object and its active descendants.
  bool SendMessage(std::string_view method, const Value& value = {},
                   SendMessageOptions options = SendMessageOptions::RequireReceiver);
  bool BroadcastMessage(std::string_view method, const Value& value = {},
                        SendMessageOptions options = SendMessageOptions::RequireReceiver);

  GameObject();
  // A scene object's new name is known to Find at once.
  void SetName(std::string name) override;

 private:
  friend class World;
  friend class Object;
  void Attach(const std::shared_ptr<Component>& component, const ComponentType& type);

  // The world's bookkeeping: the world it is in, when it was made there (the
  // order Find keeps), and its places in the world's lists.
  World* world_ = nullptr;
  std::uint64_t worldOrder_ = 0;
  std::uint32_t worldSlot_ = UINT32_MAX;
  std::uint32_t nameSlot_ = UINT32_MAX;

  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool isTemplate_ = false;
  bool kept_ = false;  // survives scene loads (set on roots)
  Transform* transform_ = nullptr;
  std::vector<std::shared_ptr<Component>> components_;
  std::vector<std::shared_ptr<GameObject>> templateParts_;  // a template root owns its descendants
};

}  // namespace platform
