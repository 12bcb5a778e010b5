#include "platform/bundle/AssetBundleManifest.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <set>

namespace platform {

namespace {

using Json = nlohmann::json;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::Parse(std::string_view json, std::string& error) {
  try {
    const Json root = Json::parse(json);
    auto manifest = std::make_shared<AssetBundleManifest>();
    const Json& bundles = root.at("bundles");
    if (!bundles.is_object() || bundles.size() > kMaxBundles) throw std::runtime_error("\"bundles\" must be an object");
    for (const auto& [name, entry] : bundles.items()) {
      std::vector<std::string>& list = manifest->dependencies_[Lower(name)];
      if (auto deps = entry.find("dependencies"); deps != entry.end()) {
        if (!deps->is_array() || deps->size() > kMaxBundles) throw std::runtime_error("bad dependencies of " + name);
        for (const Json& dep : *deps) list.push_back(Lower(dep.get<std::string>()));
      }
    }
    if (auto variants = root.find("variants"); variants != root.end()) {
      if (!variants->is_array() || variants->size() > kMaxBundles) throw std::runtime_error("bad variants");
      for (const Json& v : *variants) manifest->variants_.push_back(Lower(v.get<std::string>()));
    }
    return manifest;
  } catch (const std::exception& e) {
    error = std::string("bad bundle manifest: ") + e.what();
    return nullptr;
  }
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> names;
  for (const auto& [name, deps] : dependencies_) names.push_back(name);
  return names;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view bundle) const {
  auto it = dependencies_.find(bundle);
  return it == dependencies_.end() ? std::vector<std::string>{} : it->second;
}

std::optional<std::vector<std::string>> AssetBundleManifest::AllDependencies(std::string_view bundle,
                                                                             std::string& error) const {
  // Depth-first without recursion: a frame is a bundle and how far through
  // its list the walk is; a bundle on the path again closes a loop.
  std::vector<std::string> order;
  std::set<std::string, std::less<>> done;
  std::vector<std::pair<std::string, std::size_t>> path;
  std::set<std::string, std::less<>> onPath;
  path.emplace_back(std::string(bundle), 0);
  onPath.insert(std::string(bundle));
  while (!path.empty()) {
    auto& [name, next] = path.back();
    const std::vector<std::string> deps = GetDirectDependencies(name);
    if (next < deps.size()) {
      const std::string dep = deps[next++];
      if (onPath.contains(dep)) {
        error = "the bundle dependencies form a cycle through " + dep;
        return std::nullopt;
      }
      if (done.contains(dep)) continue;
      onPath.insert(dep);
      path.emplace_back(dep, 0);
      continue;
    }
    const std::string finished = name;
    onPath.erase(finished);
    path.pop_back();
    if (done.insert(finished).second && !path.empty()) order.push_back(finished);
  }
  return order;
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundle) const {
  std::string error;
  auto all = AllDependencies(bundle, error);
  return all ? *all : std::vector<std::string>{};
}

}  // namespace platform
