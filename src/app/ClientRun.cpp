#include "app/ClientRun.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "app/ClassRegistration.h"
#include "app/PackagedResources.h"
#include "app/Screenshot.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/media/AudioListener.h"
#include "platform/media/AudioMixer.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/storage/Folders.h"
#include "platform/storage/Settings.h"
#include "script/KX_LuaGameStarter.h"
#include "shell/GlobalGenerator.h"
#include "shell/SoundsManager.h"

#ifndef PALVRENCO_SAMPLE_DIR
#define PALVRENCO_SAMPLE_DIR "sample"
#endif

namespace app {
namespace {

// The first scene: a camera (without one the device setup opens the login
// scene) with the scene's audio listener, the sound service (the scripts
// give it its clips), and the boot component, which hands over to the
// script game.
constexpr const char* kFirstScene = "Start";
// Where the device setup goes when the first scene has no camera; the
// scripts fill it once they run.
constexpr const char* kLoginScene = "Login";

void BuildFirstScene() {
  platform::GameObject::Create("Camera")->AddComponent<platform::AudioListener>();
  platform::GameObject::Create("Sounds")->AddComponent<SoundsManager>();
  platform::GameObject::Create("GlobalGenerator")->AddComponent<GlobalGenerator>();
}

}  // namespace

int RunClient(const ClientOptions& options, const std::atomic<bool>& stop) {
  using platform::Log;
  Log::SetLevel(options.logLevel);

  if (!options.dataDir.empty()) platform::Folders::SetDataPath(options.dataDir);
  platform::Folders::SetPackagePath(options.packageDir.empty() ? PALVRENCO_SAMPLE_DIR : options.packageDir);
  RegisterPackagedResources(platform::Folders::PackagePath());
  std::string error;
  if (!platform::Folders::EnsureDataPath(&error)) {
    Log::Error("palvrenco: cannot use the data folder " + platform::Folders::DataPathText() + ": " + error);
    return 1;
  }
  if (!RegisterAllClasses(platform::ClassRegistry::Global())) return 1;
  KX_LuaGameStarter::RegisterTemplates();
  auto settings = std::make_shared<platform::Settings>(platform::Folders::SettingsFile());
  platform::Settings::SetCurrent(settings);

  auto clock = std::make_shared<platform::RealClock>();
  auto engine = std::make_unique<platform::Engine>(clock);
  if (!options.audioOut.empty() && !platform::AudioMixer::Current()->WriteTo(options.audioOut, &error)) {
    Log::Error("palvrenco: cannot write the sound to " + options.audioOut + ": " + error);
    return 1;
  }
  engine->RegisterScene(kFirstScene, BuildFirstScene);
  engine->RegisterScene(kLoginScene, [] {});
  Log::Info("palvrenco: package " + platform::Folders::PackagePath().string() + ", data " +
            platform::Folders::DataPathText());
  engine->LoadScene(kFirstScene);

  using Seconds = std::chrono::duration<double>;
  auto nextFrame = std::chrono::steady_clock::now();
  long frames = 0;
  while (!engine->quitRequested()) {
    if (stop.load()) break;
    if (options.frames && frames >= *options.frames) break;
    if (options.seconds && clock->Now() >= *options.seconds) break;
    engine->Frame();
    ++frames;
    const int fps = engine->targetFrameRate() > 0 ? engine->targetFrameRate() : 60;
    nextFrame += std::chrono::duration_cast<std::chrono::steady_clock::duration>(Seconds(1.0 / fps));
    const auto now = std::chrono::steady_clock::now();
    if (nextFrame < now) nextFrame = now;  // late frames are not caught up in a burst
    std::this_thread::sleep_until(nextFrame);
  }

  // The last frame as it stood, before the quit hooks change anything.
  const bool shot = options.screenshot.empty() || WriteScreenshot(options.screenshot);
  engine->Quit();  // quit hooks run once, whatever ended the run
  bool written = true;
  if (!options.audioOut.empty()) {
    platform::AudioMixer& mixer = *platform::AudioMixer::Current();
    written = mixer.FinishFile();
    if (written) {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%.2f", mixer.time());
      Log::Info(std::string("palvrenco: ") + seconds + " s of sound written to " + options.audioOut);
    } else {
      Log::Error("palvrenco: writing the sound to " + options.audioOut + " failed");
    }
  }
  engine.reset();
  const bool saved = settings->Save();
  Log::Info("palvrenco: stopped after " + std::to_string(frames) + " frames");
  return saved && written && shot ? 0 : 1;
}

}  // namespace app
