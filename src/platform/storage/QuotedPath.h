#pragma once

#include <filesystem>
#include <string>

namespace platform {

// A path in single quotes for messages. Built by appending: GCC 12 warns
// falsely (-Wrestrict) on "'" + text when it inlines the concatenation.
inline std::string QuotedPath(const std::filesystem::path& path) {
  std::string quoted;
  const std::string text = path.string();
  quoted.reserve(text.size() + 2);
  quoted.push_back('\'');
  quoted.append(text);
  quoted.push_back('\'');
  return quoted;
}

}  // namespace platform
