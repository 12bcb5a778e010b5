#include "platform/storage/ConfinedPath.h"

#include <system_error>

namespace fs = std::filesystem;

namespace platform {

namespace {

std::optional<fs::path> Refuse(std::string* error, std::string why) {
  if (error != nullptr) *error = std::move(why);
  return std::nullopt;
}

// Whether `inner` is `outer` or below it; both normalised the same way.
bool Within(const fs::path& outer, const fs::path& inner) {
  auto o = outer.begin();
  auto i = inner.begin();
  for (; o != outer.end(); ++o, ++i) {
    if (o->empty() && std::next(o) == outer.end()) break;  // the trailing "" of a path ending in "/"
    if (i == inner.end() || *o != *i) return false;
  }
  return true;
}

fs::path Resolved(const fs::path& path) {
  std::error_code ec;
  fs::path resolved = fs::weakly_canonical(path, ec);
  return ec ? path.lexically_normal() : resolved;
}

}  // namespace

std::optional<fs::path> ConfinedFilePath(const fs::path& root, const fs::path& path, std::string* error) {
  if (root.empty() || !root.is_absolute()) return Refuse(error, "no folder to write in");
  if (path.empty()) return Refuse(error, "the path is empty");
  if (path.native().find('\0') != std::string::npos) return Refuse(error, "the path holds a NUL character");
  const fs::path base = root.lexically_normal();
  const fs::path wanted = (path.is_absolute() ? path : base / path).lexically_normal();
  if (!wanted.has_filename()) return Refuse(error, "the path names a folder, not a file");
  if (!Within(base, wanted) || wanted == base) {
    return Refuse(error, "the path " + path.string() + " lies outside " + base.string());
  }
  // Links already in the folder (or a root reached through one) are followed
  // on both sides before comparing.
  const fs::path realBase = Resolved(base);
  const fs::path realParent = Resolved(wanted.parent_path());
  if (!Within(realBase, realParent)) {
    return Refuse(error, "the path " + path.string() + " leads out of " + base.string() + " through a link");
  }
  return realParent / wanted.filename();
}

}  // namespace platform
