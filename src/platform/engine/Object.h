#pragma once

#include <memory>
#include <string>

#include "platform/runtime/HostObject.h"

namespace platform {

class GameObject;
class Transform;

// Base of everything that lives in the scene: game objects and components.
// The scene owns them through shared ownership; a holder may keep one past
// its destruction, when IsAlive() turns false but the memory stays valid.
class Object : public HostObject, public std::enable_shared_from_this<Object> {
 public:
  ~Object() override = default;

  bool IsAlive() const override { return !destroyed_; }
  std::string ToString() const override;

  // A component's name is its object's.
  virtual const std::string& name() const { return name_; }
  virtual void SetName(std::string name) { name_ = std::move(name); }
  int GetInstanceID() const { return instanceId_; }

  // Destroyed at the end of the current frame (or of the next one, when called
  // between frames). Null or already destroyed objects are ignored.
  static void Destroy(Object* object);
  static void Destroy(const std::shared_ptr<Object>& object) { Destroy(object.get()); }
  // Destroyed now: hooks run inside the call.
  static void DestroyImmediate(Object* object);
  // Keeps the object's root, with everything under it, across scene loads.
  static void DontDestroyOnLoad(Object* object);

  // A copy of a scene object or template in the scene, named "<name>(Clone)";
  // Awake and OnEnable of the copy run inside the call.
  static std::shared_ptr<GameObject> Instantiate(const GameObject& original);
  static std::shared_ptr<GameObject> Instantiate(const GameObject& original, Transform* parent,
                                                 bool worldPositionStays = false);

 protected:
  Object();
  // A copy is a new object: new id, alive, only the name carried over.
  Object(const Object& other);
  Object& operator=(const Object&) = delete;

 private:
  friend class World;
  friend class GameObject;
  std::string name_;
  int instanceId_;
  bool destroyed_ = false;
  bool destroyPending_ = false;
  bool destroying_ = false;
};

// A reference to a scene object that reads as none once the object is
// destroyed, while keeping its memory valid for the holder.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::shared_ptr<T> object) : object_(std::move(object)) {}  // NOLINT
  Handle(std::nullptr_t) {}                                          // NOLINT

  T* get() const { return object_ && object_->IsAlive() ? object_.get() : nullptr; }
  std::shared_ptr<T> lock() const { return get() ? object_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { object_.reset(); }
  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }

 private:
  std::shared_ptr<T> object_;
};

}  // namespace platform
