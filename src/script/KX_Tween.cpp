#include "script/KX_Tween.h"

#include <algorithm>
#include <utility>

#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Slider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Transform.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/Tweens.h"

namespace {

namespace tw = platform::tween;
using platform::Quaternion;
using platform::Transform;
using platform::Vector2;
using platform::Vector3;
using TweenPtr = KX_Tween::TweenPtr;

// Every starter's target is read and written through at the tween's steps. A
// missing one is the caller's error; a destroyed one makes no tween, as the
// engine would end it at its first step anyway.
template <class T>
bool Usable(const std::shared_ptr<T>& target) {
  if (!target) throw platform::ScriptError("no target: it is nil or its object was destroyed");
  return target->IsAlive();
}

template <class T>
std::shared_ptr<platform::HostObject> AsTarget(const std::shared_ptr<T>& target) {
  return std::static_pointer_cast<platform::HostObject>(target);
}

// Hands the tween to the engine with its target set.
template <class T, class Target>
std::shared_ptr<T> Start(std::shared_ptr<T> tween, const std::shared_ptr<Target>& target) {
  tween->SetTarget(AsTarget(target));
  return tw::TweenEngine::Current().Add(std::move(tween));
}

template <class V>
TweenPtr ValueStart(const std::shared_ptr<platform::HostObject>& target, tw::Getter<V> get, tw::Setter<V> set,
                    V end, float duration, bool snapping, tw::AxisConstraint axis = tw::AxisConstraint::None) {
  auto tween = std::make_shared<tw::ValueTween<V>>(std::move(get), std::move(set), end, duration);
  tween->SetSnapping(snapping).SetAxisConstraint(axis);
  tween->SetTarget(target);
  return tw::TweenEngine::Current().Add(std::move(tween));
}

// The property captures hold the target itself; a destroyed target stops the
// tween in the engine before any of them runs again.
TweenPtr WorldMove(const std::shared_ptr<Transform>& t, Vector3 end, float duration, bool snapping,
                   tw::AxisConstraint axis = tw::AxisConstraint::None) {
  return ValueStart<Vector3>(
      AsTarget(t), [t] { return t->position(); }, [t](Vector3 p) { t->SetPosition(p); }, end, duration, snapping,
      axis);
}

TweenPtr LocalMove(const std::shared_ptr<Transform>& t, Vector3 end, float duration, bool snapping,
                   tw::AxisConstraint axis = tw::AxisConstraint::None) {
  return ValueStart<Vector3>(
      AsTarget(t), [t] { return t->localPosition(); }, [t](Vector3 p) { t->SetLocalPosition(p); }, end, duration,
      snapping, axis);
}

TweenPtr Scale(const std::shared_ptr<Transform>& t, Vector3 end, float duration,
               tw::AxisConstraint axis = tw::AxisConstraint::None) {
  return ValueStart<Vector3>(
      AsTarget(t), [t] { return t->localScale(); }, [t](Vector3 s) { t->SetLocalScale(s); }, end, duration, false,
      axis);
}

Vector3 OnAxis(tw::AxisConstraint axis, float value) {
  return {axis == tw::AxisConstraint::X ? value : 0, axis == tw::AxisConstraint::Y ? value : 0,
          axis == tw::AxisConstraint::Z ? value : 0};
}

TweenPtr Path(const std::shared_ptr<Transform>& t, std::vector<Vector3> path, float duration, int type, int mode,
              int resolution, std::optional<platform::Color> gizmo, bool local) {
  tw::Getter<Vector3> get = local ? tw::Getter<Vector3>([t] { return t->localPosition(); })
                                  : tw::Getter<Vector3>([t] { return t->position(); });
  tw::Setter<Vector3> set = local ? tw::Setter<Vector3>([t](Vector3 p) { t->SetLocalPosition(p); })
                                  : tw::Setter<Vector3>([t](Vector3 p) { t->SetPosition(p); });
  return Start(std::make_shared<tw::PathTween>(std::move(get), std::move(set), std::move(path), duration,
                                               static_cast<tw::PathType>(type), static_cast<tw::PathMode>(mode),
                                               std::max(1, resolution), gizmo),
               t);
}

tw::TweenEngine& Engine() { return tw::TweenEngine::Current(); }

}  // namespace

TweenPtr KX_Tween::DOMove(const std::shared_ptr<Transform>& target, Vector3 endValue, float duration, bool snapping) {
  if (!Usable(target)) return nullptr;
  return WorldMove(target, endValue, duration, snapping);
}
TweenPtr KX_Tween::DOMoveX(const std::shared_ptr<Transform>& target, float endValue, float duration, bool snapping) {
  if (!Usable(target)) return nullptr;
  return WorldMove(target, OnAxis(tw::AxisConstraint::X, endValue), duration, snapping, tw::AxisConstraint::X);
}
TweenPtr KX_Tween::DOMoveY(const std::shared_ptr<Transform>& target, float endValue, float duration, bool snapping) {
  if (!Usable(target)) return nullptr;
  return WorldMove(target, OnAxis(tw::AxisConstraint::Y, endValue), duration, snapping, tw::AxisConstraint::Y);
}
TweenPtr KX_Tween::DOMoveZ(const std::shared_ptr<Transform>& target, float endValue, float duration, bool snapping) {
  if (!Usable(target)) return nullptr;
  return WorldMove(target, OnAxis(tw::AxisConstraint::Z, endValue), duration, snapping, tw::AxisConstraint::Z);
}
TweenPtr KX_Tween::DOLocalMove(const std::shared_ptr<Transform>& target, Vector3 endValue, float duration,
                               bool snapping) {
  if (!Usable(target)) return nullptr;
  return LocalMove(target, endValue, duration, snapping);
}
TweenPtr KX_Tween::DOLocalMoveX(const std::shared_ptr<Transform>& target, float endValue, float duration,
                                bool snapping) {
  if (!Usable(target)) return nullptr;
  return LocalMove(target, OnAxis(tw::AxisConstraint::X, endValue), duration, snapping, tw::AxisConstraint::X);
}
TweenPtr KX_Tween::DOLocalMoveY(const std::shared_ptr<Transform>& target, float endValue, float duration,
                                bool snapping) {
  if (!Usable(target)) return nullptr;
  return LocalMove(target, OnAxis(tw::AxisConstraint::Y, endValue), duration, snapping, tw::AxisConstraint::Y);
}
TweenPtr KX_Tween::DOLocalMoveZ(const std::shared_ptr<Transform>& target, float endValue, float duration,
                                bool snapping) {
  if (!Usable(target)) return nullptr;
  return LocalMove(target, OnAxis(tw::AxisConstraint::Z, endValue), duration, snapping, tw::AxisConstraint::Z);
}

TweenPtr KX_Tween::DORotate(const std::shared_ptr<Transform>& t, Vector3 endValue, float duration, int mode) {
  if (!Usable(t)) return nullptr;
  return Start(std::make_shared<tw::RotationTween>([t] { return t->rotation(); },
                                                   [t](Quaternion q) { t->SetRotation(q); }, endValue, duration,
                                                   static_cast<tw::RotateMode>(mode)),
               t);
}
TweenPtr KX_Tween::DOLocalRotate(const std::shared_ptr<Transform>& t, Vector3 endValue, float duration, int mode) {
  if (!Usable(t)) return nullptr;
  return Start(std::make_shared<tw::RotationTween>([t] { return t->localRotation(); },
                                                   [t](Quaternion q) { t->SetLocalRotation(q); }, endValue,
                                                   duration, static_cast<tw::RotateMode>(mode)),
               t);
}

TweenPtr KX_Tween::DOScale(const std::shared_ptr<Transform>& target, Vector3 endValue, float duration) {
  if (!Usable(target)) return nullptr;
  return Scale(target, endValue, duration);
}
TweenPtr KX_Tween::DOScale(const std::shared_ptr<Transform>& target, float x, float y, float z, float duration) {
  if (!Usable(target)) return nullptr;
  return Scale(target, {x, y, z}, duration);
}
TweenPtr KX_Tween::DOScaleX(const std::shared_ptr<Transform>& target, float endValue, float duration) {
  if (!Usable(target)) return nullptr;
  return Scale(target, OnAxis(tw::AxisConstraint::X, endValue), duration, tw::AxisConstraint::X);
}
TweenPtr KX_Tween::DOScaleY(const std::shared_ptr<Transform>& target, float endValue, float duration) {
  if (!Usable(target)) return nullptr;
  return Scale(target, OnAxis(tw::AxisConstraint::Y, endValue), duration, tw::AxisConstraint::Y);
}
TweenPtr KX_Tween::DOScaleZ(const std::shared_ptr<Transform>& target, float endValue, float duration) {
  if (!Usable(target)) return nullptr;
  return Scale(target, OnAxis(tw::AxisConstraint::Z, endValue), duration, tw::AxisConstraint::Z);
}

TweenPtr KX_Tween::DOLookAt(const std::shared_ptr<Transform>& t, Vector3 towards, float duration, int axisConstraint,
                            std::optional<Vector3> up) {
  if (!Usable(t)) return nullptr;
  return Start(tw::RotationTween::LookAt([t] { return t->rotation(); }, [t](Quaternion q) { t->SetRotation(q); },
                                         [t] { return t->position(); }, towards, duration,
                                         static_cast<tw::AxisConstraint>(axisConstraint), up),
               t);
}

TweenPtr KX_Tween::DOPunchPosition(const std::shared_ptr<Transform>& t, Vector3 punch, float duration, int vibrato,
                                   float elasticity, bool snapping) {
  if (!Usable(t)) return nullptr;
  auto tween = std::make_shared<tw::PunchTween>([t] { return t->localPosition(); },
                                                [t](Vector3 p) { t->SetLocalPosition(p); }, punch, duration, vibrato,
                                                elasticity);
  tween->SetSnapping(snapping);
  return Start(std::move(tween), t);
}
TweenPtr KX_Tween::DOPunchScale(const std::shared_ptr<Transform>& t, Vector3 punch, float duration, int vibrato,
                                float elasticity) {
  if (!Usable(t)) return nullptr;
  return Start(std::make_shared<tw::PunchTween>([t] { return t->localScale(); },
                                                [t](Vector3 s) { t->SetLocalScale(s); }, punch, duration, vibrato,
                                                elasticity),
               t);
}
TweenPtr KX_Tween::DOPunchRotation(const std::shared_ptr<Transform>& t, Vector3 punch, float duration, int vibrato,
                                   float elasticity) {
  if (!Usable(t)) return nullptr;
  return Start(std::make_shared<tw::PunchTween>([t] { return t->localEulerAngles(); },
                                                [t](Vector3 e) { t->SetLocalEulerAngles(e); }, punch, duration,
                                                vibrato, elasticity),
               t);
}

TweenPtr KX_Tween::DOShakePosition(const std::shared_ptr<Transform>& t, float duration, Vector3 strength, int vibrato,
                                   float randomness, bool snapping) {
  if (!Usable(t)) return nullptr;
  auto tween = std::make_shared<tw::ShakeTween>([t] { return t->localPosition(); },
                                                [t](Vector3 p) { t->SetLocalPosition(p); }, strength, duration,
                                                vibrato, randomness, false);
  tween->SetSnapping(snapping);
  return Start(std::move(tween), t);
}
TweenPtr KX_Tween::DOShakeRotation(const std::shared_ptr<Transform>& t, float duration, Vector3 strength, int vibrato,
                                   float randomness) {
  if (!Usable(t)) return nullptr;
  return Start(std::make_shared<tw::ShakeTween>([t] { return t->localEulerAngles(); },
                                                [t](Vector3 e) { t->SetLocalEulerAngles(e); }, strength, duration,
                                                vibrato, randomness, false),
               t);
}
TweenPtr KX_Tween::DOShakeScale(const std::shared_ptr<Transform>& t, float duration, Vector3 strength, int vibrato,
                                float randomness) {
  if (!Usable(t)) return nullptr;
  return Start(std::make_shared<tw::ShakeTween>([t] { return t->localScale(); },
                                                [t](Vector3 s) { t->SetLocalScale(s); }, strength, duration, vibrato,
                                                randomness, false),
               t);
}

TweenPtr KX_Tween::DOPath(const std::shared_ptr<Transform>& t, std::vector<Vector3> path, float duration, int pathType,
                          int pathMode, int resolution, std::optional<platform::Color> gizmoColor) {
  if (!Usable(t)) return nullptr;
  return Path(t, std::move(path), duration, pathType, pathMode, resolution, gizmoColor, false);
}
TweenPtr KX_Tween::DOLocalPath(const std::shared_ptr<Transform>& t, std::vector<Vector3> path, float duration,
                               int pathType, int pathMode, int resolution, std::optional<platform::Color> gizmoColor) {
  if (!Usable(t)) return nullptr;
  return Path(t, std::move(path), duration, pathType, pathMode, resolution, gizmoColor, true);
}

TweenPtr KX_Tween::DOAnchorPos(const std::shared_ptr<platform::RectTransform>& r, Vector2 endValue, float duration,
                               bool snapping) {
  if (!Usable(r)) return nullptr;
  return ValueStart<Vector2>(
      AsTarget(r), [r] { return r->anchoredPosition(); }, [r](Vector2 p) { r->SetAnchoredPosition(p); }, endValue,
      duration, snapping);
}
TweenPtr KX_Tween::DOAnchorPos3D(const std::shared_ptr<platform::RectTransform>& r, Vector3 endValue, float duration,
                                 bool snapping) {
  if (!Usable(r)) return nullptr;
  // The anchored position in x and y, the local depth in z.
  return ValueStart<Vector3>(
      AsTarget(r),
      [r] {
        const Vector2 p = r->anchoredPosition();
        return Vector3{p.x, p.y, r->transform()->localPosition().z};
      },
      [r](Vector3 p) {
        Transform* t = r->transform();
        Vector3 local = t->localPosition();
        local.z = p.z;
        t->SetLocalPosition(local);
        r->SetAnchoredPosition({p.x, p.y});
      },
      endValue, duration, snapping);
}
TweenPtr KX_Tween::DOSizeDelta(const std::shared_ptr<platform::RectTransform>& r, Vector2 endValue, float duration,
                               bool snapping) {
  if (!Usable(r)) return nullptr;
  return ValueStart<Vector2>(
      AsTarget(r), [r] { return r->sizeDelta(); }, [r](Vector2 s) { r->SetSizeDelta(s); }, endValue, duration,
      snapping);
}
TweenPtr KX_Tween::DOValue(const std::shared_ptr<platform::Slider>& s, float endValue, float duration, bool snapping) {
  if (!Usable(s)) return nullptr;
  return ValueStart<float>(
      AsTarget(s), [s] { return s->value(); }, [s](float v) { s->SetValue(v); }, endValue, duration, snapping);
}

TweenPtr KX_Tween::DOShakePosition(const std::shared_ptr<platform::Camera>& c, float duration, Vector3 strength,
                                   int vibrato, float randomness, bool ignoreDepth) {
  if (!Usable(c)) return nullptr;
  return Start(std::make_shared<tw::ShakeTween>([c] { return c->transform()->localPosition(); },
                                                [c](Vector3 p) { c->transform()->SetLocalPosition(p); }, strength,
                                                duration, vibrato, randomness, ignoreDepth),
               c);
}
TweenPtr KX_Tween::DOShakeRotation(const std::shared_ptr<platform::Camera>& c, float duration, Vector3 strength,
                                   int vibrato, float randomness) {
  if (!Usable(c)) return nullptr;
  return Start(std::make_shared<tw::ShakeTween>([c] { return c->transform()->localEulerAngles(); },
                                                [c](Vector3 e) { c->transform()->SetLocalEulerAngles(e); }, strength,
                                                duration, vibrato, randomness, false),
               c);
}

TweenPtr KX_Tween::setTweener(const platform::Value& go, const TweenPtr& t, int easeType,
                              const platform::Value& luafuc, std::optional<platform::ValueList> args) {
  if (!t) return t;
  t->SetEase(static_cast<tw::Ease>(easeType));
  std::shared_ptr<platform::Callable> function = luafuc.AsCallable();
  if (!function) return t;
  std::optional<platform::ValueList> list;
  if (args) {
    list.emplace();
    list->reserve(args->size() + 1);
    list->push_back(go);
    list->insert(list->end(), args->begin(), args->end());
  }
  // A script function runs protected and is inert once its environment has
  // closed; its results are dropped.
  t->OnComplete([function, list = std::move(list)] {
    if (list) {
      function->Invoke(*list);
    } else {
      function->Invoke({});
    }
  });
  return t;
}

int KX_Tween::DOComplete(const platform::HostObject* target) { return Engine().Complete(target); }
int KX_Tween::DOKill(const platform::HostObject* target, bool complete) { return Engine().Kill(target, complete); }
void KX_Tween::TweenerKill(const TweenPtr& t, bool complete) {
  if (t) t->Kill(complete);
}
int KX_Tween::DOFlip(const platform::HostObject* target) { return Engine().Flip(target); }
int KX_Tween::DOGoto(const platform::HostObject* target, float to, bool andPlay) {
  return Engine().Goto(target, to, andPlay);
}
int KX_Tween::DOPause(const TweenPtr& t) { return Engine().Pause(t.get()); }
int KX_Tween::DOPlay(const platform::HostObject* target) { return Engine().Play(target); }
int KX_Tween::DOPlayBackwards(const platform::HostObject* target) { return Engine().PlayBackwards(target); }
int KX_Tween::DOPlayForward(const platform::HostObject* target) { return Engine().PlayForward(target); }
int KX_Tween::DORestart(const platform::HostObject* target) { return Engine().Restart(target); }
int KX_Tween::DORewind(const platform::HostObject* target) { return Engine().Rewind(target); }
int KX_Tween::DOTogglePause(const platform::HostObject* target) { return Engine().TogglePause(target); }
