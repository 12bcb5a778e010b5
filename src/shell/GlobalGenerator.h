#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

// The boot component of the first scene. The first one created decides
// whether the data folder's script tree can be used (the entry script, the
// version stamp and the unpack marker) and then creates the script host
// "GameManager"; otherwise it empties the data folder and fills it again from
// the packaged archive "data.zip" (or, when that cannot be read, by copying
// what the packaged "files.txt" lists) before it does. It stays across scene
// loads; later copies do nothing.
//
// Every way boot can stop short ends in the Failed state with a logged
// reason; the marker is then not written, so the next start unpacks again.
// A data folder the client did not make and that holds anything is never
// emptied: boot stops there (see packaged::RecreateFolder).
class GlobalGenerator : public platform::GameBehaviour {
  PLATFORM_CLASS("GlobalGenerator")

 public:
  enum class State {
    Idle,                  // not created yet, or a later, inert copy
    Deciding,              // the boot decision runs
    HostReady,             // the script host is made (or is being made at the frame's end)
    PreparingFolder,       // the data folder is being emptied and re-created
    WaitingForPermission,  // the storage permission was asked for
    ReadingArchive,        // the packaged archive is being copied into the data folder
    Unzipping,             // the archive copy is being unpacked
    Copying,               // the fallback copy job runs
    Finishing,             // the archive copy is deleted and the marker written
    Failed,                // boot stopped; the reason is in the log
  };

  static platform::Handle<GlobalGenerator> onlyone;

  std::string mainLua = "game";
  std::string forceUnpack = "forceUnpack";
  bool DebugMode = false;

  void Awake() override;

  State state() const { return state_; }

  // Creates the script host: "InitGameMangager-->GameManager" to the engine
  // log, then, unless an object named "GameManager" exists, a copy of the
  // built-in template "GameManager" named "GameManager".
  void InitGameMangager();

  // Unpack finished: deletes the archive when it exists (and creates the
  // script host at the end of that frame), then writes the marker.
  void callback(const std::string& file);

  // Reply to the storage-permission request: "granted" starts the unpack
  // again from its first step, once: when the folder step fails again, boot
  // stops rather than asking for ever. Anything else stops boot.
  void android_callbacks(const std::string& reply);

  // Kind 2 adds `path` to `files`; kind 1 walks the folder at `path`, first
  // every sub-folder (kind 1), then every file (kind 2), each group in name
  // order and links left out; any other kind does nothing. Nothing in the
  // client calls it.
  static void getSubFiles(const std::string& path, std::vector<std::string>& files, int kind);

 private:
  void InitAsstes();
  void StartUnpack();
  platform::Routine loadStreamingAssets();
  void Unzip(const std::string& archive, const std::string& target);
  platform::Routine androidCopyFiles();
  platform::Routine DeleteFile(std::string file);
  void Fail(const std::string& why);
  // Files of its own that boot leaves in the data folder, relative to it.
  std::vector<std::string> OwnFiles() const;

  State state_ = State::Idle;
  std::string markerPath_;
  bool grantedRetry_ = false;
};
