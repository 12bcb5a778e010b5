#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Texture2D;
class UIAtlas;
class UIFont;

// The JSON of the atlas and font entries. Both name a texture entry of the
// same bundle; rectangles are [x, y, width, height] in its pixels and must lie
// inside it.
//   atlas: {"texture": "ui/atlas_tex",
//           "sprites": [{"name": "button", "rect": [0, 0, 32, 16], "inner": [4, 4, 24, 8]}]}
//   font:  {"texture": "ui/digits_tex", "size": 16, "spacingX": 0, "spacingY": 0,
//           "glyphs": [{"char": "0", "advance": 9, "rect": [0, 0, 8, 16]}]}
// ("inner" may be left out; "char" is one character or its code point.)
namespace bundleassets {

// The texture entry of that name, or null when there is none.
using TextureLookup = std::function<std::shared_ptr<Texture2D>(std::string_view name)>;

// The atlas or font, or null with `error` saying why.
std::shared_ptr<UIAtlas> ParseAtlas(std::string name, std::string_view json, const TextureLookup& textures,
                                    std::string& error);
std::shared_ptr<UIFont> ParseFont(std::string name, std::string_view json, const TextureLookup& textures,
                                  std::string& error);

}  // namespace bundleassets
}  // namespace platform
