#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

// Place of an object in the hierarchy: parent, ordered children, and the
// local position, rotation and scale relative to the parent.
class Transform : public Component {
  PLATFORM_CLASS("Engine.Transform")

 public:
  Transform() = default;
  Transform(const Transform& other);

  Transform* parent() const { return parent_; }
  // Keeps the world placement unless told otherwise; a parent inside this
  // transform's own subtree is refused.
  bool SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(parent_ ? parent_->children_.size() : 0)); }
  // A child by name, or a path of names separated by "/"; inactive children count.
  Transform* Find(std::string_view path) const;
  Transform* root();
  bool IsChildOf(const Transform* ancestor) const;

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) { localRotation_ = q; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }
  Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e); }

  Vector3 position() const;
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(Quaternion world);
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  // Product of the scales up the chain (rotation ignored, as a lossy scale is).
  Vector3 lossyScale() const;

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  void Translate(Vector3 delta) { SetPosition(position() + delta); }
  void Rotate(Vector3 eulerDegrees) { localRotation_ = localRotation_ * Quaternion::Euler(eulerDegrees); }

 private:
  friend class World;
  friend class GameObject;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;  // owned by the scene; unlinked before any is destroyed
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::One();
};

}  // namespace platform
