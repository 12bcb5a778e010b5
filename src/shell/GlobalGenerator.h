#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

// The boot component of the first scene. The first one created decides
// whether the data folder's script tree can be used (the entry script and the
// unpack marker are there) and then creates the script host "GameManager";
// otherwise it hands the archive data folder + "data.zip" to the unpack
// service first. It stays across scene loads; later copies do nothing.
class GlobalGenerator : public platform::GameBehaviour {
  PLATFORM_CLASS("GlobalGenerator")

 public:
  using UnpackProgress = std::function<void(const std::string& file, std::int64_t position, std::int64_t length)>;
  using UnpackDone = std::function<void(const std::string& file)>;
  // Unzips `zipFile` into `targetFolder`: returns at once, works off the main
  // thread and calls `done(zipFile)` on the main thread when it has finished.
  using UnpackService = std::function<void(const std::string& zipFile, const std::string& targetFolder,
                                           UnpackProgress progress, UnpackDone done)>;

  // The resource pipeline's unpacker, installed at start-up; without one the
  // first-run unpack is logged as impossible and boot stops there.
  static UnpackService unpackFiles;

  static platform::Handle<GlobalGenerator> onlyone;

  std::string mainLua = "game";
  std::string forceUnpack = "forceUnpack";

  void Awake() override;

  // Creates the script host: "InitGameMangager-->GameManager" to the engine
  // log, then, unless an object named "GameManager" exists, a copy of the
  // built-in template "GameManager" named "GameManager".
  void InitGameMangager();

  // Unpack finished: deletes the archive when it exists (and creates the
  // script host at the end of that frame), then writes the marker.
  void callback(const std::string& file);

 private:
  void InitAsstes();
  void StartUnpack();
  platform::Routine DeleteFile(std::string file);

  std::string markerPath_;
};
