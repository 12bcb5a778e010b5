#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/Application.h"
#include "platform/engine/EngineClasses.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/ValueBox.h"
#include "platform/runtime/ClassBuilder.h"

namespace platform {

namespace {

// The engine's numbers of the platforms a build can run on; the client is
// the phone build.
enum class RuntimePlatform { OSXEditor = 0, OSXPlayer = 1, WindowsPlayer = 2, WindowsEditor = 7, IPhonePlayer = 8,
                             Android = 11, LinuxPlayer = 13, LinuxEditor = 16 };

constexpr std::array<std::pair<std::string_view, KeyCode>, 7> kKeyNames{{
    {"none", KeyCode::None},
    {"backspace", KeyCode::Backspace},
    {"tab", KeyCode::Tab},
    {"return", KeyCode::Return},
    {"escape", KeyCode::Escape},
    {"space", KeyCode::Space},
    {"menu", KeyCode::Menu},
}};

// A key as the scripts name it: a KeyCode value, or the engine's key name ("escape").
KeyCode KeyNamed(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& [keyName, key] : kKeyNames) {
    if (keyName == lower) return key;
  }
  throw ScriptError("'" + std::string(name) + "' is not a key name");
}

void DeclareTime(ClassRegistry& registry) {
  ClassBuilder<Time>()
      .StaticProperty("time", &Time::time)
      .StaticProperty("deltaTime", &Time::deltaTime)
      .StaticProperty("unscaledTime", &Time::unscaledTime)
      .StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime)
      .StaticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup)
      .StaticProperty("fixedDeltaTime", &Time::fixedDeltaTime, &Time::SetFixedDeltaTime)
      .StaticProperty("fixedTime", &Time::fixedTime)
      .StaticProperty("timeScale", &Time::timeScale, &Time::SetTimeScale)
      .StaticProperty("maximumDeltaTime", &Time::maximumDeltaTime)
      .StaticProperty("timeSinceLevelLoad", &Time::timeSinceLevelLoad)
      .StaticProperty("frameCount", &Time::frameCount)
      .Register(registry);
}

void DeclareScreen(ClassRegistry& registry) {
  ClassBuilder<Screen>()
      .StaticProperty("width", &Screen::width)
      .StaticProperty("height", &Screen::height)
      .Static("SetResolution", &Screen::SetResolution)
      .Static("SetResolution", [](int width, int height, bool /*fullScreen: always, on the phone*/) {
        Screen::SetResolution(width, height);
      })
      .Register(registry);
}

void DeclareInput(ClassRegistry& registry) {
  ClassBuilder<TouchPhase>("Engine.TouchPhase")
      .Enum("Began", TouchPhase::Began)
      .Enum("Moved", TouchPhase::Moved)
      .Enum("Stationary", TouchPhase::Stationary)
      .Enum("Ended", TouchPhase::Ended)
      .Enum("Canceled", TouchPhase::Canceled)
      .Register(registry);
  ClassBuilder<KeyCode>("Engine.KeyCode")
      .Enum("None", KeyCode::None)
      .Enum("Backspace", KeyCode::Backspace)
      .Enum("Tab", KeyCode::Tab)
      .Enum("Return", KeyCode::Return)
      .Enum("Escape", KeyCode::Escape)
      .Enum("Space", KeyCode::Space)
      .Enum("Menu", KeyCode::Menu)
      .Register(registry);
  using T = ValueBox<Touch>;
  ClassBuilder<T>()
      .Property("fingerId", [](const T& t) { return t.value.fingerId; })
      .Property("position", [](const T& t) { return t.value.position; })
      .Property("deltaPosition", [](const T& t) { return t.value.deltaPosition; })
      .Property("phase", [](const T& t) { return t.value.phase; })
      .Property("tapCount", [](const T& t) { return t.value.tapCount; })
      .Register(registry);
  ClassBuilder<Input>()
      .StaticProperty("mousePosition", [] {
        const Vector2 p = Input::mousePosition();
        return Vector3{p.x, p.y, 0};
      })
      .StaticProperty("touchCount", &Input::touchCount)
      .StaticProperty("touches", &Input::touches)
      .Static("GetTouch",
              [](int index) {
                const Touch* touch = Input::GetTouch(index);
                if (touch == nullptr) {
                  throw ScriptError("touch index " + std::to_string(index) + " is out of range (" +
                                    std::to_string(Input::touchCount()) + " touches)");
                }
                return *touch;
              })
      .Static("GetMouseButton", &Input::GetMouseButton)
      .Static("GetMouseButtonDown", &Input::GetMouseButtonDown)
      .Static("GetMouseButtonUp", &Input::GetMouseButtonUp)
      .Static("GetKey", &Input::GetKey)
      .Static("GetKey", [](std::string_view name) { return Input::GetKey(KeyNamed(name)); })
      .Static("GetKeyDown", &Input::GetKeyDown)
      .Static("GetKeyDown", [](std::string_view name) { return Input::GetKeyDown(KeyNamed(name)); })
      .Static("GetKeyUp", &Input::GetKeyUp)
      .Static("GetKeyUp", [](std::string_view name) { return Input::GetKeyUp(KeyNamed(name)); })
      .Register(registry);
}

void DeclareApplication(ClassRegistry& registry) {
  ClassBuilder<RuntimePlatform>("Engine.RuntimePlatform")
      .Enum("OSXEditor", RuntimePlatform::OSXEditor)
      .Enum("OSXPlayer", RuntimePlatform::OSXPlayer)
      .Enum("WindowsPlayer", RuntimePlatform::WindowsPlayer)
      .Enum("WindowsEditor", RuntimePlatform::WindowsEditor)
      .Enum("IPhonePlayer", RuntimePlatform::IPhonePlayer)
      .Enum("Android", RuntimePlatform::Android)
      .Enum("LinuxPlayer", RuntimePlatform::LinuxPlayer)
      .Enum("LinuxEditor", RuntimePlatform::LinuxEditor)
      .Register(registry);
  ClassBuilder<Application>()
      .StaticProperty("platform", [] { return RuntimePlatform::Android; })
      .StaticProperty("isMobilePlatform", [] { return true; })
      .StaticProperty("isEditor", [] { return false; })
      .StaticProperty("isPlaying", &Application::isPlaying)
      .StaticProperty("targetFrameRate", &Application::targetFrameRate, &Application::SetTargetFrameRate)
      .Static("Quit", &Application::Quit)
      .Register(registry);
}

void DeclareResources(ClassRegistry& registry) {
  using A = ValueBox<TextAsset>;
  ClassBuilder<A>()
      .Property("name", [](const A& a) { return a.value.name; })
      .Property("text", [](const A& a) { return a.value.bytes; })
      .Property("bytes", [](const A& a) { return ByteVector(a.value.bytes.begin(), a.value.bytes.end()); })
      .Register(registry);
  ClassBuilder<Resources>()
      // A template (to Instantiate), else a text asset, else nil.
      .Static("Load",
              [](const std::string& path) -> Value {
                if (auto root = Resources::LoadTemplate(path)) return Value(root);
                if (auto text = Resources::LoadText(path)) return ValueConvert<TextAsset>::To(*text);
                return {};
              })
      .Static("UnloadUnusedAssets", &Resources::UnloadUnusedAssets)
      .Register(registry);
}

void DeclareSceneManager(ClassRegistry& registry) {
  using S = ValueBox<Scene>;
  ClassBuilder<S>().Property("name", [](const S& s) { return s.value.name; }).Register(registry);
  ClassBuilder<SceneManager>()
      .Static("LoadScene", &SceneManager::LoadScene)
      .Static("GetActiveScene", [] { return Scene{SceneManager::GetActiveSceneName()}; })
      .Register(registry);
}

void DeclareDebugAndRandom(ClassRegistry& registry) {
  ClassBuilder<Log>()
      .Static("Log", [](const Value& message) { Log::Info(message.ToString()); })
      .Static("LogWarning", [](const Value& message) { Log::Warning(message.ToString()); })
      .Static("LogError", [](const Value& message) { Log::Error(message.ToString()); })
      .Register(registry);
  ClassBuilder<Random>()
      .Static("Range", [](int min, int max) { return Random::Range(min, max); })
      .Static("Range", [](float min, float max) { return Random::Range(min, max); })
      .StaticProperty("value", &Random::value)
      .Static("InitState", &Random::InitState)
      .Register(registry);
}

}  // namespace

void DeclareEngineServices(ClassRegistry& registry) {
  DeclareTime(registry);
  DeclareScreen(registry);
  DeclareInput(registry);
  DeclareApplication(registry);
  DeclareResources(registry);
  DeclareSceneManager(registry);
  DeclareDebugAndRandom(registry);
}

}  // namespace platform
