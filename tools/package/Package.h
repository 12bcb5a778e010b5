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
//  - every source file outside "lua/" and "update/" is copied as it is
//    ("lua/" holds the enciphered scripts already, written by the encipher
//    tool; "update/" is the update server's newer version, see below);
//  - the manifest "config.txt" gets each listed file's "md5" and "size" of
//    the stored (enciphered) bytes, so an update check sees them as current;
//  - "files.txt" lists every other file, "relative path|md5|size" a line
//    (the manifest without digests, as they change with it);
//  - "data.zip" holds all of it, paths relative to the data folder.
Outcome Complete(const std::filesystem::path& source, const std::filesystem::path& output);

// Writes the update server's side of a newer version into `output` from a
// staged folder `stage` (its manifest "config.txt" naming each module's
// files, the files already enciphered beside it):
//  - one archive "<module>.zip" a module, holding that module's files with
//    paths relative to the data folder;
//  - the remote manifest "config.txt": the staged manifest with each file's
//    "md5" and "size", and under "zips" each module archive's "md5" and
//    "size", so a client checks the archive before it unpacks it.
// `files` counts the module files written into the archives.
Outcome CompleteUpdate(const std::filesystem::path& stage, const std::filesystem::path& output);

}  // namespace package
