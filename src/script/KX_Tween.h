#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"
#include "platform/tween/Tween.h"

namespace platform {
class Camera;
class Component;
class RectTransform;
class Slider;
class Transform;
}  // namespace platform

// The one door to the tween engine for the scripts and the host's own UI.
// Each starter makes one tween of one property of one target, from the
// value the property holds when the tween starts to the end value, with the
// target as the tween's target (so the control calls find it by the target),
// and returns it; setTweener then gives it an ease and a completion call.
// A nil target is a script error; a destroyed one makes no tween (null).
// Static; keeps nothing between calls. Main thread only.
class KX_Tween {
  PLATFORM_CLASS_NAME("KX_Tween")

 public:
  KX_Tween() = delete;

  using Tween = platform::tween::Tween;
  using TweenPtr = std::shared_ptr<Tween>;
  using Vector2 = platform::Vector2;
  using Vector3 = platform::Vector3;
  using Transform = platform::Transform;

  // ---- Transform ---------------------------------------------------------------
  static TweenPtr DOMove(const std::shared_ptr<Transform>& target, Vector3 endValue, float duration,
                         bool snapping = false);
  static TweenPtr DOMoveX(const std::shared_ptr<Transform>& target, float endValue, float duration,
                          bool snapping = false);
  static TweenPtr DOMoveY(const std::shared_ptr<Transform>& target, float endValue, float duration,
                          bool snapping = false);
  static TweenPtr DOMoveZ(const std::shared_ptr<Transform>& target, float endValue, float duration,
                          bool snapping = false);
  static TweenPtr DOLocalMove(const std::shared_ptr<Transform>& target, Vector3 endValue, float duration,
                              bool snapping = false);
  static TweenPtr DOLocalMoveX(const std::shared_ptr<Transform>& target, float endValue, float duration,
                               bool snapping = false);
  static TweenPtr DOLocalMoveY(const std::shared_ptr<Transform>& target, float endValue, float duration,
                               bool snapping = false);
  static TweenPtr DOLocalMoveZ(const std::shared_ptr<Transform>& target, float endValue, float duration,
                               bool snapping = false);
  static TweenPtr DORotate(const std::shared_ptr<Transform>& target, Vector3 endValue, float duration, int mode = 0);
  static TweenPtr DOLocalRotate(const std::shared_ptr<Transform>& target, Vector3 endValue, float duration,
                                int mode = 0);
  static TweenPtr DOScale(const std::shared_ptr<Transform>& target, Vector3 endValue, float duration);
  static TweenPtr DOScale(const std::shared_ptr<Transform>& target, float x, float y, float z, float duration);
  static TweenPtr DOScaleX(const std::shared_ptr<Transform>& target, float endValue, float duration);
  static TweenPtr DOScaleY(const std::shared_ptr<Transform>& target, float endValue, float duration);
  static TweenPtr DOScaleZ(const std::shared_ptr<Transform>& target, float endValue, float duration);
  static TweenPtr DOLookAt(const std::shared_ptr<Transform>& target, Vector3 towards, float duration,
                           int axisConstraint = 0, std::optional<Vector3> up = std::nullopt);
  static TweenPtr DOPunchPosition(const std::shared_ptr<Transform>& target, Vector3 punch, float duration,
                                  int vibrato = 10, float elasticity = 1, bool snapping = false);
  static TweenPtr DOPunchScale(const std::shared_ptr<Transform>& target, Vector3 punch, float duration,
                               int vibrato = 10, float elasticity = 1);
  static TweenPtr DOPunchRotation(const std::shared_ptr<Transform>& target, Vector3 punch, float duration,
                                  int vibrato = 10, float elasticity = 1);
  // Strength: the same on every axis, or per axis.
  static TweenPtr DOShakePosition(const std::shared_ptr<Transform>& target, float duration, Vector3 strength,
                                  int vibrato = 10, float randomness = 90, bool snapping = false);
  static TweenPtr DOShakeRotation(const std::shared_ptr<Transform>& target, float duration, Vector3 strength,
                                  int vibrato = 10, float randomness = 90);
  static TweenPtr DOShakeScale(const std::shared_ptr<Transform>& target, float duration, Vector3 strength,
                               int vibrato = 10, float randomness = 90);
  static TweenPtr DOPath(const std::shared_ptr<Transform>& target, std::vector<Vector3> path, float duration,
                         int pathType = 0, int pathMode = 1, int resolution = 10,
                         std::optional<platform::Color> gizmoColor = std::nullopt);
  static TweenPtr DOLocalPath(const std::shared_ptr<Transform>& target, std::vector<Vector3> path, float duration,
                              int pathType = 0, int pathMode = 1, int resolution = 10,
                              std::optional<platform::Color> gizmoColor = std::nullopt);

  // ---- Canvas elements, slider, camera -------------------------------------------
  static TweenPtr DOAnchorPos(const std::shared_ptr<platform::RectTransform>& target, Vector2 endValue,
                              float duration, bool snapping = false);
  static TweenPtr DOAnchorPos3D(const std::shared_ptr<platform::RectTransform>& target, Vector3 endValue,
                                float duration, bool snapping = false);
  static TweenPtr DOSizeDelta(const std::shared_ptr<platform::RectTransform>& target, Vector2 endValue,
                              float duration, bool snapping = false);
  static TweenPtr DOValue(const std::shared_ptr<platform::Slider>& target, float endValue, float duration,
                          bool snapping = false);
  // A number strength leaves the camera's depth alone.
  static TweenPtr DOShakePosition(const std::shared_ptr<platform::Camera>& target, float duration, Vector3 strength,
                                  int vibrato = 10, float randomness = 90, bool ignoreDepth = false);
  static TweenPtr DOShakeRotation(const std::shared_ptr<platform::Camera>& target, float duration, Vector3 strength,
                                  int vibrato = 10, float randomness = 90);

  // ---- Ease and completion -------------------------------------------------------
  // Stores the ease number unchanged; with a function, replaces the tween's
  // completion by a call of it with go in front of args' elements (no
  // argument at all when args is absent).
  static TweenPtr setTweener(const platform::Value& go, const TweenPtr& t, int easeType = 1,
                             const platform::Value& luafuc = {}, std::optional<platform::ValueList> args = std::nullopt);

  // ---- Control by target: each returns how many tweens it changed -------------------
  static int DOComplete(const platform::HostObject* target);
  static int DOKill(const platform::HostObject* target, bool complete = false);
  static void TweenerKill(const TweenPtr& t, bool complete = false);
  static int DOFlip(const platform::HostObject* target);
  static int DOGoto(const platform::HostObject* target, float to, bool andPlay = false);
  // Pauses the tweens whose target or id is this tween: none the starters make.
  static int DOPause(const TweenPtr& t);
  static int DOPlay(const platform::HostObject* target);
  static int DOPlayBackwards(const platform::HostObject* target);
  static int DOPlayForward(const platform::HostObject* target);
  static int DORestart(const platform::HostObject* target);
  static int DORewind(const platform::HostObject* target);
  static int DOTogglePause(const platform::HostObject* target);
};
