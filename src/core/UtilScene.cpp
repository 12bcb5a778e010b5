// The members of Util that find and arrange scene objects, read canvas
// positions and the scene, and ask about the network.

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "core/Util.h"
#include "core/UtilSupport.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/RectTransformUtility.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"

namespace {

using util_support::Missing;
using util_support::Require;

bool HasNetworkInterface() {
  ifaddrs* interfaces = nullptr;
  if (::getifaddrs(&interfaces) != 0) return false;
  bool found = false;
  for (const ifaddrs* it = interfaces; it != nullptr && !found; it = it->ifa_next) {
    if (it->ifa_addr == nullptr) continue;
    const int family = it->ifa_addr->sa_family;
    const unsigned flags = it->ifa_flags;
    found = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 &&
            (flags & IFF_LOOPBACK) == 0;
  }
  ::freeifaddrs(interfaces);
  return found;
}

bool ActiveSceneIs(std::string_view name) { return platform::SceneManager::GetActiveSceneName() == name; }

}  // namespace

std::shared_ptr<platform::GameObject> Util::Child(platform::GameObject* go, std::string_view subnode) {
  return Child(Require(go, "Util.Child").transform(), subnode);
}

std::shared_ptr<platform::GameObject> Util::Child(platform::Transform* go, std::string_view subnode) {
  platform::Transform* found = Require(go, "Util.Child").Find(subnode);
  return found != nullptr ? found->gameObjectShared() : nullptr;
}

std::shared_ptr<platform::GameObject> Util::Peer(platform::GameObject* go, std::string_view subnode) {
  return Peer(Require(go, "Util.Peer").transform(), subnode);
}

std::shared_ptr<platform::GameObject> Util::Peer(platform::Transform* go, std::string_view subnode) {
  const platform::Transform* parent = Require(go, "Util.Peer").parent();
  if (parent == nullptr) throw std::invalid_argument("Util.Peer: \"" + go->name() + "\" has no parent");
  platform::Transform* found = parent->Find(subnode);
  return found != nullptr ? found->gameObjectShared() : nullptr;
}

void Util::ClearChild(platform::Transform* go) {
  if (Missing(go)) return;
  for (int i = go->childCount() - 1; i >= 0; --i) platform::Object::Destroy(go->GetChild(i)->gameObject());
}

void Util::ClearChild(platform::GameObject* go) {
  if (!Missing(go)) ClearChild(go->transform());
}

platform::Vector2 Util::WorldToCanvasPos(const platform::Canvas* canvas, platform::Vector3 world) {
  const platform::Canvas& own = Require(canvas, "Util.WorldToCanvasPos");
  const std::shared_ptr<platform::RectTransform> rect = own.rectTransform();
  if (!rect) throw std::invalid_argument("Util.WorldToCanvasPos: the canvas has no rectangle");
  const std::shared_ptr<platform::Camera> camera = own.gameObject()->GetComponent<platform::Camera>();
  platform::Vector2 local;
  platform::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, {world.x, world.y}, camera.get(), local);
  return local;
}

platform::Vector2 Util::GetTrancformPos(const platform::RectTransform* trancform) {
  return Require(trancform, "Util.GetTrancformPos").anchoredPosition();
}

platform::Vector2 Util::GetTrancformSize(const platform::RectTransform* trancform) {
  const platform::Rect rect = Require(trancform, "Util.GetTrancformSize").rect();
  return {rect.width, rect.height};
}

void Util::SetTrancformPos(platform::RectTransform* trancform, float x, float y) {
  Require(trancform, "Util.SetTrancformPos");
  trancform->SetAnchoredPosition({x, y});
}

bool Util::isLogin() { return ActiveSceneIs("login"); }
bool Util::isMain() { return ActiveSceneIs("main"); }
bool Util::isFight() { return ActiveSceneIs("fight"); }

bool Util::NetAvailable() { return HasNetworkInterface(); }
bool Util::IsWifi() { return HasNetworkInterface(); }

void Util::ClearMemory() { platform::Resources::UnloadUnusedAssets(); }
