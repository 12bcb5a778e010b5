// The facade's zip archives.

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/archive/Zip.h"
#include "platform/engine/Log.h"
#include "script/API.h"

namespace {

std::string FilePart(std::string_view name) {
  const std::size_t slash = name.find_last_of('/');
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

}  // namespace

void API::PackFiles(const std::string& filename, const std::string& directory) {
  const platform::ZipResult result = platform::Zip::Pack(filename, directory);
  if (!result) throw std::runtime_error("PackFiles: " + result.error);
}

bool API::UnpackFiles(const std::string& file, const std::string& dir) {
  // The unpack reports each entry as it reaches it; the log lines follow
  // once it is done, so a refused entry gets no "Finish".
  std::vector<std::string> entries;
  platform::UnzipOptions options;
  options.progress = [&entries](std::string_view entry, std::uint64_t, std::uint64_t) {
    if (!entry.empty() && (entries.empty() || entries.back() != entry)) entries.emplace_back(entry);
  };
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const platform::ZipResult result = platform::Zip::Unpack(file, dir, options);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& name = entries[i];
    const std::string part = FilePart(name);
    platform::Log::Info(part);
    if (part.empty()) continue;  // a folder entry
    const bool refused = std::find(result.refused.begin(), result.refused.end(), name) != result.refused.end();
    const bool stoppedHere = !result.ok && i + 1 == entries.size();
    if (!refused && !stoppedHere) platform::Log::Info(dir + name + "----Finish");
  }
  if (!result) throw std::runtime_error("UnpackFiles: " + result.error);
  return true;
}
