#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/HostObject.h"

namespace platform {

// Which bundles exist, what each depends on (in order) and which come in
// variants ("base.variant"). Stored as JSON in the manifest bundle:
//   {"bundles": {"hall": {"dependencies": ["common", "fonts"]}, "common": {}},
//    "variants": ["skin.hd", "skin.sd"]}
class AssetBundleManifest final : public HostObject {
  PLATFORM_CLASS("Engine.AssetBundleManifest")

 public:
  static constexpr std::size_t kMaxBundles = 65536;

  static std::shared_ptr<AssetBundleManifest> Parse(std::string_view json, std::string& error);

  std::vector<std::string> GetAllAssetBundles() const;
  std::vector<std::string> GetAllAssetBundlesWithVariant() const { return variants_; }
  // The bundle's own dependencies, in the order listed.
  std::vector<std::string> GetDirectDependencies(std::string_view bundle) const;
  // Every bundle the bundle needs, directly or not, each once, every one
  // after those it needs itself; none for a bundle the manifest does not
  // know. Nothing (and `error` names the loop) when the dependencies form a
  // cycle, which no order can satisfy.
  std::optional<std::vector<std::string>> AllDependencies(std::string_view bundle, std::string& error) const;
  // The same, empty on a cycle.
  std::vector<std::string> GetAllDependencies(std::string_view bundle) const;

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> dependencies_;
  std::vector<std::string> variants_;
};

}  // namespace platform
