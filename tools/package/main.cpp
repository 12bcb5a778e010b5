// palvrenco-package: completes a packaged folder from a package's sources.
//
//   palvrenco-encipher SOURCE/lua -o OUTPUT/lua
//   palvrenco-package SOURCE OUTPUT
//   palvrenco-package --update STAGE OUTPUT
//
// The scripts are enciphered first, by the encipher tool; this tool copies
// the other files, fills in the manifest's digests, writes the copy list
// "files.txt" and packs everything into "data.zip". With --update it writes
// what an update server serves for a newer version instead: one archive a
// module and the remote manifest with the digests of files and archives.

#include <CLI/CLI.hpp>
#include <iostream>

#include "Package.h"

int main(int argc, char** argv) {
  CLI::App app{"Completes a packaged folder: copy list, manifest digests and data.zip"};
  std::filesystem::path source;
  std::filesystem::path output;
  bool update = false;
  app.add_flag("--update", update, "Write an update server's module archives and remote manifest instead");
  app.add_option("source", source, "The package's sources")->required()->check(CLI::ExistingDirectory);
  app.add_option("output", output, "The packaged folder (the enciphered scripts already in its lua/)")->required();
  CLI11_PARSE(app, argc, argv);

  const package::Outcome outcome = update ? package::CompleteUpdate(source, output) : package::Complete(source, output);
  if (!outcome.ok) {
    std::cerr << "palvrenco-package: " << outcome.error << '\n';
    return 1;
  }
  if (update) {
    std::cout << "packed " << outcome.files << " module file(s) for the update server into " << output.string() << '\n';
  } else {
    std::cout << "packed " << outcome.files << " file(s) into " << (output / "data.zip").string() << '\n';
  }
  return 0;
}
