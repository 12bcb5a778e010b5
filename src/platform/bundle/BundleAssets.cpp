#include "platform/bundle/BundleAssets.h"

#include <nlohmann/json.hpp>
#include <utf8.h>

#include <exception>
#include <stdexcept>

#include "platform/atlas/UIAtlas.h"
#include "platform/atlas/UIFont.h"
#include "platform/media/Texture2D.h"

namespace platform::bundleassets {

namespace {

using Json = nlohmann::json;

std::shared_ptr<Texture2D> TextureOf(const Json& root, const TextureLookup& textures) {
  const std::string name = root.at("texture").get<std::string>();
  std::shared_ptr<Texture2D> texture = textures ? textures(name) : nullptr;
  if (!texture) throw std::runtime_error("no texture '" + name + "' in the bundle");
  return texture;
}

Rect ReadRect(const Json& node, const Texture2D& texture) {
  if (!node.is_array() || node.size() != 4) throw std::runtime_error("a rectangle must be four numbers");
  const Rect rect{node[0].get<float>(), node[1].get<float>(), node[2].get<float>(), node[3].get<float>()};
  if (rect.x < 0 || rect.y < 0 || rect.width < 0 || rect.height < 0 ||
      rect.x + rect.width > static_cast<float>(texture.width()) ||
      rect.y + rect.height > static_cast<float>(texture.height())) {
    throw std::runtime_error("a rectangle lies outside the texture");
  }
  return rect;
}

char32_t ReadChar(const Json& node) {
  if (node.is_number_unsigned()) return static_cast<char32_t>(node.get<std::uint32_t>());
  const std::string text = node.get<std::string>();
  if (!utf8::is_valid(text.begin(), text.end()) || utf8::distance(text.begin(), text.end()) != 1) {
    throw std::runtime_error("\"char\" must be one character");
  }
  auto it = text.begin();
  return static_cast<char32_t>(utf8::next(it, text.end()));
}

template <class Made>
std::shared_ptr<Made> Guarded(std::string& error, const std::function<std::shared_ptr<Made>()>& make) {
  try {
    return make();
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
}

}  // namespace

std::shared_ptr<UIAtlas> ParseAtlas(std::string name, std::string_view json, const TextureLookup& textures,
                                    std::string& error) {
  return Guarded<UIAtlas>(error, [&] {
    const Json root = Json::parse(json);
    auto atlas = std::make_shared<UIAtlas>();
    atlas->name = std::move(name);
    atlas->texture = TextureOf(root, textures);
    for (const Json& sprite : root.at("sprites")) {
      UIAtlas::Sprite entry{sprite.at("name").get<std::string>(), ReadRect(sprite.at("rect"), *atlas->texture), {}};
      entry.inner = sprite.contains("inner") ? ReadRect(sprite["inner"], *atlas->texture) : entry.outer;
      atlas->spriteList.push_back(std::move(entry));
    }
    return atlas;
  });
}

std::shared_ptr<UIFont> ParseFont(std::string name, std::string_view json, const TextureLookup& textures,
                                  std::string& error) {
  return Guarded<UIFont>(error, [&] {
    const Json root = Json::parse(json);
    auto font = std::make_shared<UIFont>();
    font->name = std::move(name);
    font->texture = TextureOf(root, textures);
    font->size = root.value("size", font->size);
    font->spacingX = root.value("spacingX", 0);
    font->spacingY = root.value("spacingY", 0);
    for (const Json& glyph : root.at("glyphs")) {
      font->glyphs[ReadChar(glyph.at("char"))] =
          UIFont::Glyph{glyph.at("advance").get<int>(), ReadRect(glyph.at("rect"), *font->texture)};
    }
    return font;
  });
}

}  // namespace platform::bundleassets
