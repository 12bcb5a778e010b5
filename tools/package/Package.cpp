#include "Package.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>

#include "platform/archive/Zip.h"
#include "platform/native/Md5.h"
#include "platform/storage/AtomicFile.h"

namespace package {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kList = "files.txt";
constexpr std::string_view kManifest = "config.txt";
constexpr std::string_view kArchive = "data.zip";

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
    if (name.starts_with("lua/") || name == kList || name == kArchive) continue;
    const auto bytes = platform::ReadWholeFile(source / file);
    if (!bytes) return Fail("cannot read " + (source / file).string());
    if (!Write(output / file, *bytes, &why)) return Fail(why);
  }
  if (error) return Fail("cannot list " + source.string() + ": " + error.message());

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
    for (auto& [module, entries] : manifest.items()) {
      if (entries.is_object() && entries.contains(name)) entries[name] = {{"md5", md5}, {"size", size}};
    }
  }
  if (manifestText) {
    if (!Write(output / kManifest, manifest.dump(), &why)) return Fail(why);
    list += std::string(kManifest) + "\n";
    packed.push_back(fs::path(kManifest));
  }
  packed.push_back(fs::path(kList));
  if (!Write(output / kList, list, &why)) return Fail(why);

  const platform::ZipResult zipped = platform::Zip::Pack(output / kArchive, output, packed);
  if (!zipped) return Fail("cannot pack " + (output / kArchive).string() + ": " + zipped.error);
  Outcome outcome;
  outcome.ok = true;
  outcome.files = packed.size();
  return outcome;
}

}  // namespace package
