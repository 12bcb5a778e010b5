#pragma once

#include "platform/runtime/HostObject.h"
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/Callback.h"
#include "platform/engine/Math.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Value.h"

class Lua;
class WebClientEx;
class WebTransfer;
class YoTimer;

namespace platform {
struct ScriptState;
class AssetBundle;
class Canvas;
class Component;
class GameObject;
class RaycastHit;
}  // namespace platform

// The static facade through which the scripts (and the socket sessions)
// reach the host: the script host's switches, the asset folders, the
// facade's log, the event functions over the bus, the decipher hook of the
// script loader, the holder of the one Lua environment, components by class
// name, zips, form posts and downloads, hashes and ciphers, ray casts and
// pointer tests. Every public member is visible to the scripts except the
// two path caches, the platform override, the holder field `lua` and the
// blocking download. KX_API derives from it; where both have a member of one
// name, the class a script names decides (KX_API.RC4 is the native decipher
// hook, API.RC4 the facade's two forms). Main thread only.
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
  // Broadcast as a script calls it: its arguments read off the script stack,
  // and handed as they are to listeners that are script functions of the
  // same state (platform::ScriptEntry).
  static int BroadcastFromScript(platform::ScriptState* state);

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

  // ---- Components by class name

  // A new component of the class named (as registered: "Engine.BoxCollider";
  // a platform class also by its short name, "BoxCollider") on obj. An
  // unknown name, a class that is not a component, or no object is a logged
  // error and none.
  static std::shared_ptr<platform::Component> AddComponent(platform::GameObject* obj, std::string_view classname);
  // obj's live component of that class (or of a class derived from it), else a new one.
  static std::shared_ptr<platform::Component> AddMissComponent(platform::GameObject* obj, std::string_view classname);

  // ---- Zip archives; errors reach the caller

  // A zip archive of the whole folder, subfolders and empty folders included.
  static void PackFiles(const std::string& filename, const std::string& directory);
  // Extracts the archive into dir (created when missing), in archive order,
  // writing each entry's file name to the engine log (an empty line for a
  // folder) and dir + entry name + "----Finish" once a file is written.
  // Entries that would land outside dir are refused and logged, by the same
  // rule as every unpack. True; a damaged archive throws, entries finished
  // before it stay.
  static bool UnpackFiles(const std::string& file, const std::string& dir);

  // ---- HTTP. Handlers are called on the main thread, between frames, with
  // the client and a record (WebTransfer describes both records); one left
  // out is not called.

  using WebEventHandler = platform::Delegate<void(platform::Value sender, platform::Value e)>;

  // Posts data (UTF-8) to url as a form through a new WebClientEx (its
  // time-out applies) and returns the client at once: upload progress, then
  // the completion with the reply text. An address that is not absolute
  // throws; one that cannot be requested (not http or https) is logged
  // through Log as "Post err " + the reason, and nothing is called.
  static std::shared_ptr<WebClientEx> SendRequest(const std::string& url, std::string_view data,
                                                  const WebEventHandler& progressHander,
                                                  const WebEventHandler& completeHandler);
  // Downloads src into SavePath (relative to the data folder, or a path in
  // it; replaced only once complete) with the plain web client and returns
  // it at once. One that cannot start (not http or https, a path outside the
  // data folder) is logged through Log as "AsyncDownLoad err:" + the reason,
  // and nothing is called.
  static std::shared_ptr<WebTransfer> DownLoad(const std::string& src, const std::string& SavePath,
                                               const WebEventHandler& progressHander,
                                               const WebEventHandler& completeHander);
  // The same, waiting for the end before it returns (at most
  // kBlockingDownloadTimeout); the handlers run inside the call. Host code
  // only: the frame stands still meanwhile.
  static constexpr std::chrono::milliseconds kBlockingDownloadTimeout{60000};
  static std::shared_ptr<WebTransfer> DownLoadBlocking(const std::string& src, const std::string& SavePath,
                                                       const WebEventHandler& progressHander,
                                                       const WebEventHandler& completeHander);

  // ---- Hashes and ciphers

  // MD5 of the UTF-8 bytes, 32 lowercase hexadecimal digits; MD5 is the same value.
  static std::string HashToMD5Hex(std::string_view sourceStr);
  static std::string MD5(std::string_view source);
  // MD5 of the file's bytes (the file opened read-only); a failure throws
  // std::runtime_error("md5file() fail, error:" + reason).
  static std::string MD5File(const std::string& file);
  // The facade's RC4 variant over 16-bit code units (the XOR touches the low
  // 8 bits): the key schedule's j runs on into the stream and the first i is
  // 0. Its own inverse. An absent input, or an absent or empty key, throws
  // std::invalid_argument, as does input that is not UTF-8.
  static std::string RC4(const std::optional<std::string>& input, const std::optional<std::string>& key);
  // Standard RC4 keyed by the UTF-8 bytes of pass, into a new array; none
  // for an absent data or pass, std::invalid_argument for an empty pass.
  static std::optional<platform::ByteVector> RC4(const std::optional<platform::ByteVector>& data,
                                                 const std::optional<std::string>& pass);

  // ---- Physics and UI

  // Whether the ray hits a collider (on the default ray-cast layers, or
  // within `distance` on the layers in `layerMask`); the nearest hit fills
  // `hit` when one is given.
  static bool Raycast(const platform::Ray& ray, platform::RaycastHit* hit);
  static bool Raycast(const platform::Ray& ray, platform::RaycastHit* hit, float distance, int layerMask);
  // Whether any canvas's ray caster hits a graphic at the pointer's position.
  static bool IsPointerOverUIObject();
  // Whether that canvas's ray caster hits a graphic at the screen point;
  // false for a canvas without one.
  static bool IsPointerOverUIObject(const platform::Canvas* canvas, float x, float y);

  // ---- The environment holder

  // The current environment, made when there is none.
  static std::shared_ptr<Lua> env();
  // Disposes the current environment, if any, and forgets it.
  static void CleanLuaEnv();
};
