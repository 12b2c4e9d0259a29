#pragma once

#include <memory>

namespace platform {
namespace render {
struct Sprite;
}

// Sprites are loaded once and shared by everything that shows them. Declared on its own so that
// a header holding sprites need not see how they are drawn.
using SpritePtr = std::shared_ptr<const render::Sprite>;

}  // namespace platform
