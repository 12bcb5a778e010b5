/*
 * Keeps process-wide registrations of template builders and texts behind one mutex, and a cache of
 * built templates per engine. LoadTemplate tries the cache, then copies the builder out and runs
 * it on a new root, which it caches on success. Loading templates needs a current engine;
 * registering and loading texts does not.
 */
#include "platform/engine/Resources.h"

#include <exception>
#include <map>
#include <mutex>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace platform {
namespace {

struct BuiltIns {
  std::mutex mutex;
  std::map<std::string, Resources::TemplateBuilder, std::less<>> templates;
  std::map<std::string, std::string, std::less<>> texts;
};

BuiltIns& TheBuiltIns() {
  // Created on first use, so registrations made during static initialisation work whatever the
  // order of the source files.
  static BuiltIns builtIns;
  return builtIns;
}

// Templates built for one engine; they hold engine objects, so they go with it.
struct TemplateCache {
  std::map<std::string, std::shared_ptr<GameObject>, std::less<>> built;
  TemplateCache() = default;
  TemplateCache(const TemplateCache&) = delete;
  TemplateCache& operator=(const TemplateCache&) = delete;
  ~TemplateCache() { Clear(); }
  void Clear() {
    for (auto& [path, root] : built) GameObject::ReleaseTemplate(*root);
    built.clear();
  }
};

// "ui/Panel" gives "Panel"; a path without a slash is the name itself.
std::string LastPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void Resources::RegisterTemplate(const std::string& path, TemplateBuilder builder) {
  BuiltIns& b = TheBuiltIns();
  std::lock_guard lock(b.mutex);
  // Registering a path again replaces its builder, but an engine that has built the template keeps
  // serving the old one until its cache is cleared.
  b.templates[path] = std::move(builder);
}

void Resources::RegisterText(const std::string& path, std::string bytes) {
  BuiltIns& b = TheBuiltIns();
  std::lock_guard lock(b.mutex);
  b.texts[path] = std::move(bytes);
}

bool Resources::Has(const std::string& path) {
  BuiltIns& b = TheBuiltIns();
  std::lock_guard lock(b.mutex);
  return b.templates.count(path) || b.texts.count(path);
}

std::shared_ptr<GameObject> Resources::LoadTemplate(const std::string& path) {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  auto& cache = engine->Service<TemplateCache>();
  if (auto it = cache.built.find(path); it != cache.built.end()) return it->second;
  TemplateBuilder builder;
  {
    BuiltIns& b = TheBuiltIns();
    std::lock_guard lock(b.mutex);
    auto it = b.templates.find(path);
    if (it == b.templates.end()) return nullptr;
    // Copied so that it runs after the lock is released: a builder that itself loads resources
    // would otherwise lock the same non-recursive mutex twice.
    builder = it->second;
  }
  auto root = GameObject::CreateTemplate(LastPart(path));
  try {
    builder(*root);
  } catch (const std::exception& error) {
    Log::Error("template " + path + " failed to build: " + error.what());
    // A failed build isn't cached, so the next load runs the builder again.
    GameObject::ReleaseTemplate(*root);
    return nullptr;
  }
  cache.built[path] = root;
  return root;
}

std::optional<TextAsset> Resources::LoadText(const std::string& path) {
  BuiltIns& b = TheBuiltIns();
  std::lock_guard lock(b.mutex);
  auto it = b.texts.find(path);
  if (it == b.texts.end()) return std::nullopt;
  return TextAsset{LastPart(path), it->second};
}

void Resources::UnloadUnusedAssets() {
  if (Engine* engine = Engine::Current()) engine->Service<TemplateCache>().Clear();
}

}  // namespace platform
