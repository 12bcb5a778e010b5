#include "shell/WGTools.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <span>

#include "core/FrameDelayCall.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ValueBox.h"
#include "platform/runtime/DelegateConvert.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/OverloadRule.h"
#include "platform/engine/Transform.h"
#include "platform/host/AndroidHost.h"
#include "platform/host/PackageInfo.h"
#include "shell/ExternalInterface.h"

std::optional<std::string> WGTools::m_bundleVersion;

namespace {

using SlideStep = platform::Delegate<void(float factor, bool isFinished)>;

// The canvas callback tween lives in the screens' layer above; it is reached
// through the class registry.
void BeginCanvasTween(platform::GameObject& object, float duration, SlideStep step) {
  const platform::ClassRegistry& registry = platform::ClassRegistry::Global();
  const platform::ClassInfo* tween = registry.Find("CANV_TweenFunc");
  const platform::MethodInfo* begin = tween ? registry.FindMethod(*tween, "Begin", true) : nullptr;
  if (begin == nullptr) {
    platform::Log::Error("WGTools: CANV_TweenFunc.Begin is not registered; the panel does not slide");
    return;
  }
  const std::array<platform::Value, 3> args{
      platform::Value(std::static_pointer_cast<platform::GameObject>(object.shared_from_this())),
      platform::Value(duration), platform::ValueConvert<SlideStep>::To(step)};
  platform::InvokeMethod(*begin, args);
}

void Slide(platform::RectTransform* rect, platform::Vector2 start, platform::Vector2 end, float duration, bool alongY) {
  if (rect == nullptr) return;
  rect->SetAnchoredPosition(start);
  const platform::Handle<platform::RectTransform> target = std::static_pointer_cast<platform::RectTransform>(rect->shared_from_this());
  BeginCanvasTween(*rect->gameObject(), duration, SlideStep([target, start, end, alongY](float f, bool) {
                     platform::RectTransform* moved = target.get();
                     if (moved == nullptr) return;
                     moved->SetAnchoredPosition(alongY ? platform::Vector2{end.x, start.y + (end.y - start.y) * f}
                                                       : platform::Vector2{start.x + (end.x - start.x) * f, end.y});
                   }));
}

template <class G>
void ColourChild(const platform::Transform* transform, std::string_view name, platform::Color colour) {
  const platform::Transform* child = transform->Find(name);
  if (child == nullptr) return;
  if (auto graphic = child->gameObject()->GetComponent<G>()) graphic->SetColor(colour);
}

std::string OrFallback(std::optional<std::string> answer, const std::string& fallback) {
  return answer && !answer->empty() ? std::move(*answer) : fallback;
}

}  // namespace

std::optional<std::string> WGTools::GetAndroidInfo(std::string_view method) {
  return platform::AndroidHost::Current().CallHelperStatic(platform::AndroidHost::kHelperClass, method,
                                                           std::span<const std::string>());
}

std::string WGTools::GetPackageName() {
  return OrFallback(GetAndroidInfo("getPackageName"), platform::PackageInfo::BuiltIn().packageName);
}

std::string WGTools::GetVersion() { return OrFallback(GetAndroidInfo("getVersionName"), kFallbackVersion); }

std::optional<std::string> WGTools::GetNewId() { return GetAndroidInfo("getNewId"); }

std::optional<std::string> WGTools::GetCFBundleID() { return GetAndroidInfo("getPackageName"); }

std::optional<std::string> WGTools::BundleID() {
  if (!m_bundleVersion) m_bundleVersion = GetCFBundleID();
  return m_bundleVersion;
}

std::string WGTools::GetDeviceModel() { return platform::AndroidHost::Current().DeviceModel(); }

std::string WGTools::GetDeviceID() { return ExternalInterface::VornoUDID(); }

bool WGTools::IsWiFI() {
  return platform::AndroidHost::Current().InternetReachability() ==
         platform::AndroidHost::Reachability::ViaLocalAreaNetwork;
}

bool WGTools::Is3G() {
  return platform::AndroidHost::Current().InternetReachability() ==
         platform::AndroidHost::Reachability::ViaCarrierDataNetwork;
}

bool WGTools::IsInt64Text(std::string_view text) {
  std::string_view digits = text;
  const bool negative = digits.starts_with('-');
  if (negative || digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty()) return false;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  // from_chars takes the minus sign itself, never a plus sign.
  const std::string_view number = negative ? text : digits;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  return error == std::errc() && end == number.data() + number.size();
}

void WGTools::OpenURL(const std::string& url) {
  if (IsInt64Text(url)) {
    ExternalInterface::callExtern(ExternalInterface::CMDID_SHOW_APP_PAGE, url);
    return;
  }
  platform::AndroidHost::Current().OpenURL(url);
}

std::shared_ptr<platform::GameObject> WGTools::FindChild(std::string_view rootName, std::string_view childName) {
  const std::shared_ptr<platform::GameObject> root = platform::GameObject::Find(rootName);
  if (!root) return nullptr;
  for (const platform::Transform* child : root->transform()->children()) {
    if (child->gameObject()->name() == childName) return child->gameObjectShared();
  }
  return nullptr;
}

std::shared_ptr<platform::GameObject> WGTools::FindChild(const platform::GameObject* root, std::string_view childName) {
  if (!root) return nullptr;
  if (const platform::Transform* found = root->transform()->Find(childName)) return found->gameObjectShared();
  for (const platform::Transform* child : root->transform()->children()) {
    if (child->childCount() == 0) continue;
    if (auto found = FindChild(child->gameObject(), childName)) return found;
  }
  return nullptr;
}

void WGTools::MoveYPanel(platform::RectTransform* rect, platform::Vector2 start, platform::Vector2 end, float duration) {
  Slide(rect, start, end, duration, true);
}

void WGTools::MoveXPanel(platform::RectTransform* rect, platform::Vector2 start, platform::Vector2 end, float duration) {
  Slide(rect, start, end, duration, false);
}

void WGTools::changeButtUI(const platform::Transform* transform, bool show, platform::Color colour) {
  if (transform == nullptr) return;
  if (const platform::Transform* image = transform->Find("Image")) image->gameObject()->SetActive(show);
  ColourChild<platform::Text>(transform, "Text", colour);
}

void WGTools::changeButtUI(const platform::Transform* transform, platform::Color colour) {
  if (transform == nullptr) return;
  ColourChild<platform::Image>(transform, "Image", colour);
  ColourChild<platform::Text>(transform, "Text", colour);
}

void WGTools::changeButtState(platform::Behaviour* listener, float duration, bool state) {
  if (listener == nullptr || !listener->IsAlive()) return;
  if (duration <= 0) {
    listener->SetEnabled(state);
    return;
  }
  std::weak_ptr<platform::Object> weak = listener->weak_from_this();
  FrameDelayCall::AddTime(FrameDelayCall::DelayCall([weak, state] {
                            auto held = std::dynamic_pointer_cast<platform::Behaviour>(weak.lock());
                            if (held && held->IsAlive()) held->SetEnabled(state);
                          }),
                          duration);
}
