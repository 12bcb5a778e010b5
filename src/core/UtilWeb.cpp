// The members of Util that touch the network, scene objects and canvas UI.

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <utf8cpp/utf8.h>

#include <exception>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/FrameDelayCall.h"
#include "core/Util.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/net/WebClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"

namespace {

using platform::Value;

// The screens' event adapter, found and added by class name (it lives above
// this layer).
constexpr std::string_view kEventListenerClass = "EventListener";

// Calls a script function held as a value. Anything else fails here, when
// its event fires.
void CallScript(const Value& function, std::initializer_list<Value> args, std::string_view member) {
  const std::shared_ptr<platform::Callable> callable = function.AsCallable();
  if (!callable) throw std::invalid_argument(std::string(member) + ": the handler is not a function");
  const std::vector<Value> list(args);
  callable->Invoke(list);
}

// The same for reports delivered from the frame loop (web transfers): a
// failure is logged there and goes no further.
void Report(const Value& function, std::initializer_list<Value> args, std::string_view member) {
  try {
    CallScript(function, args, member);
  } catch (const std::exception& error) {
    platform::Log::Error(std::string(member) + " handler failed: " + error.what());
  } catch (...) {
    platform::Log::Error(std::string(member) + " handler failed");
  }
}

// An object hooked by a handler of its own component, held weakly so that
// the component does not keep its object alive.
Value ObjectValue(const std::weak_ptr<platform::Object>& object) {
  std::shared_ptr<platform::Object> alive = object.lock();
  if (!alive || !alive->IsAlive()) return {};
  return Value(std::static_pointer_cast<platform::GameObject>(alive));
}

std::string Utf8Text(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  utf8::replace_invalid(bytes.begin(), bytes.end(), std::back_inserter(text));
  return text;
}

bool IsSchemeChar(char c, bool first) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return letter;
  return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Why url is not an absolute address ("" when it is): a scheme, ":", and
// something after it; with "//", a host.
std::string AbsoluteAddressError(const std::string& url) {
  const std::string invalid = "Invalid URI: \"" + url + "\" is not an absolute address";
  const std::size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == url.size()) return invalid;
  for (std::size_t i = 0; i < colon; ++i) {
    if (!IsSchemeChar(url[i], i == 0)) return invalid;
  }
  for (char c : url) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return invalid;
  }
  const std::string_view rest = std::string_view(url).substr(colon + 1);
  if (rest.starts_with("//")) {
    std::string_view authority = rest.substr(2);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    const std::string_view scheme = std::string_view(url).substr(0, colon);
    const bool fileScheme = scheme.size() == 4 && (scheme == "file" || scheme == "FILE");
    if (!fileScheme && (authority.empty() || authority.front() == ':')) return invalid;
  }
  return "";
}

Value ProgressRecord(const platform::WebProgress& progress) {
  platform::ValueDict record;
  record.Set("BytesSent", Value(static_cast<long long>(progress.bytesSent)));
  record.Set("TotalBytesToSend", Value(static_cast<long long>(progress.totalBytesToSend)));
  record.Set("BytesReceived", Value(static_cast<long long>(progress.bytesReceived)));
  record.Set("TotalBytesToReceive", Value(static_cast<long long>(progress.totalBytesToReceive)));
  record.Set("ProgressPercentage", Value(progress.percent()));
  return Value(std::move(record));
}

Value CompletionRecord(const platform::WebResult& result, bool withReply) {
  const bool ok = result.succeeded();
  platform::ValueDict record;
  if (withReply) record.Set("Result", ok ? Value(Utf8Text(result.body)) : Value());
  record.Set("Error", ok ? Value() : Value(result.error.empty() ? std::string("the request failed") : result.error));
  record.Set("Cancelled", Value(result.cancelled()));
  return Value(std::move(record));
}

std::function<void(const platform::WebResult&)> Completion(const std::shared_ptr<Util::WebClient>& client,
                                                           Value handler, bool withReply, std::string_view member,
                                                           bool* busy) {
  return [client, handler = std::move(handler), withReply, member, busy](const platform::WebResult& result) {
    *busy = false;
    Report(handler, {Value(client), CompletionRecord(result, withReply)}, member);
  };
}

// Completes a transfer that never started, on the next frame, with its reason.
void CompleteLater(std::function<void(const platform::WebResult&)> complete, const std::string& why) {
  platform::WebResult failure;
  failure.state = platform::WebState::Error;
  failure.error = why;
  FrameDelayCall::Add(FrameDelayCall::DelayCall([complete = std::move(complete), failure] { complete(failure); }), 1);
}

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

bool Missing(const platform::Object* object) { return object == nullptr || !object->IsAlive(); }

template <class T>
const T& Require(const T* object, std::string_view member) {
  if (Missing(object)) throw std::invalid_argument(std::string(member) + ": the object is missing");
  return *object;
}

}  // namespace

// ---- Web requests

void Util::WebClient::CancelAsync() {
  if (busy_ && id_ > 0) platform::WebClient::Current().Cancel(id_);
}

std::shared_ptr<Util::WebClient> Util::SendRequest(const std::string& url, std::string_view data,
                                                   platform::Value progressHander, platform::Value completeHandler,
                                                   std::chrono::milliseconds timeout) {
  if (std::string why = AbsoluteAddressError(url); !why.empty()) throw std::invalid_argument(why);
  auto client = std::make_shared<WebClient>();
  client->contentType_ = "application/x-www-form-urlencoded";
  auto complete = Completion(client, std::move(completeHandler), true, "SendRequest", &client->busy_);
  if (std::string why = platform::WebClient::CheckUrl(url); !why.empty()) {
    platform::Log::Info("Post err " + why);
    CompleteLater(std::move(complete), why);
    return client;
  }
  platform::WebRequest request;
  request.url = url;
  request.method = "POST";
  request.contentType = client->contentType_;
  request.body = std::string(data);
  request.timeout = timeout;
  request.onProgress = [client, handler = std::move(progressHander)](int, const platform::WebProgress& progress) {
    Report(handler, {Value(client), ProgressRecord(progress)}, "SendRequest");
  };
  request.onComplete = std::move(complete);
  client->id_ = platform::WebClient::Current().Start(std::move(request));
  return client;
}

std::shared_ptr<Util::WebClient> Util::DownLoad(const std::string& src, const std::string& SavePath,
                                                platform::Value progressHander, platform::Value completeHander,
                                                std::chrono::milliseconds timeout) {
  auto client = std::make_shared<WebClient>();
  auto complete = Completion(client, std::move(completeHander), false, "DownLoad", &client->busy_);
  std::string why = AbsoluteAddressError(src);
  if (why.empty()) why = platform::WebClient::CheckUrl(src);
  if (why.empty() && SavePath.empty()) why = "the save path is empty";
  if (!why.empty()) {
    platform::Log::Info("AsyncDownLoad err:" + why);
    CompleteLater(std::move(complete), why);
    return client;
  }
  platform::WebRequest request;
  request.url = src;
  request.downloadTo = SavePath;
  request.timeout = timeout;
  request.connectTimeout = kDownloadConnectTimeout;
  request.onProgress = [client, handler = std::move(progressHander)](int, const platform::WebProgress& progress) {
    Report(handler, {Value(client), ProgressRecord(progress)}, "DownLoad");
  };
  request.onComplete = std::move(complete);
  client->id_ = platform::WebClient::Current().Start(std::move(request));
  return client;
}

// ---- Scene objects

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

// ---- UI-event hooks

void Util::AddClick(platform::GameObject* go, platform::Value luafuc) {
  if (Missing(go)) throw std::invalid_argument("Util.AddClick: the object is missing");
  std::shared_ptr<platform::Component> adapter = go->GetComponent(kEventListenerClass);
  if (!adapter) adapter = go->AddComponent(kEventListenerClass);
  auto* source = dynamic_cast<platform::IClickDelegateSource*>(adapter.get());
  if (source == nullptr) throw std::logic_error("Util.AddClick: the event adapter EventListener is not available");
  source->ClickDelegate().Add(platform::GameObjectDelegate::Target(
      [function = std::move(luafuc)](platform::GameObject*) { CallScript(function, {}, "AddClick"); }));
}

void Util::AddBtnClick(platform::GameObject* go, platform::Value luafuc) {
  if (Missing(go)) {
    platform::Log::Error("AddBtnClick: the object is missing");
    return;
  }
  const auto button = go->GetComponent<platform::Button>();
  if (!button) return;
  button->onClick.AddListener(
      platform::Button::ButtonClickedEvent::Listener([function = std::move(luafuc), object = go->weak_from_this()] {
        CallScript(function, {ObjectValue(object)}, "AddBtnClick");
      }));
}

void Util::OnScrollValueChanged(platform::GameObject* go, platform::Value luafuc) {
  if (Missing(go)) {
    platform::Log::Error("OnScrollValueChanged: the object is missing");
    return;
  }
  const auto scroll = go->GetComponent<platform::ScrollRect>();
  if (!scroll) return;
  scroll->onValueChanged.AddListener(platform::ScrollRect::ScrollRectEvent::Listener(
      [function = std::move(luafuc), object = go->weak_from_this()](platform::Vector2) {
        CallScript(function, {ObjectValue(object)}, "OnScrollValueChanged");
      }));
}

void Util::OnScrollValueChanged1(platform::GameObject* go, platform::Value luafuc) {
  if (Missing(go)) {
    platform::Log::Error("OnScrollValueChanged1: the object is missing");
    return;
  }
  const auto scroll = go->GetComponent<platform::ScrollRect>();
  if (!scroll) return;
  scroll->onValueChanged.AddListener(
      platform::ScrollRect::ScrollRectEvent::Listener([function = std::move(luafuc)](platform::Vector2 position) {
        platform::ValueDict vector;
        vector.Set("x", Value(position.x));
        vector.Set("y", Value(position.y));
        CallScript(function, {Value(std::move(vector))}, "OnScrollValueChanged1");
      }));
}

void Util::OnSlideValueChanged(platform::GameObject* go, platform::Value luafuc) {
  if (Missing(go)) {
    platform::Log::Error("OnSlideValueChanged: the object is missing");
    return;
  }
  const auto slider = go->GetComponent<platform::Slider>();
  if (!slider) return;
  slider->onValueChanged.AddListener(
      platform::Slider::SliderEvent::Listener([function = std::move(luafuc), object = go->weak_from_this()](float) {
        CallScript(function, {ObjectValue(object)}, "OnSlideValueChanged");
      }));
}
