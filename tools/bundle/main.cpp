// palvrenco-bundle: builds the asset bundles of a folder and the manifest
// bundle that lists them, their dependencies and variants.
//
//   palvrenco-bundle bundles/ -o package/asset/android/ [--ext .ab]

#include <CLI/CLI.hpp>
#include <iostream>

#include "BuildBundles.h"

int main(int argc, char** argv) {
  CLI::App app{"Builds asset bundles and their manifest from a folder of bundle folders"};
  bundletool::Options options;
  app.add_option("input", options.input, "Folder with one subfolder per bundle")
      ->required()
      ->check(CLI::ExistingDirectory);
  app.add_option("-o,--output", options.output, "Folder to write the bundles into")->required();
  app.add_option("--ext", options.extension, "Ending of bundle files whose name has no dot (default: .ab)");
  CLI11_PARSE(app, argc, argv);

  const bundletool::Outcome outcome = bundletool::BuildBundles(options);
  for (const std::string& error : outcome.errors) std::cerr << error << '\n';
  if (!outcome.errors.empty()) return 1;
  std::cout << "built " << outcome.bundles << " bundle(s) with " << outcome.assets << " asset(s)\n";
  return 0;
}
