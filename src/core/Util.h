#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/WebTransfer.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/runtime/HostObject.h"
#include "platform/runtime/Value.h"

namespace platform {
class Canvas;
class RectTransform;
}  // namespace platform

// The scripts' utility library: folders, per-user saved settings,
// conversions, texts and digests, archives, blocking reads, the log, web
// requests with script callbacks, scene-object shortcuts and UI-event hooks.
// Static and stateless.
//
// Failures of the file, archive, conversion and text members are thrown to
// the caller (the script binding turns them into script errors). GetDataPath,
// DataPath and md5file may run on any thread; everything else is main-thread
// only.
//
// Script functions arrive as values holding a callable. Records passed to
// them are dictionaries:
// - web progress: "BytesSent", "TotalBytesToSend", "BytesReceived",
//   "TotalBytesToReceive" (integers, totals 0 while unknown) and
//   "ProgressPercentage" (0 to 100);
// - web completion: "Error" (the reason as text, none on success),
//   "Cancelled" (flag) and, for SendRequest, "Result" (the reply text on
//   success, none otherwise);
// - a scroll position: "x" and "y" (numbers, 0 to 1).
class Util {
  PLATFORM_CLASS_NAME("Util")

 public:
  Util() = delete;

  // ---- Folders and platform

  // The writable data folder; always ends in "/". Computed on every call and
  // never created here.
  static std::string GetDataPath();
  static std::string DataPath() { return GetDataPath(); }
  // The read-only packaged folder as a local path ("" until the app sets it).
  static std::string AppContentPath();
  // Data folder + "/lua/" + name, ".lua" appended unless name ends with it.
  static std::string LuaPath(std::string_view name);
  // The whole file as text: UTF-8 unless a byte-order mark says UTF-16 or
  // UTF-32; malformed sequences read as U+FFFD. Throws when it cannot be read.
  static std::string GetFileText(const std::string& path);
  static std::string targetPlatform() { return "android"; }

  // ---- Per-user saved settings

  // Configs::AppPrefix + Configs::UserId + "_" + key.
  static std::string GetKey(std::string_view key);
  static int GetInt(std::string_view key);  // 0 when absent
  static void SetInt(std::string_view key, int value);
  static std::string GetString(std::string_view key);  // "" when absent
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void RemoveData(std::string_view key);

  // ---- Conversions

  // From a number (rounded to the nearest integer, halves to even), a flag
  // or an integer text (white space and a sign allowed, invariant culture);
  // none gives 0. Other kinds and malformed texts throw
  // std::invalid_argument, values outside the range std::out_of_range.
  static std::int32_t Int(const platform::Value& o);
  static std::int64_t Long(const platform::Value& o);
  // The single-precision value of a number, flag or number text (invariant
  // culture: "." decimal point, "," group separators, an exponent), rounded
  // in double precision to 2 decimal places, halves to even; none gives 0.
  static float Float(const platform::Value& o);
  // From the shared generator: min inclusive, max exclusive.
  static int Random(int min, int max);
  // Both ends inclusive.
  static float Random(float min, float max);
  // The part after the last "_"; the whole text when there is none.
  static std::string Uid(std::string_view uid);
  // Milliseconds since 1970-01-01 00:00 UTC.
  static std::int64_t GetTime();
  // False for none and for the empty text; otherwise whether every character
  // is a Unicode number (decimal digits of any script, letter numbers such
  // as Roman numerals, fractions, superscripts). Other kinds throw.
  static bool IsNumeric(const platform::Value& str);
  // True when the text holds nothing outside "0"-"9" (so also for "").
  static bool IsNumber(std::string_view strNumber);

  // ---- Texts and digests

  // Base64 (standard alphabet, padded) of the UTF-8 bytes.
  static std::string Encode(std::string_view message);
  // The UTF-8 text of the decoded bytes; white space is skipped, anything
  // else malformed throws std::invalid_argument.
  static std::string Decode(std::string_view message);
  // MD5 of the bytes as 32 lowercase hexadecimal characters.
  static std::string md5(std::string_view source);
  static std::string HashToMD5Hex(std::string_view sourceStr) { return md5(sourceStr); }
  // MD5 of the file's bytes. Throws std::runtime_error("md5file() fail,
  // error:" + reason) when the file cannot be read. Any thread.
  static std::string md5file(const std::string& file);
  // None stays none; a text is URL-unescaped as StringTools::urlDecode does.
  static platform::Value urlDecode(const platform::Value& str);
  // A new text-to-text map of a script table; a value that is not a text (or
  // a table with keys that are not texts) throws std::invalid_argument.
  static platform::ValueDict getDictionaryS(const platform::Value& tb);

  // ---- Archives and compression

  // A zip archive of the whole tree under directory (empty folders too),
  // names relative to it. Written whole or not at all; throws on failure.
  static void PackFiles(const std::string& filename, const std::string& directory);
  // Extracts the zip archive into dir (created first), which may end in "/"
  // or not. Entries that would land outside dir (rooted, climbing, links) are
  // refused and logged. A damaged archive throws after a logged error;
  // entries finished before it stay. Returns true.
  static bool UnpackFiles(const std::string& file, const std::string& dir);
  // Writes outfile as one gzip member of the whole of infile (at most
  // 2^31 - 1 bytes), replacing it whole or not at all.
  static void CompressFile(const std::string& infile, const std::string& outfile);
  // The UTF-8 text of the gunzipped file; a damaged stream throws after a
  // logged error.
  static std::string DecompressFile(const std::string& infile);
  // Base64 text of the gzip stream of the UTF-8 bytes.
  static std::string Compress(std::string_view source);
  // The UTF-8 text of the zlib-format (RFC 1950) stream; anything else (a
  // gzip stream included) throws after a logged error. Inflated sizes are
  // bounded.
  static std::string Decompress(const platform::ByteVector& buffer);

  // ---- Blocking reads

  // How long a blocking read may stall the main thread.
  static constexpr std::chrono::milliseconds kBlockingReadTimeout{10000};
  // Whether the request for path (a web address, a "file://" address or a
  // local absolute path) ended without an error. Runs no frame while it waits.
  static bool checkWWWSync(const std::string& path, std::chrono::milliseconds timeout = kBlockingReadTimeout);
  // The bytes the request delivered; empty when it failed before any reply.
  static platform::ByteVector loadWWWSync(const std::string& path,
                                          std::chrono::milliseconds timeout = kBlockingReadTimeout);

  // ---- Log: always written, whatever Debuger.isOpenDebug says

  static void Log(std::string_view str);
  static void LogWarning(std::string_view str);
  static void LogError(std::string_view str);

  // ---- Web requests

  // The whole-request time-out of a form post.
  static constexpr std::chrono::milliseconds kRequestTimeout{100000};
  // The connection time-out of a download; a download as a whole has none
  // unless asked (large files on slow links), and can be cancelled.
  static constexpr std::chrono::milliseconds kDownloadConnectTimeout{30000};

  // POSTs data (UTF-8, as a form) to url and returns at once. Reports come on
  // the main thread between frames: progressHander(client, progress) on
  // every progress report, then completeHandler(client, result) once. A url
  // that is not an absolute address throws std::invalid_argument. One that
  // cannot be requested logs "Post err " + the reason and completes with that
  // error on the next frame.
  static std::shared_ptr<WebTransfer> SendRequest(const std::string& url, std::string_view data,
                                                  platform::Value progressHander, platform::Value completeHandler,
                                                  std::chrono::milliseconds timeout = kRequestTimeout);
  // Downloads src into the file SavePath (replaced only once complete) and
  // returns at once; reports as for SendRequest. A src or SavePath that
  // cannot be used logs "AsyncDownLoad err:" + the reason and completes with
  // that error on the next frame. `timeout` 0: none for the whole transfer.
  static std::shared_ptr<WebTransfer> DownLoad(const std::string& src, const std::string& SavePath,
                                               platform::Value progressHander, platform::Value completeHander,
                                               std::chrono::milliseconds timeout = std::chrono::milliseconds{0});

  // ---- Scene objects (an object may be given as itself or as its transform)

  // The descendant at the "/"-separated path, or null; a missing object throws.
  static std::shared_ptr<platform::GameObject> Child(platform::GameObject* go, std::string_view subnode);
  static std::shared_ptr<platform::GameObject> Child(platform::Transform* go, std::string_view subnode);
  // The descendant of go's parent at the path (a sibling or below), or null;
  // a missing object or one without a parent throws.
  static std::shared_ptr<platform::GameObject> Peer(platform::GameObject* go, std::string_view subnode);
  static std::shared_ptr<platform::GameObject> Peer(platform::Transform* go, std::string_view subnode);

  // The component T of the descendant at the path; null when go or the
  // descendant is missing. The scripts' form has T = Component: the
  // descendant's first component, its transform.
  template <class T = platform::Component>
  static std::shared_ptr<T> Get(platform::GameObject* go, std::string_view subnode) {
    return go != nullptr && go->IsAlive() ? Get<T>(go->transform(), subnode) : nullptr;
  }
  template <class T = platform::Component>
  static std::shared_ptr<T> Get(platform::Transform* go, std::string_view subnode) {
    if (go == nullptr || !go->IsAlive()) return nullptr;
    platform::Transform* sub = go->Find(subnode);
    return sub != nullptr ? sub->gameObject()->GetComponent<T>() : nullptr;
  }
  // Through any component of the object; throws when it or the descendant is missing.
  template <class T = platform::Component>
  static std::shared_ptr<T> Get(platform::Component* go, std::string_view subnode) {
    if (go == nullptr || !go->IsAlive()) throw std::invalid_argument("Util.Get: the component is missing");
    platform::Transform* sub = go->transform()->Find(subnode);
    if (sub == nullptr) throw std::invalid_argument("Util.Get: no child at \"" + std::string(subnode) + "\"");
    return sub->gameObject()->GetComponent<T>();
  }

  // Destroys every T on go (at the end of the frame) and adds a fresh one;
  // null when go is missing.
  template <class T>
  static std::shared_ptr<T> Add(platform::GameObject* go) {
    if (go == nullptr || !go->IsAlive()) return nullptr;
    for (const auto& old : go->GetComponents<T>()) platform::Object::Destroy(old.get());
    return go->AddComponent<T>();
  }

  // Destroys every direct child of go, from the last to the first; nothing
  // for a missing object.
  static void ClearChild(platform::Transform* go);
  static void ClearChild(platform::GameObject* go);

  // x and y of `world` as a screen point, as a local point of the canvas's
  // rectangle, seen through the camera on the canvas's own object (none: a
  // screen-overlay canvas). A missing canvas throws.
  static platform::Vector2 WorldToCanvasPos(const platform::Canvas* canvas, platform::Vector3 world);
  // The anchored position, the rectangle's width and height, and setting the
  // anchored position of a rectangle transform; a missing one throws.
  static platform::Vector2 GetTrancformPos(const platform::RectTransform* trancform);
  static platform::Vector2 GetTrancformSize(const platform::RectTransform* trancform);
  static void SetTrancformPos(platform::RectTransform* trancform, float x, float y);

  // Whether the most recently loaded scene is "login", "main" or "fight".
  static bool isLogin();
  static bool isMain();
  static bool isFight();
  // Whether the device has a network connection, and whether it is a local
  // one (this machine has no carrier data, so the two agree).
  static bool NetAvailable();
  static bool IsWifi();
  // Never vibrates.
  static void Vibrate() {}
  // Objects are freed as their last owner lets go, so there is no collection
  // pass to force; drops the built templates nothing holds.
  static void ClearMemory();

  // ---- UI-event hooks: each call adds one more handler

  // f() on each click of go, through its EventListener (added when missing).
  static void AddClick(platform::GameObject* go, platform::Value luafuc);
  // f(go) on each click of go's button.
  static void AddBtnClick(platform::GameObject* go, platform::Value luafuc);
  // f(go) on each change of go's scroll view.
  static void OnScrollValueChanged(platform::GameObject* go, platform::Value luafuc);
  // f(position) on each change of go's scroll view.
  static void OnScrollValueChanged1(platform::GameObject* go, platform::Value luafuc);
  // f(go) on each change of go's slider.
  static void OnSlideValueChanged(platform::GameObject* go, platform::Value luafuc);
};
