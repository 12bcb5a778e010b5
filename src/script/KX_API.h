#pragma once

#include "platform/runtime/HostObject.h"
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Callback.h"
#include "platform/runtime/Value.h"
#include "script/API.h"

namespace platform {
class HttpRequest;
}

// The facade's derived class: the resource framework's script operations.
// The scripts see API's members through it too (KX_API.Broadcast). It holds
// the module manifest "config.txt" (read once, cached for the process), the
// MD5 checks, downloads with resume, unpacking and the file operations of an
// update. Background work runs as polled worker jobs whose step sequences
// live on the kept object "_KX_API"; every callback runs on the main thread.
//
// Every path that comes from a manifest, a zip or a script is confined: it
// is resolved and refused (logged, or thrown to the calling script for the
// synchronous members) when it would leave its folder. Main thread only.
//
// The trace of an update (paths, digests, the need-update list) is written
// at debug level, so a person sees the scripts' own step lines; refusals and
// failures are errors.
class KX_API : public API {
  PLATFORM_CLASS_NAME("KX_API")

 public:
  KX_API() = delete;

  using FlagHandler = Callback<bool>;
  using TextHandler = Callback<std::string>;
  using OnUnpackProgressDelegate = Callback<std::string, std::int64_t, std::int64_t>;
  using OnUnpackOkDelegate = Callback<std::string>;
  using OnUnpackFailedDelegate = Callback<std::string, std::string>;

  // The native library whose export "rc4" deciphers stored scripts and the
  // stored language table.
  static constexpr std::string_view KXDLL = "kx_core";
  static constexpr std::string_view GAME_CONFIGS = "GameConfigs";
  static constexpr std::string_view kConfigName = "config.txt";

  // Bundle name to panel-load parameters; the scripts may fill it.
  static platform::ValueDict bundleLoadingQueue;
  // Jobs a list check is shared out to; 0: one a core, at most eight.
  static int md5Workers;
  // The parsed manifest once read; none before.
  static std::shared_ptr<platform::ValueDict> configsHt;

  // Transforms the bytes in place with the native "rc4". Throws
  // std::runtime_error, bytes untouched, when the library or its export
  // cannot be found or refuses the call.
  static void RC4(platform::ByteVector& input);

  // ---- Manifest

  // The data folder's manifest, else the packaged one, with every space
  // removed; "" when neither exists.
  static std::string GetConfigs();
  // The parsed manifest (an empty table when missing or not an object),
  // read once and shared from then on.
  static platform::Value GetConfigsHt();
  // Writes the table as JSON (keys sorted, spaces removed) to the data
  // folder's manifest, replacing it whole. The cache is not touched.
  static void SetConfigs(const platform::Value& config);
  // Merges {path: {property: value}} into the module's entry of the cached
  // manifest (values as texts) and writes the manifest.
  static void UpdateConfigs(std::string_view moduleKey, const platform::Value& table);
  // JSON of the remote entries whose local file is missing, has no local
  // entry, or whose MD5 differs from the local entry's.
  static std::string CheckNeedUpdateFiles(const platform::Value& list, std::string_view moduleKey,
                                          std::string_view md5Key);
  // On a worker: whether the file's MD5 is `md5`. A missing, unreadable or
  // refused file answers false (it needs an update).
  static void CheckFileMD5(const std::string& sourcePath, const std::string& md5, const FlagHandler& callback);
  // On a worker: JSON of the entries whose file does not match its MD5
  // (missing and unreadable files included), "" when all match.
  static void CheckFilesMD5(const platform::Value& list, std::string_view moduleKey, std::string_view md5Key,
                            const TextHandler& callback);

  // ---- Unpacking on a worker: progress once per frame, then done once; a
  // failed unpack ends with an error log and `failed(file, reason)`, never
  // with done.
  static bool UnpackFiles(const std::string& file, const std::string& dir, const OnUnpackProgressDelegate& Progress,
                          const OnUnpackOkDelegate& callback, const OnUnpackFailedDelegate& failed = {});
  static bool UnpackAddFiles(const std::string& file, const std::string& dir,
                             const OnUnpackProgressDelegate& Progress, const OnUnpackOkDelegate& callback,
                             const OnUnpackFailedDelegate& failed = {});
  // As UnpackFiles, for host callers that also show how far it got: the
  // archive bytes read, the archive's length and the files written so far.
  // Not offered to the scripts.
  using UnpackCounts = std::function<void(std::int64_t position, std::int64_t length, std::uint64_t files)>;
  static bool UnpackFilesCounted(const std::string& file, const std::string& dir, UnpackCounts progress,
                                 const OnUnpackOkDelegate& callback, const OnUnpackFailedDelegate& failed);

  // ---- Files below the data folder (paths relative to it)

  static void SaveFile(const std::string& path, const std::string& value);
  static bool FileExist(const std::string& path);
  static std::string GetFile(const std::string& path);
  static bool isFileExist(const std::string& filename);
  static bool CheckFileExist(const std::string& filename);
  static void DeleteFiles(const platform::Value& data);
  static bool MoveFiles(const platform::Value& list, const std::string& SourceDir);
  static bool DeleteDirctory(const std::string& SourceDir);
  static platform::ByteVector GetProtoBytes(const std::string& protoName);
  static void SetProtoBytes(const std::string& protoName, const platform::ByteVector& bytes);
  // Removes the files that neither the manifest-shaped table {module:
  // {path: ...}} nor `stetFiles` (a list of paths, or a table keyed by
  // them) keeps, but only in the folders that hold a kept file, one level
  // deep and never ".meta" files: the data folder's root and every folder
  // no module names are left alone.
  static void DeleteSurplusFiles(const platform::Value& data, const platform::Value& stetFiles = {});
  // Appends the files below `path` (type 1: a folder, visited recursively;
  // type 2: a file, added unless it ends in ".meta").
  static void getSubFiles(const std::string& path, std::vector<std::string>& fileList, int type);
  // Decodes the file's first run of eight-digit binary groups into bytes
  // and writes the text back unchanged (the bytes have no use yet).
  static void ChangeBtyeToString(const std::string& path);
  static void DeleteCache(std::string_view key);
  static void CleanCache();
  // Drops templates and assets nothing holds.
  static void ClearMemory();
  static std::int64_t getTimeTick();

  // ---- Downloads

  // Fetches `src` into `SavePath` (below the data folder), resuming a
  // temporary file left by an earlier attempt. A second download of a URL
  // already in flight is refused: callback(false) at once and none returned.
  // A 206 must start where the kept bytes end; one starting elsewhere fails
  // the download and drops the kept bytes, so the next attempt starts over.
  // A 200 to a range request starts over; a 416 keeps the file only when
  // the server's length says it is already whole.
  // A download's limits: the whole request (0: none) and no byte moving.
  static std::chrono::milliseconds downloadTimeout;
  static std::chrono::milliseconds downloadStallTimeout;
  // For tests: called after each batch of a download's bytes is appended
  // and before the counter is saved, with the URL and the bytes kept; true
  // stops the download there as a killed process would (no counter save,
  // no completion callback).
  static std::function<bool(const std::string& src, std::uint64_t kept)> downloadBatchHook;

  static std::shared_ptr<platform::HttpRequest> DownLoad(const std::string& src, const std::string& SavePath,
                                                         const platform::Value& progressHander,
                                                         const FlagHandler& callback);

  // The data folder's file for `path` (relative, or a full path inside it);
  // throws std::invalid_argument when it would leave the folder.
  static std::string DataFile(std::string_view path);
  // As DataFile, below `root`; none when refused (the reason logged).
  static std::optional<std::string> ConfinedFile(const std::string& root, std::string_view path);
};
