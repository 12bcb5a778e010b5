// palvrenco-bundle: builds the asset bundles of a folder and the manifest
// bundle that lists them, their dependencies and variants.
//
//   palvrenco-bundle bundles/ -o package/asset/android/ [--ext .ab]

#include <CLI/CLI.hpp>
#include <iostream>

#include "BuildBundles.h"

// Errors go to the error stream and the summary to standard output, so a script can separate them.
// A build with any error exits with 1.
int main(int argc, char** argv) {
  CLI::App app{"Builds asset bundles and their manifest from a folder of bundle folders"};
  bundletool::Options options;
  // ExistingDirectory is checked while parsing, so a missing folder is refused before BuildBundles
  // tries to list it.
  app.add_option("input", options.input, "Folder with one subfolder per bundle")
      ->required()
      ->check(CLI::ExistingDirectory);
  app.add_option("-o,--output", options.output, "Folder to write the bundles into")->required();
  // Optional, so the default in Options stays when it is absent. The text is appended as given:
  // "--ext ab" would turn "hall" into "hallab".
  app.add_option("--ext", options.extension, "Ending of bundle files whose name has no dot (default: .ab)");
  app.footer(
      "Each file of a bundle folder is an asset named by its path without the extension; the extension\n"
      "gives its kind:\n"
      "  .json                template (an object tree as JSON)\n"
      "  .txt .lua .xml .csv  text\n"
      "  .png .jpg .jpeg      texture (also had as a sprite)\n"
      "  .ogg .wav .mp3       audio clip\n"
      "  .atlas               atlas: JSON of named sprite rectangles over a texture of the same bundle\n"
      "  .font                bitmap font: JSON glyph table over a texture of the same bundle\n"
      "  anything else        bytes\n"
      "A file .dependencies lists the bundles a bundle needs; names starting with '.' are not assets.");
  // The macro returns from main on --help or a parse error, so nothing below runs in those cases.
  CLI11_PARSE(app, argc, argv);

  const bundletool::Outcome outcome = bundletool::BuildBundles(options);
  for (const std::string& error : outcome.errors) std::cerr << error << '\n';
  if (!outcome.errors.empty()) return 1;
  std::cout << "built " << outcome.bundles << " bundle(s) with " << outcome.assets << " asset(s)\n";
  return 0;
}
