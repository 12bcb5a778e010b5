/*
 * Fills in digests and packs archives, either for a complete data folder or for an update server.
 * Both paths read a JSON manifest, replace its file entries with the MD5 and size of the stored
 * bytes, and write it back once those are known. Complete copies sources into the output and then
 * digests what lies there, so scripts placed there earlier are included. CompleteUpdate reads from
 * the stage and writes only archives and the manifest to the output. Both stop at the first
 * failure.
 */
#include "Package.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>

#include "platform/archive/Zip.h"
#include "platform/native/Digest.h"
#include "platform/storage/AtomicFile.h"

namespace package {

namespace fs = std::filesystem;

namespace {

// These names are compared with whole relative paths, so only files at the top of the folder are
// special; "sub/files.txt" is an ordinary file.
constexpr std::string_view kList = "files.txt";
constexpr std::string_view kManifest = "config.txt";
constexpr std::string_view kArchive = "data.zip";
// Shares the top level of the remote manifest with the module names, so no module may use it.
constexpr const char* kZips = "zips";

// Starts from a fresh Outcome, so a failure reports zero files even if some were already packed.
Outcome Fail(std::string error) {
  Outcome outcome;
  outcome.error = std::move(error);
  return outcome;
}

// Regular files under `root`, relative and in name order.
std::vector<fs::path> FilesUnder(const fs::path& root, std::error_code& error) {
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    if (it->is_symlink(error) || !it->is_regular_file(error)) continue;
    files.push_back(fs::relative(it->path(), root));
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The result of creating the folder is not looked at; if it could not be made, the write that
// follows reports the failure.
bool Write(const fs::path& file, std::string_view bytes, std::string* error) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  return platform::WriteFileAtomically(file, bytes, error);
}

}  // namespace

Outcome Complete(const fs::path& source, const fs::path& output) {
  std::error_code error;
  std::string why;
  for (const fs::path& file : FilesUnder(source, error)) {
    const std::string name = file.generic_string();
    // "update/" holds the sources of the update server's newer version.
    if (name.starts_with("lua/") || name.starts_with("update/") || name == kList || name == kArchive) continue;
    const auto bytes = platform::ReadWholeFile(source / file);
    if (!bytes) return Fail("cannot read " + (source / file).string());
    if (!Write(output / file, *bytes, &why)) return Fail(why);
  }
  // FilesUnder runs once, before the loop's first pass, and the loop body leaves this variable
  // alone, so it still tells whether the listing was cut short.
  if (error) return Fail("cannot list " + source.string() + ": " + error.message());

  // The copy loop does not skip the source's manifest, so when there is one, each run starts again
  // from it.
  const auto manifestText = platform::ReadWholeFile(output / kManifest);
  nlohmann::json manifest = nlohmann::json::object();
  if (manifestText) {
    manifest = nlohmann::json::parse(*manifestText, nullptr, false);
    if (!manifest.is_object()) return Fail("the manifest is not a JSON object");
  }

  // The stored bytes of every file but the list, the manifest and the archive,
  // which are written below.
  std::vector<fs::path> files = FilesUnder(output, error);
  if (error) return Fail("cannot list " + output.string() + ": " + error.message());
  std::string list;
  std::vector<fs::path> packed;
  for (const fs::path& file : files) {
    const std::string name = file.generic_string();
    if (name == kList || name == kManifest || name == kArchive) continue;
    const auto bytes = platform::ReadWholeFile(output / file);
    if (!bytes) return Fail("cannot read " + (output / file).string());
    const std::string md5 = platform::Md5Hex(std::string_view(*bytes));
    const std::string size = std::to_string(bytes->size());
    list += name + "|" + md5 + "|" + size + "\n";
    packed.push_back(file);
    // A file may be listed in several modules, and each listing is updated. The whole entry is
    // replaced, so other fields in it are lost. Files that no module names go into the list and
    // archive only.
    for (auto& [module, entries] : manifest.items()) {
      if (entries.is_object() && entries.contains(name)) entries[name] = {{"md5", md5}, {"size", size}};
    }
  }
  // Must follow the loop, as the manifest is final only when every digest is in it. Without a
  // manifest in the output, none is written or listed.
  if (manifestText) {
    if (!Write(output / kManifest, manifest.dump(), &why)) return Fail(why);
    list += std::string(kManifest) + "\n";
    packed.push_back(fs::path(kManifest));
  }
  // The list is packed but does not name itself. Ten ordinary files and a manifest give 11 lines
  // in the list and 12 packed files. It has to be on disk before Pack runs.
  packed.push_back(fs::path(kList));
  if (!Write(output / kList, list, &why)) return Fail(why);

  const platform::ZipResult zipped = platform::Zip::Pack(output / kArchive, output, packed);
  if (!zipped) return Fail("cannot pack " + (output / kArchive).string() + ": " + zipped.error);
  Outcome outcome;
  outcome.ok = true;
  outcome.files = packed.size();
  return outcome;
}

Outcome CompleteUpdate(const fs::path& stage, const fs::path& output) {
  const auto manifestText = platform::ReadWholeFile(stage / kManifest);
  if (!manifestText) return Fail("cannot read " + (stage / kManifest).string());
  nlohmann::json manifest = nlohmann::json::parse(*manifestText, nullptr, false);
  if (!manifest.is_object()) return Fail("the manifest is not a JSON object");
  if (manifest.contains(kZips)) return Fail("\"" + std::string(kZips) + "\" is not a module name");

  std::string why;
  std::error_code error;
  fs::create_directories(output, error);
  nlohmann::json zips = nlohmann::json::object();
  Outcome outcome;
  for (auto& [module, entries] : manifest.items()) {
    // A value that is not an object is no module: it gets no archive and stays in the manifest
    // unchanged.
    if (!entries.is_object()) continue;
    std::vector<fs::path> packed;
    for (auto& [name, entry] : entries.items()) {
      const fs::path file(name);
      // Names come from the manifest, not from a directory walk, so they could point outside the
      // stage. Two dots anywhere are refused, even in "a..b.lua".
      if (file.is_absolute() || name.find("..") != std::string::npos) return Fail("a path that leaves the module: " + name);
      const auto bytes = platform::ReadWholeFile(stage / file);
      if (!bytes) return Fail("cannot read " + (stage / file).string());
      // The entry is a reference into the manifest, so this updates the text written at the end.
      entry = {{"md5", platform::Md5Hex(std::string_view(*bytes))}, {"size", std::to_string(bytes->size())}};
      packed.push_back(file);
    }
    const fs::path archive = output / (module + ".zip");
    const platform::ZipResult zipped = platform::Zip::Pack(archive, stage, packed);
    if (!zipped) return Fail("cannot pack " + archive.string() + ": " + zipped.error);
    // Read back from disk so that the digest and size cover the archive exactly as it was stored.
    const auto zip = platform::ReadWholeFile(archive);
    if (!zip) return Fail("cannot read " + archive.string());
    zips[module] = {{"md5", platform::Md5Hex(std::string_view(*zip))}, {"size", std::to_string(zip->size())}};
    // A file named by two modules is packed into both archives and counted twice.
    outcome.files += packed.size();
  }
  // Added after the loop, which would otherwise be changing the object it iterates over.
  manifest[kZips] = std::move(zips);
  if (!Write(output / kManifest, manifest.dump(), &why)) return Fail(why);
  outcome.ok = true;
  return outcome;
}

}  // namespace package
