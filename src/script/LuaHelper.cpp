/*
 * Carries out scene, script and text operations for the scripts, with two guards deciding how an
 * absent or destroyed object is met: Require throws to the caller, Alive lets the function return
 * quietly or log. The four component lookups share Collect, which walks the object tree and asks
 * IsOfClass about each component. Copies and re-parenting read the placement first, change the
 * parent next and write the placement last. A delayed destroy attaches a DelayedDestroy component
 * that waits in a coroutine, and the script binding functions work through the object's
 * KX_LuaBehaviour.
 */
#include "script/LuaHelper.h"

#include <cmath>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <utf8cpp/utf8.h>

#include "core/StringTools.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneManager.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/HeldTable.h"
#include "platform/runtime/ValueJson.h"
#include "script/HostLookup.h"
#include "script/KX_LuaBehaviour.h"

bool LuaHelper::isLogoutLogin = false;
bool LuaHelper::TPlayer_isDismiss = false;
std::string LuaHelper::TPlayer_nickName;

namespace {

// An object that still exists in memory but is no longer alive counts as missing too. The member
// name goes into the message, as in "LuaHelper.SetParent: the object is missing", so the script's
// author sees which call failed.
template <class T>
const T& Require(const T* object, std::string_view member) {
  if (object == nullptr || !object->IsAlive()) {
    throw std::invalid_argument("LuaHelper." + std::string(member) + ": the object is missing");
  }
  return *object;
}

// The quiet counterpart of Require, for callers to whom an absent object is an ordinary case.
bool Alive(const platform::Object* object) { return object != nullptr && object->IsAlive(); }

// The engine's and the toolkits' classes live under "Engine."; the binding's
// own helpers under "platform.". Everything else registered is the client's.
bool IsOwnClass(std::string_view fullName) {
  // The dots belong to the prefixes: a class called "EngineSound" would still count as the
  // client's own.
  return !fullName.starts_with("Engine.") && !fullName.starts_with("platform.");
}

// Matches t itself or any class on the component's registered chain, which is how a derived
// component is found by its base. A component whose class is not registered has no chain to walk
// and matches by its exact name alone.
bool IsOfClass(const platform::Component& component, const platform::ClassInfo& t) {
  const platform::ClassRegistry& registry = platform::ClassRegistry::Global();
  const platform::ClassInfo* info = registry.Find(component.ClassName());
  if (info == nullptr) return component.ClassName() == t.fullName;
  for (const platform::ClassInfo* c : registry.Chain(*info)) {
    if (c == &t || c->fullName == t.fullName) return true;
  }
  return false;
}

// Components of class t on obj and, with `deep`, on its active descendants,
// depth first; stops after the first when `first` is set.
void Collect(const platform::GameObject& obj, const platform::ClassInfo& t, bool deep, bool first,
             LuaHelper::ComponentList& out) {
  // The active test applies to deep searches alone, and to the starting object as well: an
  // inactive root gives nothing here, while a shallow search still reads its components.
  if (deep && !obj.activeInHierarchy()) return;
  for (const auto& component : obj.components()) {
    if (!component->IsAlive() || !IsOfClass(*component, t)) continue;
    out.push_back(component);
    if (first) return;
  }
  if (!deep) return;
  for (platform::Transform* child : obj.transform()->children()) {
    Collect(*child->gameObject(), t, deep, first, out);
    // Ends the walk over the siblings once a child's subtree has given a match. This reads out as
    // "found something", so a caller that sets first must pass an empty list.
    if (first && !out.empty()) return;
  }
}

// Destroys its target once its time has passed. A copy of the object it
// sits on carries an unarmed one, which does nothing.
class DelayedDestroy final : public platform::GameBehaviour {
  PLATFORM_CLASS("LuaHelper.DelayedDestroy")

 public:
  DelayedDestroy() = default;
  // Copies the base part alone. The wait is started by Arm, which copying does not call.
  DelayedDestroy(const DelayedDestroy& other) : platform::GameBehaviour(other) {}

  // Taking the target as a shared pointer keeps its memory valid through the wait, even if
  // something else destroys the object meanwhile.
  void Arm(std::shared_ptr<platform::Object> target, double seconds) {
    StartCoroutine(Waiting(std::move(target), seconds));
  }

 private:
  // Static and with parameters by value: the coroutine frame owns its own copies, so nothing in it
  // refers back to Arm's arguments after Arm has returned.
  static platform::Routine Waiting(std::shared_ptr<platform::Object> target, double seconds) {
    co_await platform::WaitForSeconds{seconds};
    platform::Object::Destroy(target.get());
  }
};

}  // namespace

// ---- Components

const platform::ClassInfo* LuaHelper::GetType(std::string_view classname) {
  // A name can be refused for three reasons: it is unknown, it belongs to a class that is not a
  // component, or it is an engine or binding class.
  const platform::ClassInfo* info = platform::ClassRegistry::Global().Find(classname);
  if (info == nullptr || info->component == nullptr || !IsOwnClass(info->fullName)) return nullptr;
  return info;
}

std::shared_ptr<platform::Component> LuaHelper::GetComponent(const platform::GameObject* obj,
                                                             const platform::ClassInfo* t) {
  if (!Alive(obj) || t == nullptr) return nullptr;
  // With deep off and first on, Collect leaves at most one component in the list.
  ComponentList found;
  Collect(*obj, *t, false, true, found);
  return found.empty() ? nullptr : found.front();
}

std::optional<LuaHelper::ComponentList> LuaHelper::GetComponents(const platform::GameObject* obj,
                                                                 const platform::ClassInfo* t) {
  // No value means that obj or t was absent; an empty list means the object was searched and
  // nothing matched.
  if (!Alive(obj) || t == nullptr) return std::nullopt;
  ComponentList found;
  Collect(*obj, *t, false, false, found);
  return found;
}

std::shared_ptr<platform::Component> LuaHelper::GetComponentInChildren(const platform::GameObject* obj,
                                                                       const platform::ClassInfo* t) {
  if (!Alive(obj) || t == nullptr) return nullptr;
  ComponentList found;
  // The object's own components come before those below it. If it has no match, its first child is
  // inactive and its second is active with one, the second child's component is returned, since
  // the inactive branch is skipped whole.
  Collect(*obj, *t, true, true, found);
  return found.empty() ? nullptr : found.front();
}

std::optional<LuaHelper::ComponentList> LuaHelper::GetComponentsInChildren(const platform::GameObject* obj,
                                                                           const platform::ClassInfo* t) {
  if (!Alive(obj) || t == nullptr) return std::nullopt;
  ComponentList found;
  Collect(*obj, *t, true, false, found);
  return found;
}

// ---- Copies and removal

std::shared_ptr<platform::GameObject> LuaHelper::Instantiate(const platform::GameObject* original) {
  return platform::Object::Instantiate(Require(original, "Instantiate"));
}

std::shared_ptr<platform::GameObject> LuaHelper::InstantiateLocal(const platform::GameObject* original,
                                                                  platform::GameObject* parent,
                                                                  platform::Vector3 pos) {
  const platform::GameObject& source = Require(original, "InstantiateLocal");
  const platform::Transform& from = *source.transform();
  const platform::Vector3 localPosition = from.localPosition();
  const platform::Quaternion localRotation = from.localRotation();
  const platform::Vector3 localScale = from.localScale();
  // The engine's vector equality: a zero position cannot be asked for, it
  // always means the source's own.
  if (platform::Vector3::Dot(pos, pos) < 1e-10f) pos = localPosition;
  std::shared_ptr<platform::GameObject> copy = platform::Object::Instantiate(source);
  platform::Transform* to = copy->transform();
  // Has to come before the three setters, whose local values are then taken relative to the new
  // parent. With no live parent the copy stays where Instantiate put it.
  if (Alive(parent)) to->SetParent(parent->transform());
  to->SetLocalPosition(pos);
  to->SetLocalScale(localScale);
  to->SetLocalRotation(localRotation);
  return copy;
}

std::shared_ptr<platform::GameObject> LuaHelper::InstantiateGlobal(const platform::GameObject* original,
                                                                   platform::GameObject* parent) {
  const platform::GameObject& source = Require(original, "InstantiateGlobal");
  const platform::Transform& from = *source.transform();
  const platform::Vector3 position = from.position();
  const platform::Quaternion rotation = from.rotation();
  const platform::Vector3 localScale = from.localScale();
  std::shared_ptr<platform::GameObject> copy = platform::Object::Instantiate(source);
  platform::Transform* to = copy->transform();
  if (Alive(parent)) to->SetParent(parent->transform());
  // Position and rotation are written in world terms after the parenting, so the parent's own
  // placement does not shift the copy. Scale is carried over as a local value: a copy of local
  // scale 1 under a parent scaled by 2 shows at size 2.
  to->SetPosition(position);
  to->SetLocalScale(localScale);
  to->SetRotation(rotation);
  return copy;
}

void LuaHelper::SetParent(platform::GameObject* child, platform::GameObject* parent) {
  platform::Transform* moved = Require(child, "SetParent").transform();
  platform::Transform* to = Require(parent, "SetParent").transform();
  const platform::Vector3 localPosition = moved->localPosition();
  const platform::Quaternion localRotation = moved->localRotation();
  const platform::Vector3 localScale = moved->localScale();
  // The check comes before the setters, so a refused move throws without this function rewriting
  // the child's placement. After an accepted one they put back the local values read above.
  if (!moved->SetParent(to)) throw std::invalid_argument("LuaHelper.SetParent: a parent inside the child is refused");
  moved->SetLocalPosition(localPosition);
  moved->SetLocalRotation(localRotation);
  moved->SetLocalScale(localScale);
}

void LuaHelper::Destroy(platform::Object* original) { platform::Object::Destroy(original); }

void LuaHelper::Destroy(platform::Object* original, float t) {
  if (!Alive(original)) return;
  // Written as a negation so that NaN, for which every comparison is false, is destroyed at once
  // along with zero and negative times.
  if (!(t > 0)) {
    platform::Object::Destroy(original);
    return;
  }
  // The wait runs on the object itself, so it ends with the object.
  auto* component = dynamic_cast<platform::Component*>(original);
  platform::GameObject* holder =
      component != nullptr ? component->gameObject() : dynamic_cast<platform::GameObject*>(original);
  // Reached when original is neither a component nor a game object, or when its game object is
  // gone. There is nothing to run the wait on, so the delay is dropped.
  if (!Alive(holder)) {
    platform::Object::Destroy(original);
    return;
  }
  // The holder carries the wait, but the target is original: for a component, that component is
  // destroyed after t seconds and not its game object.
  holder->AddComponent<DelayedDestroy>()->Arm(original->shared_from_this(), t);
}

void LuaHelper::DestroyImmediate(platform::Object* original, bool allowDestroyingAssets) {
  if (!Alive(original)) return;
  // A loaded asset is a template (or a part of one): outside the scene, shared
  // by every later copy. It goes only when asked for, and then whole.
  auto* component = dynamic_cast<platform::Component*>(original);
  platform::GameObject* object =
      component != nullptr ? component->gameObject() : dynamic_cast<platform::GameObject*>(original);
  // Anything outside a template, including an object that is neither a component nor a game
  // object, takes the ordinary immediate path, whatever allowDestroyingAssets says.
  if (object == nullptr || !object->isTemplate()) {
    platform::Object::DestroyImmediate(original);
    return;
  }
  if (!allowDestroyingAssets) {
    platform::Log::Error(
        "Destroying assets is not permitted to avoid data loss. If you really want to remove an asset use "
        "DestroyImmediate (theObject, true);");
    return;
  }
  // Climbs from whatever part was passed in to the top of the template, so naming a nested child
  // releases the whole tree.
  platform::Transform* root = object->transform();
  while (root->parent() != nullptr) root = root->parent();
  platform::GameObject::ReleaseTemplate(*root->gameObject());
}

void LuaHelper::DestroyChild(platform::GameObject* parentObj) {
  if (!Alive(parentObj)) {
    platform::Log::Error("parentObj is Null!");
    return;
  }
  for (platform::Transform* child : parentObj->transform()->children()) platform::Object::Destroy(child->gameObject());
}

// ---- Hierarchy

std::shared_ptr<platform::GameObject> LuaHelper::Find(std::string_view name) { return platform::GameObject::Find(name); }

std::shared_ptr<platform::GameObject> LuaHelper::FindChild(const platform::GameObject* Parent,
                                                           std::string_view childName) {
  // An absent Parent throws, while a name that is not found gives none.
  platform::Transform* found = Require(Parent, "FindChild").transform()->Find(childName);
  return found != nullptr ? found->gameObjectShared() : nullptr;
}

std::shared_ptr<platform::GameObject> LuaHelper::FindWithTag(std::string_view tag) {
  return platform::GameObject::FindWithTag(tag);
}

// The vector is the caller's own, but its pointers do not own the children: they must not be used
// after a child is gone.
std::vector<platform::Transform*> LuaHelper::GetAllChild(const platform::GameObject* obj) {
  return Require(obj, "GetAllChild").transform()->children();
}

void LuaHelper::ForeachChild(const platform::GameObject* parent,
                             const platform::Delegate<void(int, platform::GameObject*)>& eachFn) {
  const platform::Transform* transform = Require(parent, "ForeachChild").transform();
  if (!eachFn) throw std::invalid_argument("LuaHelper.ForeachChild: the function is missing");
  // Fixed before the first call, so children the function adds do not prolong the loop. With three
  // children the index runs 0, 1, 2 at most.
  const int count = transform->childCount();
  for (int i = 0; i < count; ++i) {
    // The function may take children away; the loop ends where they run out.
    platform::Transform* child = transform->GetChild(i);
    if (child == nullptr) break;
    eachFn(i, child->gameObject());
  }
}

bool LuaHelper::checkGameObject(const platform::GameObject* go) { return Alive(go); }

// ---- Script binding

platform::GameObject* LuaHelper::callMethod(platform::GameObject* go, std::string_view method,
                                            const platform::ValueList& args) {
  const platform::GameObject& target = Require(go, "callMethod");
  const auto behaviour = target.GetComponent<KX_LuaBehaviour>();
  // A missing behaviour is logged and go is still returned, unlike a missing go, which throws
  // above. The script function's result is dropped.
  if (!behaviour) {
    platform::Log::Error(target.name() + "上不存在KX_LuaBehaviour,调用" + std::string(method) + "失败");
    return go;
  }
  behaviour->CallMethod(method, args);
  return go;
}

std::shared_ptr<platform::LuaTable> LuaHelper::bindingLua(platform::GameObject* go, std::string_view luaFile) {
  Require(go, "bindingLua");
  std::shared_ptr<KX_LuaBehaviour> behaviour = go->GetComponent<KX_LuaBehaviour>();
  // Added only when none is there, so binding the same object twice runs the second script on the
  // same behaviour instead of stacking another one.
  if (!behaviour) behaviour = go->AddComponent<KX_LuaBehaviour>();
  behaviour->DoFile(luaFile);
  return behaviour->GetChunk();
}

std::shared_ptr<platform::LuaTable> LuaHelper::getLuaTable(const platform::GameObject* go) {
  const platform::GameObject& target = Require(go, "getLuaTable");
  const auto behaviour = target.GetComponent<KX_LuaBehaviour>();
  // None comes back in two ways: with a log line when there is no behaviour, and without one when
  // the behaviour has no table to give.
  if (!behaviour) {
    platform::Log::Error(target.name() + "上不存在KX_LuaBehaviour,获取LuaTable失败");
    return nullptr;
  }
  return behaviour->GetChunk();
}

// ---- Texts and data

std::string LuaHelper::UnEscapeURL(std::string_view str) {
  // Text that cannot be decoded becomes an empty string, which the caller cannot tell from an
  // empty input.
  return StringTools::urlDecode(std::string(str)).value_or(std::string());
}

std::string LuaHelper::GetUTF8String(const platform::ByteVector& bytes) {
  // A malformed sequence reads as U+FFFD, as everywhere the client reads UTF-8.
  std::string text;
  // Enough for well-formed input. The text can still grow beyond it, because a single bad byte is
  // replaced by the three bytes of U+FFFD.
  text.reserve(bytes.size());
  utf8::replace_invalid(bytes.begin(), bytes.end(), std::back_inserter(text));
  return text;
}

// The bytes are copied as they are, with no check of the encoding and no terminator added.
platform::ByteVector LuaHelper::GetBytes(std::string_view utf8Str) {
  return platform::ByteVector(utf8Str.begin(), utf8Str.end());
}

// Ten Latin letters "abcdefghij" with len 7 leave 7 - 3 = 4 columns and give "abcd...". Four
// ideographs are 8 wide, so two of them fit and the result is again 7 wide. For a len below 3 no
// character fits and a too wide text becomes "..." alone, which is then wider than len.
std::string LuaHelper::HandCharacter(std::string_view s, int len) {
  if (StringTools::DisplayWidth(s) <= len) return std::string(s);
  // The longest prefix of whole characters that leaves room for "...".
  std::string kept;
  long long width = 0;
  for (std::size_t at = 0; at < s.size();) {
    // Starts one byte on, so the loop advances even on malformed text, then takes in the
    // continuation bytes (10xxxxxx). Cutting between them would leave a broken character before
    // the dots.
    std::size_t next = at + 1;
    while (next < s.size() && (static_cast<unsigned char>(s[next]) & 0xC0) == 0x80) ++next;
    const std::string_view character = s.substr(at, next - at);
    width += StringTools::DisplayWidth(character);
    // The subtraction is done in the wider type, so a very negative len cannot overflow.
    if (width > static_cast<long long>(len) - 3) break;
    kept.append(character);
    at = next;
  }
  return kept + "...";
}

platform::Value LuaHelper::GetHashTable(std::string_view str) {
  std::optional<platform::Value> decoded = platform::FromJson(str);
  // Tested before the object check, so unreadable text and a JSON null both give an empty value,
  // while "[1,2]" goes on to throw.
  if (!decoded || decoded->IsNull()) return {};
  if (!decoded->AsDict()) throw std::invalid_argument("LuaHelper.GetHashTable: the JSON text is not an object");
  return std::move(*decoded);
}

// The direction from the first point to the second, from -180 to 180 degrees, with 0 along
// positive x. From (0,0) to (0,1) it is 90, to (-1,-1) it is -135, and two equal points give 0.
float LuaHelper::GetAngle(float p1x, float p1y, float p2x, float p2y) {
  constexpr float kDegreesPerRadian = 57.295776f;
  return std::atan2(p2y - p1y, p2x - p1x) * kDegreesPerRadian;
}

// ---- Assets, sound, scenes

void LuaHelper::RefreshShader(const platform::AssetBundle* assetBundle) {
  // This platform draws no pixels: bundles carry no materials, so there is
  // no shader to re-bind; the bundle is only checked.
  Require(assetBundle, "RefreshShader");
}

void LuaHelper::SetBackGround(bool _isPlay) {
  // The sound service sits above this layer: reached by name, as the scripts reach it.
  HostLookup::CallStatic(_isPlay ? HostLookup::kPlayBackGround : HostLookup::kStopMusic, {});
}

void LuaHelper::Application_LoadLevel(const std::string& _scenename) { platform::SceneManager::LoadScene(_scenename); }

// ---- Diagnostics

void LuaHelper::tracePrefabs(const platform::Value& prefabs) {
  // Brings the argument into host form first, so the dictionary and list tests below see one kind
  // of table. A null prints nothing, and any other value that is not a table throws.
  const platform::Value table = platform::HostForm(prefabs);
  if (const auto dict = table.AsDict()) {
    for (const auto& [key, value] : dict->Entries()) platform::Log::Warning(key.ToString() + "," + value.ToString());
    return;
  }
  if (const auto list = table.AsList()) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      // Numbered from 1, as scripts index their lists: the first element prints as "1," and its
      // text.
      platform::Log::Warning(std::to_string(i + 1) + "," + (*list)[i].ToString());
    }
    return;
  }
  if (!table.IsNull()) throw std::invalid_argument("LuaHelper.tracePrefabs: a table is required");
}
