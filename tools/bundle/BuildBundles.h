#pragma once

#include <string>
#include <vector>

namespace bundletool {

// The input folder holds one subfolder per bundle, named as the bundle
// ("hall", or "skin.hd" for the "hd" variant of "skin"). Every file in it is
// an asset named by its path inside the folder without the extension; the
// extension gives its kind (.json template, .txt/.lua/.xml/.csv text,
// .png/.jpg/.jpeg texture, .ogg/.wav/.mp3 audio, .atlas atlas, .font bitmap
// font, anything else bytes). An atlas or font is JSON naming a texture of
// the same bundle (see platform/bundle/BundleAssets.h); as names drop the
// extension, the texture needs a name of its own ("ui/atlas_tex.png" for
// "ui/atlas.atlas").
// A file ".dependencies" in a bundle folder lists the bundles it needs, one
// a line, in load order. Files and folders starting with "." are not assets.
struct Options {
  std::string input;
  std::string output;
  std::string extension = ".ab";  // appended to bundle names without a dot
};

struct Outcome {
  int bundles = 0;
  int assets = 0;
  std::vector<std::string> errors;  // any error: nothing was written
};

// Checks the whole input first (names, kinds, templates that parse,
// dependencies that exist and form no cycle), then writes every bundle and
// the manifest bundle "AssetBundles" with its asset "AssetBundleManifest".
Outcome BuildBundles(const Options& options);

}  // namespace bundletool
