/*
 * Turns a folder of bundle folders into bundle files plus one manifest bundle, in two phases. The
 * first loads each folder into memory and gathers problems in one shared Outcome instead of
 * stopping at the first, so a single run can report many. The manifest text is then built from the
 * loaded bundles and given to the platform's parser, which also resolves each bundle's
 * dependencies. Writing starts only if the error list is still empty, and the manifest comes last.
 */
#include "BuildBundles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/bundle/AssetBundleManifest.h"
#include "platform/bundle/BundleFile.h"

namespace bundletool {
namespace {

namespace fs = std::filesystem;
using platform::AssetKind;

// A bundle held wholly in memory between checking and writing, so memory use grows with the size
// of the whole input. Both its name and its dependencies are in lower case, which lets them be
// compared directly.
struct Bundle {
  std::string name;
  std::vector<std::string> dependencies;
  platform::BundleFile file;
};

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char holding a non-ASCII byte can have.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Expects the extension with its dot, as path::extension gives it. Case does not matter, so ".PNG"
// is a texture; an empty or unlisted extension falls through to Bytes.
AssetKind KindOf(const std::string& extension) {
  static const std::map<std::string, AssetKind> kinds{
      {".json", AssetKind::Template}, {".txt", AssetKind::Text},     {".lua", AssetKind::Text},
      {".xml", AssetKind::Text},      {".csv", AssetKind::Text},     {".png", AssetKind::Texture},
      {".jpg", AssetKind::Texture},   {".jpeg", AssetKind::Texture}, {".ogg", AssetKind::Audio},
      {".wav", AssetKind::Audio},     {".mp3", AssetKind::Audio},    {".atlas", AssetKind::Atlas},
      {".font", AssetKind::Font}};
  auto at = kinds.find(Lower(extension));
  return at == kinds.end() ? AssetKind::Bytes : at->second;
}

// Tests each part of the path, so "raw/.cache/a.png" is hidden by its folder. The path must be
// relative to the bundle folder, or a dot folder somewhere above the input would hide every asset.
bool Hidden(const fs::path& relative) {
  return std::any_of(relative.begin(), relative.end(),
                     [](const fs::path& part) { return part.string().starts_with('.'); });
}

// Binary mode keeps the bytes as they are on disk. An empty file still succeeds: inserting nothing
// sets the fail bit of the string stream, but its text is simply empty.
bool ReadAll(const fs::path& file, std::string& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  bytes = text.str();
  return true;
}

// Keeps the order of the lines, since that is the load order, and does not drop repeats.
std::vector<std::string> ReadDependencies(const fs::path& file) {
  std::vector<std::string> names;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t");
    // A '#' starts a comment only as the first visible character: "  Hall " gives "hall", while
    // "hall # main" is taken whole as one name. The trimming above also removes the '\r' of files
    // with Windows line ends.
    if (first == std::string::npos || line[first] == '#') continue;
    names.push_back(Lower(line.substr(first)));
  }
  return names;
}

// Atlases and fonts are drawn from a texture of their own bundle: one that
// names a missing texture would only fail when a screen asks for it.
void CheckTextureNames(const fs::path& folder, const Bundle& bundle, Outcome& outcome) {
  // Collected in a pass of its own because an atlas can come before its texture in the entries, as
  // "ui/atlas" does before "ui/atlas_tex".
  std::set<std::string, std::less<>> textures;
  for (const platform::BundleEntry& entry : bundle.file.entries) {
    if (entry.kind == AssetKind::Texture) textures.insert(entry.name);
  }
  for (const platform::BundleEntry& entry : bundle.file.entries) {
    if (entry.kind != AssetKind::Atlas && entry.kind != AssetKind::Font) continue;
    const nlohmann::json json = nlohmann::json::parse(entry.bytes, nullptr, false);
    // With exceptions off, text that does not parse gives a discarded value, which is not an
    // object. The end iterator is then just a filler: the is_object test comes first in the
    // condition below, so it is not dereferenced.
    const auto texture = json.is_object() ? json.find("texture") : json.end();
    if (!json.is_object() || texture == json.end() || !texture->is_string()) {
      outcome.errors.push_back((folder / entry.name).string() + ": needs a JSON object naming its \"texture\"");
    } else if (!textures.contains(texture->get<std::string>())) {
      outcome.errors.push_back((folder / entry.name).string() + ": no texture " + texture->get<std::string>() +
                               " in bundle " + bundle.name);
    }
  }
}

// One bundle folder: its assets in name order (so builds repeat byte for
// byte) and its dependencies as listed.
void ReadBundle(const fs::path& folder, Bundle& bundle, Outcome& outcome) {
  std::vector<fs::path> files;
  std::error_code ec;
  // The error_code forms end the walk on a failure instead of throwing. Files found up to then are
  // still checked, and the failure is added to the errors after the loop.
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file() && !Hidden(fs::relative(it->path(), folder))) files.push_back(it->path());
  }
  if (ec) outcome.errors.push_back(folder.string() + ": " + ec.message());
  std::sort(files.begin(), files.end());
  std::uintmax_t total = 0;
  std::set<std::string> names;
  for (const fs::path& file : files) {
    fs::path relative = fs::relative(file, folder);
    // Taken before replace_extension, which changes the path in place. "ui/logo.v2.png" gives the
    // extension ".png" and the name "ui/logo.v2"; generic_string keeps '/' as the separator on
    // every platform.
    const std::string extension = relative.extension().string();
    const std::string name = relative.replace_extension().generic_string();
    if (name.size() > platform::BundleFile::kMaxNameBytes) {
      outcome.errors.push_back(file.string() + ": the asset name is too long");
      continue;
    }
    // Files that differ only in extension clash here. With "a.jpg" and "a.png", the sort puts
    // "a.jpg" first, so it is kept and "a.png" is reported.
    if (!names.insert(name).second) {
      outcome.errors.push_back(file.string() + ": another file of bundle " + bundle.name + " has the name " + name);
      continue;
    }
    platform::BundleEntry entry{name, KindOf(extension), {}};
    if (!ReadAll(file, entry.bytes)) {
      outcome.errors.push_back(file.string() + ": cannot be read");
      continue;
    }
    if (entry.kind == AssetKind::Template) {
      // Parsed only to check it. The entry keeps the bytes of the file, so its layout and key
      // order are stored unchanged.
      const nlohmann::json json = nlohmann::json::parse(entry.bytes, nullptr, false);
      if (!json.is_object()) {
        outcome.errors.push_back(file.string() + ": a template must be a JSON object");
        continue;
      }
    }
    total += entry.bytes.size();
    bundle.file.entries.push_back(std::move(entry));
  }
  // Needs all entries in place. A file dropped above is absent, so an unreadable texture can be
  // reported a second time by the atlas that names it.
  CheckTextureNames(folder, bundle, outcome);
  // The entry count may equal its limit, but the bytes must stay below theirs. The total covers
  // asset contents only, not names.
  if (bundle.file.entries.size() > platform::BundleFile::kMaxEntries || total >= platform::BundleFile::kMaxFileBytes) {
    outcome.errors.push_back(folder.string() + ": more than one bundle file can hold");
  }
  // Looked up by name because the walk above skips it as hidden. Without the file, the bundle has
  // no dependencies.
  const fs::path dependencies = folder / ".dependencies";
  if (fs::is_regular_file(dependencies)) bundle.dependencies = ReadDependencies(dependencies);
}

// A bundle without dependencies still gets an empty object, so that it is listed. For "hall"
// needing "skin.hd", "bundles" holds "hall" with that one dependency and "skin.hd" with an empty
// object, and "variants" holds "skin.hd", picked out by its dot.
std::string ManifestJson(const std::vector<Bundle>& bundles) {
  nlohmann::json root = {{"bundles", nlohmann::json::object()}, {"variants", nlohmann::json::array()}};
  for (const Bundle& bundle : bundles) {
    nlohmann::json entry = nlohmann::json::object();
    if (!bundle.dependencies.empty()) entry["dependencies"] = bundle.dependencies;
    root["bundles"][bundle.name] = entry;
    if (bundle.name.find('.') != std::string::npos) root["variants"].push_back(bundle.name);
  }
  return root.dump(2);
}

}  // namespace

Outcome BuildBundles(const Options& options) {
  Outcome outcome;
  std::vector<fs::path> folders;
  // This form of the iterator throws if the input folder cannot be opened, so the caller must pass
  // an existing directory.
  for (const fs::directory_entry& entry : fs::directory_iterator(options.input)) {
    if (entry.is_directory() && !entry.path().filename().string().starts_with('.')) folders.push_back(entry.path());
  }
  std::sort(folders.begin(), folders.end());
  std::vector<Bundle> bundles;
  std::set<std::string> known;
  for (const fs::path& folder : folders) {
    Bundle bundle;
    bundle.name = Lower(folder.filename().string());
    // The name is already in lower case, so a folder called "AssetBundles" is caught too.
    if (bundle.name == "assetbundles") {
      outcome.errors.push_back(folder.string() + ": that name is the manifest bundle's");
      continue;
    }
    // On a file system that tells case apart, "Hall" and "hall" both arrive here as "hall"; the
    // second is reported and not read.
    if (!known.insert(bundle.name).second) {
      outcome.errors.push_back(folder.string() + ": two bundle folders are named " + bundle.name);
      continue;
    }
    ReadBundle(folder, bundle, outcome);
    bundles.push_back(std::move(bundle));
  }
  // Waits until all folders are read, since a bundle may need one that sorts after it. A bundle
  // with faulty assets still counts as known, which avoids follow-on errors here.
  for (const Bundle& bundle : bundles) {
    for (const std::string& dependency : bundle.dependencies) {
      if (!known.contains(dependency)) outcome.errors.push_back(bundle.name + ": needs an unknown bundle " + dependency);
    }
  }

  const std::string json = ManifestJson(bundles);
  std::string error;
  const std::shared_ptr<platform::AssetBundleManifest> manifest = platform::AssetBundleManifest::Parse(json, error);
  if (!manifest) {
    outcome.errors.push_back("the manifest does not parse: " + error);
  } else {
    // The resolved dependencies are not used; the call is made for the error it may report.
    // Nothing in this tool searches for dependency cycles itself, so that is left to the manifest
    // class.
    for (const Bundle& bundle : bundles) {
      if (!manifest->AllDependencies(bundle.name, error)) outcome.errors.push_back(bundle.name + ": " + error);
    }
  }
  if (!outcome.errors.empty()) return outcome;

  std::error_code ec;
  fs::create_directories(options.output, ec);
  const fs::path output(options.output);
  for (const Bundle& bundle : bundles) {
    // "hall" becomes "hall.ab" with the default extension, while "skin.hd" has a dot and keeps its
    // name as the file name.
    const std::string file =
        bundle.name.find('.') == std::string::npos ? bundle.name + options.extension : bundle.name;
    if (!bundle.file.Write((output / file).string())) {
      outcome.errors.push_back((output / file).string() + ": cannot be written");
      return outcome;
    }
    ++outcome.bundles;
    outcome.assets += static_cast<int>(bundle.file.entries.size());
  }
  // Comes after the bundles, so a failed bundle write returns before a new manifest is written. It
  // stores the same text that was parsed above, and is not counted in the outcome's bundles or
  // assets.
  platform::BundleFile manifestFile;
  manifestFile.entries.push_back({"AssetBundleManifest", AssetKind::Manifest, json});
  if (!manifestFile.Write((output / "AssetBundles").string())) {
    outcome.errors.push_back((output / "AssetBundles").string() + ": cannot be written");
  }
  return outcome;
}

}  // namespace bundletool
