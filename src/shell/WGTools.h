#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/HostObject.h"

namespace platform {
class Behaviour;
class GameObject;
class RectTransform;
class Transform;
struct Color;
struct Vector2;
}

// The device facts the client sends to its servers, the installed package's
// identity and version as the Android host reports them (with the fallbacks
// the client uses when the host reports nothing), the URL opener and object
// lookups. Static only; main thread.
class WGTools {
  PLATFORM_CLASS_NAME("WGTools")

 public:
  WGTools() = delete;

  // The built-in version name used when the host names none.
  static constexpr const char* kFallbackVersion = "2.5.0";

  // Cache of BundleID; the scripts may read and write it.
  static std::optional<std::string> m_bundleVersion;

  // What the helper class's static method `method` (no arguments) returns;
  // nothing when the host has no such method. A host that fails throws
  // through: callers decide what a failure means for them.
  static std::optional<std::string> GetAndroidInfo(std::string_view method);

  // The package name; an empty or missing answer gives the built-in package
  // identifier.
  static std::string GetPackageName();
  // The version name; an empty or missing answer gives "2.5.0".
  static std::string GetVersion();
  // The device id for login requests, as the host gives it.
  static std::optional<std::string> GetNewId();
  // The package name straight from the host, without a fallback.
  static std::optional<std::string> GetCFBundleID();
  // m_bundleVersion when set; otherwise GetCFBundleID, kept in m_bundleVersion.
  static std::optional<std::string> BundleID();

  // The device model as the platform names it.
  static std::string GetDeviceModel();
  // The platform's unique identifier of this device.
  static std::string GetDeviceID();
  // Always "android".
  static std::string GetDeviceLoginModel() { return "android"; }
  // Always empty: the phone build sends these blank.
  static std::string GetDeviceName() { return {}; }
  static std::string GetAdvertiseID() { return {}; }
  static std::string GetMacAddress() { return {}; }
  static std::string GetNewID() { return {}; }
  static std::string GetToken() { return {}; }
  // The internet is reachable through the local network / the carrier's.
  static bool IsWiFI();
  static bool Is3G();

  // An app-store id (a signed 64-bit integer text) goes to the host as
  // command 200 with the text as data; anything else to the system's URL
  // opener.
  static void OpenURL(const std::string& url);
  // The rule for an app-store id: an optional "+" or "-", then one or more
  // ASCII digits, and nothing else (no white space anywhere), with a value
  // that fits a signed 64-bit integer.
  static bool IsInt64Text(std::string_view text);

  // The first direct child named `childName` of the object found by name (or
  // path) `rootName`; null when either is missing.
  static std::shared_ptr<platform::GameObject> FindChild(std::string_view rootName, std::string_view childName);
  // `childName` as a path under `root`, else searched depth-first through
  // the children that have children of their own; null when nothing matches.
  static std::shared_ptr<platform::GameObject> FindChild(const platform::GameObject* root, std::string_view childName);

  // Slides a canvas panel from `start` to `end` over `duration` seconds of
  // real time (a canvas callback tween on its object): along y with x at
  // its end value from the first step, or along x with y at its end value.
  // Without a rect nothing happens.
  static void MoveYPanel(platform::RectTransform* rect, platform::Vector2 start, platform::Vector2 end, float duration);
  static void MoveXPanel(platform::RectTransform* rect, platform::Vector2 start, platform::Vector2 end, float duration);
  // A button's children: "Image" shown or hidden by `show`, "Text" in
  // `colour`; a missing child is skipped.
  static void changeButtUI(const platform::Transform* transform, bool show, platform::Color colour);
  // A button's children "Image" and "Text" both in `colour`.
  static void changeButtUI(const platform::Transform* transform, platform::Color colour);
  // Switches a button's listener component (the screens' event-trigger
  // listener; any behaviour, so this layer names no type above it) on or
  // off: at once for a duration of 0 or less, else after that many seconds
  // of real time, unless the listener is gone by then. No listener: nothing.
  static void changeButtState(platform::Behaviour* listener, float duration, bool state);
};
