#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace package {

// What a packing did, and why it stopped when it did.
struct Outcome {
  bool ok = false;
  std::size_t files = 0;  // files listed in "files.txt" and packed
  std::string error;
};

// Completes the packaged folder `output` from the sources in `source`:
//  - every source file outside "lua/" is copied as it is ("lua/" holds the
//    enciphered scripts already, written by the encipher tool);
//  - the manifest "config.txt" gets each listed file's "md5" and "size" of
//    the stored (enciphered) bytes, so an update check sees them as current;
//  - "files.txt" lists every other file, "relative path|md5|size" a line
//    (the manifest without digests, as they change with it);
//  - "data.zip" holds all of it, paths relative to the data folder.
Outcome Complete(const std::filesystem::path& source, const std::filesystem::path& output);

}  // namespace package
