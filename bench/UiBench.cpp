// The screens' hot paths beside their floors: a click through the event
// system to a script delegate beside a bare protected call of the same
// function; a message broadcast down 5,000 objects beside a plain
// depth-first walk calling each receiver; one draw of a screen covered by
// 200 images beside a copy of the screen's bytes (plain rectangles and
// sprites of a clear texture, then sprites stretched twice their size and
// blended at half alpha, and tinted).

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "app/ClassRegistration.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/EventSystem.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Sprite.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ComponentClass.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ScreenBuffer.h"
#include "platform/lua/LuaState.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/Texture2D.h"
#include "platform/runtime/ClassRegistry.h"
#include "script/API.h"
#include "script/Lua.h"
#include "ui/EventListener.h"

namespace {

// A receiver of the broadcast, declared to the registry like any component.
class Receiver : public platform::GameBehaviour {
  PLATFORM_CLASS("Bench.Receiver")

 public:
  long ticks = 0;
  virtual void Tick() { ++ticks; }
};

struct Fixture {
  Fixture() : engine(std::make_shared<platform::ManualClock>()) {
    app::RegisterAllClasses(platform::ClassRegistry::Global());
    platform::ComponentClass<Receiver>().Message("Tick", &Receiver::Tick).Register(platform::ClassRegistry::Global());
    env = API::env();
    env->init({});
    engine.Frame();

    button = platform::GameObject::Create("button");
    env->Set("button", platform::Value(std::static_pointer_cast<platform::HostObject>(button)));
    const platform::LuaResult loaded = env->state().DoString(R"(
      count = 0
      function OnClick(go) count = count + 1 end
      EventListener.Get(button).onClick = OnClick)");
    if (!loaded.ok) {
      std::fprintf(stderr, "bench script failed: %s\n", loaded.Describe().c_str());
      std::exit(1);
    }

    tree = platform::GameObject::Create("tree");
    for (int i = 0; i < 50; ++i) {
      auto branch = tree->CreateChild("branch");
      branch->AddComponent<Receiver>();
      for (int j = 0; j < 99; ++j) branch->CreateChild("leaf")->AddComponent<Receiver>();
    }

    platform::Screen::SetResolution(1280, 720);
    // Half the images show an opaque picture, the other half plain white
    // rectangles: the screen of a panel's backgrounds and buttons.
    std::vector<std::uint8_t> picture(64 * 72 * 4);
    for (std::size_t i = 0; i < picture.size(); i += 4) {
      picture[i] = static_cast<std::uint8_t>(i / 4);
      picture[i + 1] = static_cast<std::uint8_t>(i / 256);
      picture[i + 2] = 90;
      picture[i + 3] = 255;
    }
    auto texture = std::make_shared<platform::Texture2D>(64, 72);
    texture->LoadImage(platform::ImageCodec::EncodePng(64, 72, picture));
    auto sprite = platform::Sprite::Create(texture);
    canvas = ScreenOfImages("Canvas", [&](platform::Image& image, bool even) {
      if (even) image.SetSprite(sprite);
    });

    // The same screen of half-transparent sprites, half of them tinted,
    // drawn from textures half their size; off until its benchmark runs.
    std::vector<std::uint8_t> half(32 * 36 * 4);
    for (std::size_t i = 0; i < half.size(); i += 4) {
      half[i] = static_cast<std::uint8_t>(i);
      half[i + 1] = static_cast<std::uint8_t>(i / 3);
      half[i + 2] = 200;
      half[i + 3] = 128;
    }
    auto translucent = std::make_shared<platform::Texture2D>(32, 36);
    translucent->LoadImage(platform::ImageCodec::EncodePng(32, 36, half));
    auto blendedSprite = platform::Sprite::Create(translucent);
    blended = ScreenOfImages("Blended", [&](platform::Image& image, bool even) {
      image.SetSprite(blendedSprite);
      if (even) image.SetColor({1, 0.5f, 0.8f, 0.9f});
    });
    blended->SetActive(false);
  }
  ~Fixture() { API::CleanLuaEnv(); }

  // A canvas of 20 × 10 images of 64 × 72 pixels covering the screen once,
  // each set by `set` (told whether it is on an even square of the grid).
  template <class Set>
  static std::shared_ptr<platform::GameObject> ScreenOfImages(const char* name, const Set& set) {
    auto root = platform::GameObject::Create(name);
    root->AddComponent<platform::Canvas>();
    for (int row = 0; row < 10; ++row) {
      for (int column = 0; column < 20; ++column) {
        auto item = root->CreateChild("item");
        auto rect = item->AddComponent<platform::RectTransform>();
        rect->SetSizeDelta({64, 72});
        rect->SetAnchoredPosition({-640 + 32 + 64.0f * static_cast<float>(column), -360 + 36 + 72.0f * static_cast<float>(row)});
        set(*item->AddComponent<platform::Image>(), (row + column) % 2 == 0);
      }
    }
    return root;
  }

  platform::Engine engine;
  std::shared_ptr<Lua> env;
  std::shared_ptr<platform::GameObject> button;
  std::shared_ptr<platform::GameObject> tree;
  std::shared_ptr<platform::GameObject> canvas;
  std::shared_ptr<platform::GameObject> blended;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_ClickToScriptDelegate(benchmark::State& s) {
  platform::GameObject& button = *Shared().button;
  for (auto _ : s) benchmark::DoNotOptimize(platform::EventSystem::Click(button));
}
BENCHMARK(BM_ClickToScriptDelegate)->Apply(bench::Counted);

// The floor: the same function called once with the same object.
void BM_BareProtectedCall(benchmark::State& s) {
  lua_State* L = Shared().env->state().handle();
  lua_getglobal(L, "OnClick");
  const int function = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_getglobal(L, "button");
  const int object = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : s) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, function);
    lua_rawgeti(L, LUA_REGISTRYINDEX, object);
    benchmark::DoNotOptimize(lua_pcall(L, 1, 0, 0));
  }
  luaL_unref(L, LUA_REGISTRYINDEX, function);
  luaL_unref(L, LUA_REGISTRYINDEX, object);
}
BENCHMARK(BM_BareProtectedCall)->Apply(bench::Counted);

void BM_BroadcastMessage5000(benchmark::State& s) {
  platform::GameObject& tree = *Shared().tree;
  for (auto _ : s) benchmark::DoNotOptimize(tree.BroadcastMessage("Tick", {}, platform::SendMessageOptions::DontRequireReceiver));
}
BENCHMARK(BM_BroadcastMessage5000)->Apply(bench::Counted);

void Walk(platform::GameObject& object) {
  if (!object.activeInHierarchy()) return;
  for (const auto& component : object.components()) {
    if (auto* receiver = dynamic_cast<Receiver*>(component.get())) receiver->Tick();
  }
  for (platform::Transform* child : object.transform()->children()) Walk(*child->gameObject());
}

// The floor: a depth-first walk calling each receiver directly.
void BM_PlainDepthFirstWalk5000(benchmark::State& s) {
  platform::GameObject& tree = *Shared().tree;
  for (auto _ : s) Walk(tree);
}
BENCHMARK(BM_PlainDepthFirstWalk5000)->Apply(bench::Counted);

void BM_DrawScreenOf200Images(benchmark::State& s) {
  Shared();
  for (auto _ : s) benchmark::DoNotOptimize(platform::ScreenBuffer::Capture());
}
BENCHMARK(BM_DrawScreenOf200Images);

void BM_DrawScreenOf200BlendedImages(benchmark::State& s) {
  Fixture& fixture = Shared();
  fixture.canvas->SetActive(false);
  fixture.blended->SetActive(true);
  for (auto _ : s) benchmark::DoNotOptimize(platform::ScreenBuffer::Capture());
  fixture.blended->SetActive(false);
  fixture.canvas->SetActive(true);
}
BENCHMARK(BM_DrawScreenOf200BlendedImages);

// The floor: copying the screen's bytes once.
void BM_CopyScreenBytes(benchmark::State& s) {
  const std::vector<std::uint8_t> from(1280 * 720 * 4, 7);
  std::vector<std::uint8_t> to(from.size());
  for (auto _ : s) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyScreenBytes);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              {{"BM_ClickToScriptDelegate", "BM_BareProtectedCall"},
                               {"BM_BroadcastMessage5000", "BM_PlainDepthFirstWalk5000"},
                               {"BM_DrawScreenOf200Images", "BM_CopyScreenBytes"},
                               {"BM_DrawScreenOf200BlendedImages", "BM_CopyScreenBytes"}});
}
