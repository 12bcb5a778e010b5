#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace encipher {

struct Options {
  std::filesystem::path input;                  // the folder of scripts
  std::filesystem::path output;                 // empty: in place
  std::vector<std::string> extensions{".lua"};  // files to encipher; the rest are left alone
};

struct Outcome {
  int enciphered = 0;
  int failed = 0;
  std::vector<std::string> errors;
};

// Enciphers every regular file below options.input whose name ends with one
// of the extensions, into the same relative path below options.output (or
// over itself), each file written atomically. Symbolic links are not
// followed. The cipher is its own inverse: running over an enciphered
// folder again gives the plain scripts back.
Outcome EncipherFolder(const Options& options);

}  // namespace encipher
