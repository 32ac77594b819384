/*
 * Loads interface pictures as four-channel bitmaps and keeps them by path for the life of the
 * program.
 */
#include "engine/ui/ui_images.h"

#include "engine/render/texture.h"

#include <cstring>
#include <map>

namespace eng {

std::shared_ptr<Bitmap> load_ui_image(const std::string& path) {
    static std::map<std::string, std::shared_ptr<Bitmap>> cache;
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    std::shared_ptr<Bitmap> bmp;
    if (auto tex = Texture::load(path); tex && !tex->image().empty()) {
        const Image& img = tex->image();
        bmp = std::make_shared<Bitmap>(img.width(), img.height(), 4);
        // Stops at the shorter buffer, so a size mismatch cannot run past either end.
        std::memcpy(bmp->pixels().data(), img.data().data(), std::min(bmp->pixels().size(), img.data().size()));
    } else {
        // Missing art stays visible but quiet: a soft grey tile.
        bmp = Bitmap::solid(32, 32, 0x9a9a9aff);
    }
    // The grey tile is kept too, so a failed path is not tried again.
    cache[path] = bmp;
    return bmp;
}

}  // namespace eng
