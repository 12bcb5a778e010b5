#pragma once

#include "platform/runtime/HostObject.h"
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/Callback.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Value.h"

class Lua;
class YoTimer;

namespace platform {
class AssetBundle;
}

// The static facade through which the scripts (and the socket sessions)
// reach the host: the script host's switches, the asset folders, the
// facade's log, the event functions over the bus, the decipher hook of the
// script loader, and the holder of the one Lua environment. Every public
// member is visible to the scripts except the two path caches, the platform
// override and the holder field `lua`. Main thread only.
class API {
  PLATFORM_CLASS_NAME("API")

 public:
  API() = delete;

  // Supplies the asset root when set (the script starter points it at the
  // data folder). A provider that gives nothing (a script function that
  // returns nil) gives no root, not the empty one.
  using AssetRootProvider = platform::Delegate<std::optional<std::string>()>;

  // The built-in text of Encrypt_Key.
  static constexpr std::string_view kDefaultEncryptKey =
      "Each script of the hall travels sealed in the package and opens only at home.";

  // Settings kept for the scripts; the host does not read them.
  static int Encrypt_Len;
  static std::string Encrypt_Key;
  static bool usingEncryptLua;
  // Debug mode: plain scripts from the application folder, and Log feeds the
  // on-screen log.
  static bool usingDebug;
  // Appended by the bundle loader to bundle names without ".".
  static std::string assetbundle_extension;

  static std::optional<std::string> _assetPath;
  static std::optional<std::string> _assetStreamPath;
  static AssetRootProvider assetRootProvider;
  // Target platform name override; nothing sets it.
  static std::optional<std::string> _GetTargetPlatform;

  // The one environment, or none; the scripts reach it through env.
  static std::shared_ptr<Lua> lua;

  // ---- Paths

  // assetRootProvider() when set (none when it gives none); otherwise the
  // persistent folder, as it is when it starts with "jar", else with "/"
  // put in front unless it has one, and then "/" appended.
  static std::optional<std::string> AssetRoot();
  // Computed on the first read (AssetRoot + "asset/" + platform + "/") and
  // kept from then on; a write replaces the kept value. None, and nothing
  // kept, while the root is none: a path below no root would be read
  // relative to the working folder.
  static std::optional<std::string> AssetPath();
  // None forgets the kept value, so the next read computes it again.
  static void SetAssetPath(std::optional<std::string> value);
  // Packaged folder + "/asset/" + platform + "/", kept the same way.
  static std::string AssetStreamPath();
  static void SetAssetStreamPath(std::optional<std::string> value);
  // _GetTargetPlatform when set, else "android".
  static std::string GetTargetPlatform();

  // ---- Log: all three alike. Nothing unless usingDebug; then the message's
  // text goes to the on-screen log and to the engine log at info level.

  static void Log(const platform::Value& msg);
  static void LogError(const platform::Value& msg);
  static void LogWarning(const platform::Value& msg);

  // ---- Event functions over the bus. Errors of adding and broadcasting
  // reach the caller; the Remove forms swallow every error.

  static void AddListener(std::string_view eventType, const Callback<>& handler);
  static void AddListener2(std::string_view eventType, const Callback<platform::Value>& handler);
  static void AddListener3(std::string_view eventType, const Callback<platform::Value, platform::Value>& handler);
  static void AddListener4(std::string_view eventType,
                           const Callback<platform::Value, platform::Value, platform::Value, platform::Value>& handler);
  static void RemoveListener(std::string_view eventType, const Callback<>& handler) noexcept;
  static void RemoveListener2(std::string_view eventType, const Callback<platform::Value>& handler) noexcept;
  static void RemoveListener3(std::string_view eventType,
                              const Callback<platform::Value, platform::Value>& handler) noexcept;
  static void RemoveListener4(
      std::string_view eventType,
      const Callback<platform::Value, platform::Value, platform::Value, platform::Value>& handler) noexcept;
  static void Broadcast(std::string_view eventType);
  static void Broadcast(std::string_view eventType, const platform::Value& args);
  static void Broadcast(std::string_view eventType, const platform::Value& args, const platform::Value& args1);
  static void Broadcast(std::string_view eventType, const platform::Value& args, const platform::Value& args1,
                        const platform::Value& args2, const platform::Value& args3);

  // ---- Decipher hook: the bytes are transformed in place by the native
  // routine. Throws std::runtime_error when the native library or its export
  // is missing.

  static void Encrypt(platform::ByteVector& input);
  static void EncryptAll(platform::ByteVector& input);

  // ---- Asset bundles, through the one loader (made on first use as
  // "~YoLoadBundle" under the kept root "~YO~"). The handler hears (name,
  // bundle or none, arg) once the request has been served.

  using BundleHandler = Callback<std::string, std::shared_ptr<platform::AssetBundle>, platform::Value>;
  static constexpr std::string_view kBundleRootName = "~YO~";
  static constexpr std::string_view kBundleLoaderName = "~YoLoadBundle";

  static void LoadBundle(std::string_view fname, const BundleHandler& handler);
  static void LoadBundle(std::string_view fname, const BundleHandler& handler, const platform::Value& arg);
  // Forwarded to the loader when there is one; otherwise nothing.
  static void UnLoadAllBundle();
  static void UnLoadBundle(const std::shared_ptr<platform::AssetBundle>& bundle);
  static void UnLoadBundle(std::string_view key);
  static void UnLoadBundle2(std::string_view key);
  static void ClearManifest();
  // The named asset of the bundle, or none.
  static platform::Value LoadAsset(const std::shared_ptr<platform::AssetBundle>& bundle, std::string_view name);
  // The loader's table: lower-cased name -> bundle, or none where a load failed.
  static platform::ValueDict BundleTable();
  static void PrintBundleTable(std::string_view targetBundleName);

  // ---- Script timers, ticked once per frame by "YoLuaTimer" (made on first
  // use); interval in milliseconds, loop 0 for ever.

  static std::shared_ptr<YoTimer> AddTimer(double interval, const Callback<std::shared_ptr<YoTimer>>& onTimerHander);
  static std::shared_ptr<YoTimer> AddTimer(double interval, std::int32_t loop,
                                           const Callback<std::shared_ptr<YoTimer>>& onTimerHander);
  static std::shared_ptr<YoTimer> AddTimer(double interval, std::int32_t loop,
                                           const Callback<std::shared_ptr<YoTimer>>& onTimerHander,
                                           const platform::Value& args);
  static std::shared_ptr<YoTimer> AddTimer(double interval, std::int32_t loop,
                                           const Callback<std::shared_ptr<YoTimer>>& onTimerHander,
                                           const platform::Value& args,
                                           const Callback<std::shared_ptr<YoTimer>>& onCompleted);
  static void KillTimer(const std::shared_ptr<YoTimer>& timer);
  static void KillAllTimer();

  // ---- The environment holder

  // The current environment, made when there is none.
  static std::shared_ptr<Lua> env();
  // Disposes the current environment, if any, and forgets it.
  static void CleanLuaEnv();
};
