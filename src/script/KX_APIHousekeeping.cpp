// Housekeeping after an update: sweeping files the manifest no longer
// lists, the binary-text decoder, and the engine's caches.

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "core/Util.h"
#include "platform/engine/Log.h"
#include "platform/runtime/HeldTable.h"
#include "platform/storage/AtomicFile.h"
#include "script/KX_API.h"
#include "script/ResourcePaths.h"

namespace fs = std::filesystem;
using platform::Value;

namespace {

// The relative paths of a list (its items) or of a table (its keys).
void AddPaths(const Value& paths, std::set<std::string>& into) {
  if (paths.IsNull()) return;
  if (auto list = platform::HostList(paths)) {
    for (const Value& item : *list) into.insert(item.ToString());
    return;
  }
  for (const auto& [key, value] : resource::Entries(paths)) into.insert(key.ToString());
}

std::string Normal(const std::string& path) {
  std::string text = path;
  while (text.starts_with('/')) text.erase(0, 1);
  return fs::path(text).lexically_normal().generic_string();
}

}  // namespace

void KX_API::getSubFiles(const std::string& path, std::vector<std::string>& fileList, int type) {
  std::error_code ec;
  if (type == 1) {
    for (const auto& entry : fs::directory_iterator(path, ec)) {
      if (entry.is_symlink(ec)) continue;
      getSubFiles(entry.path().string(), fileList, entry.is_directory(ec) ? 1 : 2);
    }
  } else if (type == 2 && fs::path(path).extension() != ".meta") {
    fileList.push_back(path);
  }
}

void KX_API::DeleteSurplusFiles(const Value& data, const Value& stetFiles) {
  if (data.IsNull()) return;
  std::set<std::string> kept;
  for (const auto& [module, files] : resource::Entries(data)) {
    if (files.IsNull()) continue;
    AddPaths(files, kept);
  }
  AddPaths(stetFiles, kept);

  // Only the folders that hold a kept file are swept, one level deep: the
  // data folder's root (the manifest, downloads in progress, saved texts)
  // and folders no module names are never touched.
  std::set<std::string> folders;
  std::set<std::string> keptFiles;
  for (const std::string& path : kept) {
    std::string relative = Normal(path);
    auto file = ConfinedFile(Util::GetDataPath(), relative);
    if (!file) continue;
    keptFiles.insert(*file);
    std::string folder = fs::path(relative).parent_path().generic_string();
    if (!folder.empty()) folders.insert(folder);
  }
  for (const std::string& folder : folders) {
    auto full = ConfinedFile(Util::GetDataPath(), folder);
    if (!full) continue;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(*full, ec)) {
      if (entry.is_symlink(ec) || !entry.is_regular_file(ec)) continue;
      const std::string file = entry.path().string();
      if (keptFiles.contains(file) || entry.path().extension() == ".meta") continue;
      platform::Log::Info("delete surplus file " + file);
      fs::remove(entry.path(), ec);
    }
  }
}

void KX_API::ChangeBtyeToString(const std::string& path) {
  std::string file = DataFile(path);
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) throw std::runtime_error("no file " + path);
  std::string text = Util::GetFileText(file);
  // The first run of whole groups of eight binary digits, one byte each.
  std::string bytes;
  std::size_t start = 0;
  auto isBit = [&](std::size_t i) { return text[i] == '0' || text[i] == '1'; };
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && isBit(end)) ++end;
    if (end - start >= 8) {
      for (std::size_t i = start; i + 8 <= end; i += 8) {
        bytes += static_cast<char>(std::stoi(text.substr(i, 8), nullptr, 2));
      }
      break;
    }
    start = end + 1;
  }
  platform::Log::Info("ChangeBtyeToString " + path + ": " + std::to_string(bytes.size()) + " bytes decoded");
  // The decoded bytes have no use yet; the text is written back unchanged.
  std::string error;
  if (!platform::WriteFileAtomically(file, text, &error)) throw std::runtime_error(path + ": " + error);
}

void KX_API::CleanCache() {
  // Bundles are read from the data folder's files, which the update itself
  // replaces: the engine keeps no separate cache of downloaded bundles, so
  // there is nothing more to clear. Loaded bundles stay loaded (the running
  // panels use them).
  platform::Log::Info("CleanCache: no downloaded bundle cache to clear");
}

void KX_API::ClearMemory() { Util::ClearMemory(); }
