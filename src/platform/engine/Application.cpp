/*
 * Forwards to the current engine, looked up on each call; without one, the setters do nothing and
 * the queries return fixed answers.
 */
#include "platform/engine/Application.h"

#include "platform/engine/Engine.h"

namespace platform {

bool Application::isPlaying() {
  Engine* engine = Engine::Current();
  // A requested quit already counts as not playing.
  return engine && !engine->quitRequested();
}

void Application::Quit() {
  if (Engine* engine = Engine::Current()) engine->Quit();
}

int Application::targetFrameRate() {
  Engine* engine = Engine::Current();
  return engine ? engine->targetFrameRate() : 30;
}

void Application::SetTargetFrameRate(int fps) {
  if (Engine* engine = Engine::Current()) engine->SetTargetFrameRate(fps);
}

}  // namespace platform
