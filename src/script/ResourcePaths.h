#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Value.h"

// Small helpers shared by the resource framework's files.
namespace resource {

std::string WithoutSpaces(std::string text);
bool IsFile(const std::string& path);
// A bundle for another platform than the target: the checks pass it by.
bool SkippedBundle(std::string_view path);
std::string_view WithoutLeadingSlash(std::string_view path);
// The confined file below the asset root, else the packaged copy when only
// that exists; none when the path would leave its folder.
std::optional<std::string> LocalFile(const std::string& assetRoot, std::string_view relative);
// A script table (or host dictionary or list) as a dictionary copy.
platform::ValueDict Entries(const platform::Value& list);
// Every pair of an entry as key text to value text.
platform::ValueDict TextProperties(const platform::Value& entry);
// A copy whose dictionaries have their keys in order.
platform::Value Sorted(const platform::Value& value);

}  // namespace resource
