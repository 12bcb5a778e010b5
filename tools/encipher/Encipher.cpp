/*
 * Runs the wanted files of a folder tree through the platform's RC4 and writes each to the
 * matching path under the target folder. A failure on one file is recorded and the loop moves on,
 * while a failure to list the folder ends the run before anything is written.
 */
#include "Encipher.h"

#include <system_error>

#include "platform/native/NativeCore.h"
#include "platform/storage/AtomicFile.h"

namespace encipher {

namespace {

// Compares name endings with case, so ".lua" does not match "A.LUA". An empty extension matches
// every file; an empty list matches none.
bool Wanted(const std::filesystem::path& file, const std::vector<std::string>& extensions) {
  const std::string name = file.filename().string();
  for (const std::string& extension : extensions) {
    if (extension.empty() || name.ends_with(extension)) return true;
  }
  return false;
}

// Keeps the failed count equal to the number of error texts.
void Fail(Outcome& outcome, std::string text) {
  ++outcome.failed;
  outcome.errors.push_back(std::move(text));
}

}  // namespace

Outcome EncipherFolder(const Options& options) {
  Outcome outcome;
  std::error_code error;
  if (!std::filesystem::is_directory(options.input, error)) {
    Fail(outcome, "not a folder: " + options.input.string());
    return outcome;
  }
  const std::filesystem::path target = options.output.empty() ? options.input : options.output;
  // Gathered in full before the first write, because writing in place would change the tree while
  // it is being walked.
  std::vector<std::filesystem::path> files;
  for (std::filesystem::recursive_directory_iterator it(options.input, error), end; !error && it != end;
       it.increment(error)) {
    // The link test is needed because is_regular_file follows links and would accept a link to a
    // file.
    if (it->is_symlink(error) || !it->is_regular_file(error)) continue;
    if (Wanted(it->path(), options.extensions)) files.push_back(it->path());
  }
  if (error) {
    Fail(outcome, "cannot list " + options.input.string() + ": " + error.message());
    return outcome;
  }
  for (const std::filesystem::path& file : files) {
    const std::optional<std::string> text = platform::ReadWholeFile(file);
    if (!text) {
      Fail(outcome, "cannot read " + file.string());
      continue;
    }
    // Rc4 changes its buffer in place, so it gets a copy of the text as bytes.
    platform::ByteVector bytes(text->begin(), text->end());
    std::string reason;
    if (!platform::NativeCore::Rc4(bytes, &reason)) {
      Fail(outcome, "cannot encipher " + file.string() + ": " + reason);
      continue;
    }
    // With input "lua" and target "out", "lua/ui/a.lua" goes to "out/ui/a.lua".
    const std::filesystem::path destination = target / std::filesystem::relative(file, options.input);
    std::filesystem::create_directories(destination.parent_path(), error);
    const std::string_view written(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!platform::WriteFileAtomically(destination, written, &reason)) {
      Fail(outcome, "cannot write " + destination.string() + ": " + reason);
      continue;
    }
    ++outcome.enciphered;
  }
  return outcome;
}

}  // namespace encipher
