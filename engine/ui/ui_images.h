#pragma once
// Pictures for the interface by path: the real file when it exists, else the
// stand-in registered for that path with the renderer's textures, else a
// plain placeholder. Cached by path.
#include "engine/text/bitmap.h"

#include <memory>
#include <string>

namespace eng {

std::shared_ptr<Bitmap> load_ui_image(const std::string& path);

}  // namespace eng
