#include <memory>
#include <span>

#include "core/kx.h"
#include "platform/runtime/HeldTable.h"
#include "platform/runtime/ClassBuilder.h"
#include "core/CoreClasses.h"

namespace Lbind {

namespace {

using platform::Value;

// The arguments after the first, or the one list given in their place.
std::span<const Value> Rest(std::span<const Value> args, platform::ValueList& holder) {
  std::span<const Value> rest = args.subspan(1);
  if (rest.size() == 1) {
    if (auto list = platform::HostList(rest[0])) {
      holder = *list;
      return holder;
    }
  }
  return rest;
}

Value Format(std::span<const Value> args) {
  if (args.empty() || !args[0].IsText()) throw platform::ScriptError("kx.f needs a format text");
  platform::ValueList holder;
  return Value(kx::f(args[0].AsText(), Rest(args, holder)));
}

Value Concat(std::span<const Value> args) {
  if (args.size() == 1) {
    if (auto list = platform::HostList(args[0])) return Value(kx::c(*list));
  }
  return Value(kx::c(args));
}

}  // namespace

void Declarekx(platform::ClassRegistry& registry) {
  platform::ClassBuilder<kx>()
      .StaticField("isLocal", &kx::isLocal)
      .StaticProperty("manager", &kx::manager)
      .StaticProperty("gameManager", &kx::gameManager)
      .StaticProperty("resourceManager", &kx::resourceManager)
      .StaticProperty("timerManager", &kx::timerManager)
      .StaticProperty("musicManager", &kx::musicManager)
      .StaticProperty("net", &kx::net)
      .StaticProperty("MainUI", &kx::MainUI)
      .StaticProperty("UI", &kx::UI)
      .StaticProperty("EF", &kx::EF)
      .Static("GetForceUnpack", &kx::GetForceUnpack)
      .RawStatic("f", &Format)
      .RawStatic("c", &Concat)
      .Static("AddPrefab", &kx::AddPrefab)
      .Static("GetPrefab", &kx::GetPrefab)
      .Static("RemovePrefab", &kx::RemovePrefab)
      .Static("LoadPrefab", &kx::LoadPrefab)
      .Static("GetGifTexture", &kx::GetGifTexture)
      .Register(registry);
}

}  // namespace Lbind
