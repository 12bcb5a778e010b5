#pragma once

// Scratch folders, files and the command-line tools (zip, unzip, python3) the
// archive tests check our archives against.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "support/Files.h"
#include "support/ScratchDir.h"
#include "support/Subprocess.h"

namespace archive_test {

namespace fs = std::filesystem;

// Half noise, half text: deflate has to work on both kinds.
inline std::string Mixed(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  std::uint32_t state = seed * 2654435761u + 1;
  for (std::size_t i = 0; i < size; ++i) {
    if ((i / 4096) % 2 == 0) {
      state = state * 1664525u + 1013904223u;
      bytes[i] = static_cast<char>(state >> 24);
    } else {
      bytes[i] = "the quick brown fox jumps over the lazy dog\n"[i % 44];
    }
  }
  return bytes;
}

// Short contents as they are, long ones as their size and a hash, so that a
// failed comparison prints something readable.
inline std::string Digest(const std::string& bytes) {
  if (bytes.size() <= 256) return bytes;
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return "<" + std::to_string(bytes.size()) + " bytes, hash " + std::to_string(hash) + ">";
}

// Relative path -> content digest, with folders as "<folder>": two trees
// compare equal when they hold the same names and bytes.
inline std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = fs::relative(it->path(), root).generic_string();
    if (it->is_symlink()) {
      tree[name] = "<link>";
    } else if (it->is_directory()) {
      tree[name] = "<folder>";
    } else {
      tree[name] = Digest(support::ReadFile(it->path()));
    }
  }
  return tree;
}

struct Command {
  int code = -1;
  std::string out;
  std::string err;
};

// A command through the shell (so PATH finds the tools), with its output.
inline Command Shell(const std::string& command) {
  support::Subprocess process({"/bin/sh", "-c", command});
  Command run;
  run.code = process.Wait().value_or(-1);
  run.out = process.out();
  run.err = process.err();
  return run;
}

// A python3 program with arguments (sys.argv[1:]), passed without quoting.
inline Command Python(const std::string& code, const std::vector<std::string>& args = {}) {
  std::vector<std::string> argv = {"/bin/sh", "-c", "exec python3 -c \"$0\" \"$@\"", code};
  argv.insert(argv.end(), args.begin(), args.end());
  support::Subprocess process(argv);
  Command run;
  run.code = process.Wait().value_or(-1);
  run.out = process.out();
  run.err = process.err();
  return run;
}

inline std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

class ScratchTest : public ::testing::Test {
 protected:
  support::ScratchDir scratch_{"palvrenco-archive"};
  fs::path dir_ = scratch_.path();
};

}  // namespace archive_test
