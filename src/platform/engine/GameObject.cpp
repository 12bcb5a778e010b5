#include "platform/engine/GameObject.h"

#include <stdexcept>

#include "platform/runtime/ClassRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace platform {
namespace {

World& RequireWorld() {
  Engine* engine = Engine::Current();
  if (!engine) throw std::logic_error("no engine is running: scene objects need one");
  return engine->world();
}

// Every active object in creation order.
template <class Visit>
bool VisitActive(const std::vector<std::shared_ptr<GameObject>>& objects, Visit&& visit) {
  for (const auto& object : objects) {
    if (object && object->IsAlive() && object->activeInHierarchy() && visit(object)) return true;
  }
  return false;
}

// The active objects of one name in creation order, through the world's name index.
template <class Visit>
bool VisitActiveNamed(const World& world, std::string_view name, Visit&& visit) {
  return world.VisitNamed(name, [&](GameObject& object) {
    return object.IsAlive() && object.activeInHierarchy() &&
           visit(std::static_pointer_cast<GameObject>(object.shared_from_this()));
  });
}

}  // namespace

GameObject::GameObject() { Object::SetName("New Game Object"); }

void GameObject::SetName(std::string name) {
  if (world_ && IsAlive()) {
    world_->Rename(*this, std::move(name));
  } else {
    Object::SetName(std::move(name));
  }
}

namespace {

std::shared_ptr<GameObject> MakeBare(std::string name) {
  auto object = std::make_shared<GameObject>();
  object->SetName(std::move(name));
  return object;
}

}  // namespace

std::shared_ptr<GameObject> GameObject::Create(std::string name) {
  World& world = RequireWorld();
  auto object = MakeBare(std::move(name));
  world.Adopt(object);
  auto transform = std::make_shared<Transform>();
  world.Attach(*object, transform, ComponentType::Of<Transform>());
  object->transform_ = transform.get();
  return object;
}

std::shared_ptr<GameObject> GameObject::CreateTemplate(std::string name) {
  auto object = MakeBare(std::move(name));
  object->isTemplate_ = true;
  object->activeInHierarchy_ = false;
  auto transform = std::make_shared<Transform>();
  transform->gameObject_ = object;
  transform->type_ = &ComponentType::Of<Transform>();
  object->components_.push_back(transform);
  object->transform_ = transform.get();
  return object;
}

std::shared_ptr<GameObject> GameObject::CreateChild(std::string name) {
  std::shared_ptr<GameObject> child;
  if (isTemplate_) {
    child = CreateTemplate(std::move(name));
    GameObject* root = transform_->root()->gameObject();
    root->templateParts_.push_back(child);
    child->transform_->parent_ = transform_;
    transform_->children_.push_back(child->transform_);
  } else {
    child = Create(std::move(name));
    child->transform_->SetParent(transform_, false);
  }
  return child;
}

void GameObject::ReleaseTemplate(GameObject& root) {
  auto parts = std::move(root.templateParts_);
  parts.push_back(std::static_pointer_cast<GameObject>(root.shared_from_this()));
  for (const auto& part : parts) {
    part->transform_->parent_ = nullptr;
    part->transform_->children_.clear();
    for (const auto& component : part->components_) component->destroyed_ = true;
    part->components_.clear();
    part->destroyed_ = true;
  }
}

void GameObject::SetActive(bool active) {
  if (isTemplate_) {
    activeSelf_ = active;
    return;
  }
  RequireWorld().SetActive(*this, active);
}

void GameObject::Attach(const std::shared_ptr<Component>& component, const ComponentType& type) {
  if (!IsAlive()) throw std::logic_error("cannot add a component to a destroyed object");
  if (isTemplate_) {
    component->gameObject_ = std::static_pointer_cast<GameObject>(shared_from_this());
    component->type_ = &type;
    ClassRegistry::Global().NoteComponent(type.className, type);
    components_.push_back(component);
    return;
  }
  RequireWorld().Attach(*this, component, type);
}

std::shared_ptr<Component> GameObject::AddComponent(std::string_view className) {
  const ClassInfo* info = ClassRegistry::Global().Find(className);
  const ComponentType* type = info ? info->component : nullptr;
  if (!type || !type->create) {
    Log::Error("AddComponent asking for invalid type '" + std::string(className) + "' on '" + name() + "'");
    return nullptr;
  }
  auto component = type->create();
  Attach(component, *type);
  return component;
}

std::shared_ptr<Component> GameObject::GetComponent(std::string_view className) const {
  for (const auto& component : components_) {
    if (component->IsAlive() && component->ClassName() == className) return component;
  }
  return nullptr;
}

std::shared_ptr<GameObject> GameObject::Find(std::string_view name) {
  const World& world = RequireWorld();
  std::shared_ptr<GameObject> found;
  if (name.find('/') != std::string_view::npos) {
    const bool fromRoot = name.front() == '/';
    if (fromRoot) name.remove_prefix(1);
    const std::size_t slash = name.find('/');
    const std::string_view first = name.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
    VisitActiveNamed(world, first, [&](const std::shared_ptr<GameObject>& object) {
      if (fromRoot && object->transform()->parent()) return false;
      Transform* target = rest.empty() ? object->transform() : object->transform()->Find(rest);
      if (!target || !target->gameObject()->activeInHierarchy()) return false;
      found = target->gameObjectShared();
      return true;
    });
    return found;
  }
  VisitActiveNamed(world, name, [&](const std::shared_ptr<GameObject>& object) {
    found = object;
    return true;
  });
  return found;
}

std::shared_ptr<GameObject> GameObject::FindWithTag(std::string_view tag) {
  std::shared_ptr<GameObject> found;
  VisitActive(RequireWorld().objects(), [&](const std::shared_ptr<GameObject>& object) {
    if (object->tag() != tag) return false;
    found = object;
    return true;
  });
  return found;
}

std::vector<std::shared_ptr<GameObject>> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<std::shared_ptr<GameObject>> found;
  VisitActive(RequireWorld().objects(), [&](const std::shared_ptr<GameObject>& object) {
    if (object->tag() == tag) found.push_back(object);
    return false;
  });
  return found;
}

// Copies are built whole and inactive, then woken top-down, so every Awake
// sees the complete copy.
namespace {

std::shared_ptr<GameObject> CloneTree(World& world, const GameObject& source, Transform* parent, bool isRoot);

}  // namespace

std::shared_ptr<GameObject> Object::Instantiate(const GameObject& original) {
  return Instantiate(original, nullptr, false);
}

std::shared_ptr<GameObject> Object::Instantiate(const GameObject& original, Transform* parent,
                                                bool worldPositionStays) {
  World& world = RequireWorld();
  if (!original.IsAlive()) throw std::invalid_argument("The Object you want to instantiate is null.");
  auto copy = CloneTree(world, original, nullptr, true);
  if (parent) copy->transform()->SetParent(parent, worldPositionStays);
  world.SetActive(*copy, original.activeSelf());
  return copy;
}

namespace {

std::shared_ptr<GameObject> CloneTree(World& world, const GameObject& source, Transform* parent, bool isRoot) {
  auto copy = GameObject::Create(isRoot ? source.name() + "(Clone)" : source.name());
  copy->SetTag(source.tag());
  copy->SetLayer(source.layer());
  // Held inactive while the tree is built; Reparented() wakes it.
  world.SetActive(*copy, false);
  Transform* transform = copy->transform();
  transform->SetLocalPosition(source.transform()->localPosition());
  transform->SetLocalRotation(source.transform()->localRotation());
  transform->SetLocalScale(source.transform()->localScale());
  if (parent) transform->SetParent(parent, false);
  for (const auto& component : source.components()) {
    if (dynamic_cast<const Transform*>(component.get())) continue;
    const ComponentType& type = component->type();
    std::shared_ptr<Component> made = type.clone ? type.clone(*component) : type.create ? type.create() : nullptr;
    if (!made) {
      Log::Error("cannot copy component " + std::string(type.className) + " of '" + source.name() + "'");
      continue;
    }
    world.Attach(*copy, made, type);
  }
  for (Transform* child : source.transform()->children()) CloneTree(world, *child->gameObject(), transform, false);
  // Children carry their own activeSelf; the copy root takes the source's.
  if (!isRoot) world.SetActive(*copy, source.activeSelf());
  return copy;
}

}  // namespace
}  // namespace platform
