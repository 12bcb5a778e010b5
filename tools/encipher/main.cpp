// palvrenco-encipher: enciphers the scripts of a folder with the client's
// script cipher and key, in place or into another folder.
//
//   palvrenco-encipher lua/ -o package/lua/ [--key-file FILE] [--ext .lua] [--library libkx_core.so]
//
// The key is the client's: PALVRENCO_CIPHER_KEY, else the built-in default,
// unless --key-file names a file holding it (never on the command line,
// where other users of the machine could read it).

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <sstream>

#include "Encipher.h"
#include "platform/native/NativeCore.h"

int main(int argc, char** argv) {
  CLI::App app{"Enciphers a folder of scripts with the client's script cipher"};
  encipher::Options options;
  std::string keyFile;
  std::string library;
  std::vector<std::string> extensions;
  app.add_option("input", options.input, "Folder of scripts")->required()->check(CLI::ExistingDirectory);
  app.add_option("-o,--output", options.output, "Folder to write into (default: in place)");
  app.add_option("--key-file", keyFile, "File holding the key (default: PALVRENCO_CIPHER_KEY or the built-in key)")
      ->check(CLI::ExistingFile);
  app.add_option("--ext", extensions, "File name endings to encipher (default: .lua; \"\" for every file)");
  app.add_option("--library", library, "Path of the native library (default: the client's search)");
  CLI11_PARSE(app, argc, argv);

  if (!extensions.empty()) options.extensions = extensions;
  if (!library.empty()) platform::NativeCore::SetLibraryPath(library);
  if (!keyFile.empty()) {
    std::ifstream in(keyFile, std::ios::binary);
    std::stringstream key;
    key << in.rdbuf();
    std::string text = key.str();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.empty()) {
      std::cerr << "the key file is empty\n";
      return 2;
    }
    platform::NativeCore::SetKey(std::move(text));
  }

  const encipher::Outcome outcome = encipher::EncipherFolder(options);
  for (const std::string& error : outcome.errors) std::cerr << error << '\n';
  std::cout << "enciphered " << outcome.enciphered << " file(s)";
  if (outcome.failed > 0) std::cout << ", " << outcome.failed << " failed";
  std::cout << '\n';
  return outcome.failed > 0 ? 1 : 0;
}
