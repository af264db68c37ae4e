/*
 * Turns generated art into engine sprites and keeps them in one map by name, so later requests
 * share the same pointer. A request that misses measures the art and gives the sprite a texture
 * whose pixels a callback builds later, while preloading stores sprites made from finished images.
 * Both routes copy pivot, scale and slice borders through the same helper.
 */
#include "assets/GameArt.h"

#include <cassert>
#include <map>
#include <mutex>

#include "assets/art/GeneratedArt.h"
#include "platform/core/Log.h"
#include "platform/render/Texture.h"

namespace hexpeg {

using namespace platform;

namespace {
std::map<std::string, SpritePtr>& Cache() {
    static std::map<std::string, SpritePtr> cache;
    return cache;
}

}  // namespace

namespace {
SpritePtr SpriteOf(const ArtSprite& a, TexturePtr texture) {
    return Sprite::Create(a.name, std::move(texture), {a.pivotX, a.pivotY}, a.pixelsPerUnit, {},
                          {static_cast<float>(a.sliceLeft), static_cast<float>(a.sliceBottom),
                           static_cast<float>(a.sliceRight), static_cast<float>(a.sliceTop)});
}
}  // namespace

SpritePtr GameArt::ToSprite(const ArtSprite& a) {
    const auto wrap = (a.tileX || a.tileY) ? TextureWrapMode::Repeat : TextureWrapMode::Clamp;
    auto texture = Texture::FromImage(a.image, wrap);
    texture->name = a.name;
    return SpriteOf(a, std::move(texture));
}

SpritePtr GameArt::Get(const std::string& name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    // Measured now, drawn when first shown: a check that never draws never paints a pixel.
    ArtSprite art = GeneratedArt::Measure(name);
    SpritePtr sprite;
    if (art.image.width == 0) {
        // Every name comes from the game's own code: a miss is a typo to fix, not data.
        Log::Error("No generated sprite is called '" + name + "'.");
        assert(false && "a sprite name that the generated art does not know");
        art.image = PixelImage(16, 16, PixelImage::Pack(255, 0, 255, 255));
        sprite = ToSprite(art);
    } else {
        const auto wrap =
            (art.tileX || art.tileY) ? TextureWrapMode::Repeat : TextureWrapMode::Clamp;
        // The callback captures the name by value, because it may run after this call and its
        // reference argument are gone.
        auto texture = Texture::Deferred(
            art.image.width, art.image.height, [name] { return GeneratedArt::Build(name).image; },
            wrap);
        texture->name = art.name;
        sprite = SpriteOf(art, std::move(texture));
    }
    // The magenta square is stored too, so where assert is compiled out an unknown name is logged
    // once, not per request.
    cache[name] = sprite;
    return sprite;
}

void GameArt::Preload() {
    auto& cache = Cache();
    // Names already in the map are skipped, so sprites that Get handed out earlier stay the shared
    // ones.
    for (const ArtSprite& a : GeneratedArt::BuildAll())
        if (!cache.count(a.name)) cache[a.name] = ToSprite(a);
}

}  // namespace hexpeg
