/*
 * Declares the scene's base classes to a class registry, so that scripts can use objects,
 * components, behaviours, game objects and transforms. The Declare functions fill a ClassBuilder
 * with lambdas and member pointers, then register it. Component lookups and message senders are
 * written once as templates, where an `owner` callable turns the receiver into the game object to
 * work on. Component classes are given as strings; the global registry supplies their base classes
 * and the short names AddComponent accepts. Misuse detected here is raised as a ScriptError.
 */
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineClasses.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Messages.h"
#include "platform/engine/ValueBox.h"
#include "platform/engine/World.h"
#include "platform/runtime/ClassBuilder.h"

namespace platform {

namespace {

using ComponentPtr = std::shared_ptr<Component>;
using ComponentList = std::vector<ComponentPtr>;

// "Engine.Random" gives "Random", and a name without a dot comes back whole. The result is a view
// into the argument, so it must not outlive that string.
std::string_view ShortName(std::string_view fullName) {
  const auto dot = fullName.rfind('.');
  return dot == std::string_view::npos ? fullName : fullName.substr(dot + 1);
}

// Scripts name component classes as the engine does, by the short name
// ("Transform", "LuaBehaviour") or the full one; a class answers for its
// registered bases too.
bool IsOfClass(const Component& component, std::string_view wanted) {
  const auto matches = [wanted](std::string_view full) { return full == wanted || ShortName(full) == wanted; };
  // The component's own name is tried before the registry, so a class that isn't registered still
  // matches by its own name, though not by a base.
  if (matches(component.ClassName())) return true;
  const ClassRegistry& registry = ClassRegistry::Global();
  const ClassInfo* info = registry.Find(component.ClassName());
  if (info == nullptr) return false;
  // A match on any class in the chain is enough, which is how asking for "Behaviour" also finds
  // components of classes registered with it as a base.
  for (const ClassInfo* c : registry.Chain(*info)) {
    if (matches(c->fullName)) return true;
  }
  return false;
}

// Returns the first match in the object's component order. Destroyed components can still be in
// the list, hence the IsAlive test; null means no match.
ComponentPtr FindOn(const GameObject& object, std::string_view wanted) {
  for (const ComponentPtr& component : object.components()) {
    if (component->IsAlive() && IsOfClass(*component, wanted)) return component;
  }
  return nullptr;
}

// Appends without clearing `found`, which lets CollectBelow gather a whole tree into one list.
void CollectOn(const GameObject& object, std::string_view wanted, ComponentList& found) {
  for (const ComponentPtr& component : object.components()) {
    if (component->IsAlive() && IsOfClass(*component, wanted)) found.push_back(component);
  }
}

// Depth first, the object itself first; inactive parts only when asked.
ComponentPtr FindBelow(const GameObject& object, std::string_view wanted, bool includeInactive) {
  // The test covers the starting object as well: when that one is inactive the result is null,
  // even if it carries the wanted component itself.
  if (!includeInactive && !object.activeInHierarchy()) return nullptr;
  if (ComponentPtr own = FindOn(object, wanted)) return own;
  for (Transform* child : object.transform()->children()) {
    if (ComponentPtr found = FindBelow(*child->gameObject(), wanted, includeInactive)) return found;
  }
  return nullptr;
}

// Visits in the same order as FindBelow, but a match doesn't end the walk: one object can add
// several components, and its children are still searched.
void CollectBelow(const GameObject& object, std::string_view wanted, bool includeInactive, ComponentList& found) {
  if (!includeInactive && !object.activeInHierarchy()) return;
  CollectOn(object, wanted, found);
  for (Transform* child : object.transform()->children()) {
    CollectBelow(*child->gameObject(), wanted, includeInactive, found);
  }
}

// The components of that class on the scene's active objects, in creation
// order; stops after the first when `first` is set.
ComponentList InScene(std::string_view wanted, bool first) {
  ComponentList found;
  Engine* engine = Engine::Current();
  if (engine == nullptr) return found;
  for (const auto& object : engine->world().objects()) {
    if (!object || !object->IsAlive() || !object->activeInHierarchy()) continue;
    for (const ComponentPtr& component : object->components()) {
      if (!component->IsAlive() || !IsOfClass(*component, wanted)) continue;
      // Disabled behaviours are left out here, unlike in the lookups on a single object or tree. A
      // component that isn't a Behaviour fails the cast and counts as enabled.
      if (auto* behaviour = dynamic_cast<const Behaviour*>(component.get()); behaviour && !behaviour->enabled()) continue;
      found.push_back(component);
      if (first) return found;
    }
  }
  return found;
}

// A component class by full or short name, for AddComponent.
std::string ComponentClassNamed(std::string_view wanted) {
  const ClassRegistry& registry = ClassRegistry::Global();
  // An exact full name wins before any short name is compared. The scan below then takes the first
  // component class whose short name fits, so of two classes sharing a short name the earlier in
  // Classes() is used.
  if (registry.Find(wanted) != nullptr) return std::string(wanted);
  for (const ClassInfo* info : registry.Classes()) {
    if (info->component != nullptr && info->ShortName() == wanted) return info->fullName;
  }
  // An unknown name goes back unchanged, so AddComponent receives what the caller wrote.
  return std::string(wanted);
}

// Destroyed once the game time (scaled, as the frames see it) has gone on by
// `seconds`: checked each frame after Update, so at the end of that frame.
void DestroyAfter(const std::shared_ptr<Object>& object, float seconds) {
  Engine* engine = Engine::Current();
  // Written as a negated comparison so that NaN, like zero and negative delays, takes the path
  // without a hook. Object::Destroy ignores the null pointer that an empty `object` or one without
  // an engine may bring here.
  if (!object || engine == nullptr || !(seconds > 0)) {
    Object::Destroy(object.get());
    return;
  }
  // The deadline is fixed once, in game time: a call at time 10 with 2.5 seconds is due at 12.5,
  // and frames that see an earlier time leave the object alone.
  const double due = engine->time().time + seconds;
  // The hook has to remove itself, but its id is known only once AddHook returns. The shared int
  // is captured first and filled in afterwards. The object is held weakly, so a pending delay
  // doesn't keep its memory.
  auto id = std::make_shared<int>(0);
  *id = engine->AddHook(FramePhase::Update, [engine, id, due, target = std::weak_ptr<Object>(object)] {
    const std::shared_ptr<Object> alive = target.lock();
    // Waits only while the object is alive and the deadline lies ahead. If it was destroyed or
    // freed in the meantime, the hook goes on to remove itself at the next Update instead of
    // staying until the deadline.
    if (alive && alive->IsAlive() && engine->time().time < due) return;
    // From here on only the local `alive` is used and none of the captures, so the rest doesn't
    // depend on the hook's closure still existing.
    engine->RemoveHook(*id);
    if (alive) Object::Destroy(alive.get());
  });
}

// Turns a missing game object into a script error, so the lookups, senders and setters built on it
// can work with a reference and need no null test of their own.
GameObject& ObjectOf(const Component& component) {
  GameObject* object = component.gameObject();
  if (object == nullptr) throw ScriptError("the component is on no object");
  return *object;
}

// The lookups by class name that objects and components share.
template <class T, class Owner>
void ComponentLookups(ClassBuilder<T>& b, Owner owner) {
  // `owner` picks the object to search: a component searches the object it sits on, itself
  // included, while a game object searches itself. The lambdas copy `owner` because they are
  // called after this function has returned. In the child lookups, leaving out the flag means
  // active objects only.
  b.Method("GetComponent", [owner](const T& self, std::string_view name) { return FindOn(owner(self), name); })
      .Method("GetComponents",
              [owner](const T& self, std::string_view name) {
                ComponentList found;
                CollectOn(owner(self), name, found);
                return found;
              })
      .Method("GetComponentInChildren",
              [owner](const T& self, std::string_view name) { return FindBelow(owner(self), name, false); })
      .Method("GetComponentInChildren", [owner](const T& self, std::string_view name, bool includeInactive) {
        return FindBelow(owner(self), name, includeInactive);
      })
      .Method("GetComponentsInChildren",
              [owner](const T& self, std::string_view name) {
                ComponentList found;
                CollectBelow(owner(self), name, false, found);
                return found;
              })
      .Method("GetComponentsInChildren",
              [owner](const T& self, std::string_view name, bool includeInactive) {
                ComponentList found;
                CollectBelow(owner(self), name, includeInactive, found);
                return found;
              })
      .Method("CompareTag", [owner](const T& self, std::string_view tag) { return owner(self).CompareTag(tag); });
}

// SendMessage and BroadcastMessage, which objects and components share: with
// no argument, one argument, or one and the receiver option (0: a receiver is
// required, 1: not).
SendMessageOptions OptionsOf(int options) {
  // Checked before the cast, since static_cast would turn a number such as 2 into an enum value
  // that matches neither option.
  if (options != 0 && options != 1) throw ScriptError("the send option must be 0 or 1, not " + std::to_string(options));
  return static_cast<SendMessageOptions>(options);
}

template <class T, class Owner>
void MessageSenders(ClassBuilder<T>& b, Owner owner) {
  using Sender = bool (*)(GameObject&, std::string_view, std::span<const Value>, SendMessageOptions);
  // Default arguments don't carry over to a function pointer, so the calls through `send` spell
  // out all four. `b` is captured by reference because `declare` runs only within this function;
  // the registered lambdas copy `owner` and `send`. The bool result is dropped, so scripts aren't
  // told whether anything answered.
  const auto declare = [&b, owner](const char* name, Sender send) {
    b.Method(name, [owner, send](T& self, std::string_view method) { send(owner(self), method, {}, SendMessageOptions::RequireReceiver); })
        .Method(name,
                [owner, send](T& self, std::string_view method, const Value& arg) {
                  // The span views the one argument in place without copying it, so it is valid
                  // only for the duration of this call.
                  send(owner(self), method, std::span<const Value>(&arg, 1), SendMessageOptions::RequireReceiver);
                })
        .Method(name, [owner, send](T& self, std::string_view method, const Value& arg, int options) {
          send(owner(self), method, std::span<const Value>(&arg, 1), OptionsOf(options));
        });
  };
  declare("SendMessage", &Messages::Send);
  declare("BroadcastMessage", &Messages::Broadcast);
}

void DeclareObject(ClassRegistry& registry) {
  ClassBuilder<Object>(std::string(kObjectClassName))
      .Property("name", [](const Object& o) { return o.name(); },
                [](Object& o, std::string name) {
                  // A component's name is its object's.
                  if (auto* component = dynamic_cast<Component*>(&o)) {
                    // A component that is on no object raises a script error here; the name is not
                    // stored on the component instead.
                    ObjectOf(*component).SetName(std::move(name));
                  } else {
                    o.SetName(std::move(name));
                  }
                })
      .Method("GetInstanceID", &Object::GetInstanceID)
      .Static("Destroy", [](Object* o) { Object::Destroy(o); })
      .Static("Destroy", [](const std::shared_ptr<Object>& o, float seconds) { DestroyAfter(o, seconds); })
      .Static("FindObjectOfType",
              [](std::string_view name) {
                // Passing true ends the scan at the first match, so the list holds at most one
                // component; an empty list becomes null.
                ComponentList found = InScene(name, true);
                return found.empty() ? nullptr : found.front();
              })
      .Static("FindObjectsOfType", [](std::string_view name) { return InScene(name, false); })
      .Static("DestroyImmediate", [](Object* o) { Object::DestroyImmediate(o); })
      .Static("DontDestroyOnLoad", [](Object* o) { Object::DontDestroyOnLoad(o); })
      .Static("Instantiate", [](const GameObject& original) { return Object::Instantiate(original); })
      .Static("Instantiate",
              [](const GameObject& original, Transform* parent) { return Object::Instantiate(original, parent); })
      .Static("Instantiate",
              [](const GameObject& original, Transform* parent, bool worldPositionStays) {
                return Object::Instantiate(original, parent, worldPositionStays);
              })
      .Static("Instantiate",
              [](const GameObject& original, Vector3 position, Quaternion rotation) {
                // The copy is placed after Instantiate returns, so its Awake and OnEnable have
                // already run by then and don't see this position and rotation. Both are set in
                // world space.
                auto copy = Object::Instantiate(original);
                copy->transform()->SetPosition(position);
                copy->transform()->SetRotation(rotation);
                return copy;
              })
      .Register(registry);
}

// Delayed calls belong to behaviours that run each frame; a bare behaviour
// (a collider, a graphic) has none.
template <class B>
auto& Game(B& behaviour) {
  using G = std::conditional_t<std::is_const_v<B>, const GameBehaviour, GameBehaviour>;
  // `G` takes on the constness of `B`, so IsInvoking works on a const behaviour. The pointer form
  // of the cast gives null on a mismatch where the reference form would throw std::bad_cast, which
  // lets the error name the class.
  auto* game = dynamic_cast<G*>(&behaviour);
  if (game == nullptr) throw ScriptError("a " + std::string(behaviour.ClassName()) + " makes no delayed calls");
  return *game;
}

void DeclareComponent(ClassRegistry& registry) {
  // Kept in a variable, not one chain, because the shared lookups and senders take the builder by
  // reference and have to be added before Register.
  ClassBuilder<Component> component{std::string(kComponentClassName)};
  component.Base(std::string(kObjectClassName))
      .Property("gameObject", [](const Component& c) { return c.gameObjectShared(); })
      .Property("transform", [](const Component& c) { return c.transform(); })
      .Property("tag", [](const Component& c) { return c.tag(); },
                [](Component& c, std::string tag) { ObjectOf(c).SetTag(std::move(tag)); });
  // ObjectOf supplies the owner, so calling a lookup or sending a message on a component without
  // an object is a script error, not an empty result.
  ComponentLookups(component, [](const Component& c) -> GameObject& { return ObjectOf(c); });
  MessageSenders(component, [](const Component& c) -> GameObject& { return ObjectOf(c); });
  component.Register(registry);

  // The delayed calls are declared on Behaviour, but each passes through Game first, so on a
  // behaviour that isn't a GameBehaviour they exist and raise a script error when called.
  ClassBuilder<Behaviour>(std::string(kBehaviourClassName))
      .Base(std::string(kComponentClassName))
      .Property("enabled", &Behaviour::enabled, &Behaviour::SetEnabled)
      .Property("isActiveAndEnabled", &Behaviour::isActiveAndEnabled)
      .Method("Invoke", [](Behaviour& b, std::string_view method, float time) { Game(b).Invoke(method, time); })
      .Method("InvokeRepeating",
              [](Behaviour& b, std::string_view method, float time, float repeatRate) {
                Game(b).InvokeRepeating(method, time, repeatRate);
              })
      .Method("CancelInvoke", [](Behaviour& b) { Game(b).CancelInvoke(); })
      .Method("CancelInvoke", [](Behaviour& b, std::string_view method) { Game(b).CancelInvoke(method); })
      .Method("IsInvoking", [](const Behaviour& b) { return Game(b).IsInvoking(); })
      .Method("IsInvoking", [](const Behaviour& b, std::string_view method) { return Game(b).IsInvoking(method); })
      .Register(registry);
}

void DeclareGameObject(ClassRegistry& registry) {
  ClassBuilder<GameObject> object;
  object.Base(std::string(kObjectClassName))
      .Constructor([] { return GameObject::Create(); })
      .Constructor([](std::string name) { return GameObject::Create(std::move(name)); })
      .Property("transform", &GameObject::transform)
      .Property("tag", &GameObject::tag, &GameObject::SetTag)
      .Property("layer", &GameObject::layer, &GameObject::SetLayer)
      .Property("activeSelf", &GameObject::activeSelf)
      .Property("activeInHierarchy", &GameObject::activeInHierarchy)
      .Method("SetActive", &GameObject::SetActive)
      .Method("AddComponent",
              [](GameObject& self, std::string_view name) { return self.AddComponent(ComponentClassNamed(name)); })
      .Static("Find", &GameObject::Find)
      .Static("FindWithTag", &GameObject::FindWithTag)
      .Static("FindGameObjectWithTag", &GameObject::FindWithTag)
      .Static("FindGameObjectsWithTag", &GameObject::FindGameObjectsWithTag);
  // Lookups only read, so a const object will do; sending needs a mutable one, because
  // Messages::Send and Broadcast take a non-const reference.
  ComponentLookups(object, [](const GameObject& o) -> const GameObject& { return o; });
  MessageSenders(object, [](GameObject& o) -> GameObject& { return o; });
  object.Register(registry);
}

// Turns the null GetChild returns for a bad index into an error that states the index and the
// child count, so GetChild in scripts can return a reference.
Transform& ChildAt(const Transform& t, int index) {
  Transform* child = t.GetChild(index);
  if (child == nullptr) {
    throw ScriptError("child index " + std::to_string(index) + " is out of range (" + std::to_string(t.childCount()) +
                      " children)");
  }
  return *child;
}

void Reparent(Transform& t, Transform* parent, bool worldPositionStays) {
  if (!t.SetParent(parent, worldPositionStays)) {
    // The message reads the parent's name, so this relies on SetParent never refusing a null
    // parent, which detaches.
    throw ScriptError("'" + t.name() + "' cannot be put under '" + parent->name() + "', which lies below it");
  }
}

void DeclareTransform(ClassRegistry& registry) {
  // Assigning `parent` and calling SetParent without the flag both keep the world position, while
  // Instantiate with a parent defaults to false. The direction properties turn a unit axis by the
  // world rotation, so an unrotated transform has forward (0, 0, 1).
  ClassBuilder<Transform>()
      .Base(std::string(kComponentClassName))
      .Property("position", &Transform::position, &Transform::SetPosition)
      .Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
      .Property("rotation", &Transform::rotation, &Transform::SetRotation)
      .Property("localRotation", &Transform::localRotation, &Transform::SetLocalRotation)
      .Property("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles)
      .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles)
      .Property("localScale", &Transform::localScale, &Transform::SetLocalScale)
      .Property("lossyScale", &Transform::lossyScale)
      .Property("forward", [](const Transform& t) { return t.rotation() * Vector3{0, 0, 1}; })
      .Property("right", [](const Transform& t) { return t.rotation() * Vector3{1, 0, 0}; })
      .Property("up", [](const Transform& t) { return t.rotation() * Vector3{0, 1, 0}; })
      .Property("parent", &Transform::parent, [](Transform& t, Transform* parent) { Reparent(t, parent, true); })
      .Property("root", [](Transform& t) { return t.root(); })
      .Property("childCount", &Transform::childCount)
      .Method("SetParent", [](Transform& t, Transform* parent) { Reparent(t, parent, true); })
      .Method("SetParent",
              [](Transform& t, Transform* parent, bool worldPositionStays) { Reparent(t, parent, worldPositionStays); })
      .Method("GetChild", [](const Transform& t, int index) -> Transform& { return ChildAt(t, index); })
      .Method("Find", &Transform::Find)
      .Method("IsChildOf", [](const Transform& t, const Transform* ancestor) { return t.IsChildOf(ancestor); })
      .Method("GetSiblingIndex", &Transform::GetSiblingIndex)
      .Method("SetSiblingIndex", &Transform::SetSiblingIndex)
      .Method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
      .Method("SetAsLastSibling", &Transform::SetAsLastSibling)
      .Method("TransformPoint", &Transform::TransformPoint)
      .Method("InverseTransformPoint", &Transform::InverseTransformPoint)
      .Method("Translate", &Transform::Translate)
      .Method("Translate", [](Transform& t, float x, float y, float z) { t.Translate({x, y, z}); })
      .Method("Rotate", &Transform::Rotate)
      .Method("Rotate", [](Transform& t, float x, float y, float z) { t.Rotate({x, y, z}); })
      .Register(registry);
}

}  // namespace

// Bases are declared before the classes that name them: Object before Component and GameObject,
// Component before Transform.
void DeclareEngineObjects(ClassRegistry& registry) {
  DeclareObject(registry);
  DeclareComponent(registry);
  DeclareGameObject(registry);
  DeclareTransform(registry);
}

// Fills whichever registry it is given, but lookups by class name read ClassRegistry::Global(), so
// base names resolve only for classes registered there.
void RegisterEngineClasses(ClassRegistry& registry) {
  DeclareEngineObjects(registry);
  DeclareEngineValues(registry);
  DeclareEngineServices(registry);
}

}  // namespace platform
