#pragma once

#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/render/TextRenderer.h"
#include "platform/world/SpriteRenderer.h"

namespace platform {

// A text label in the world: the text is rendered to a texture when it changes and shown by
// the sprite renderer on the same object, so it moves, scales, fades and sorts like a sprite.
// Without a render device (pure logic runs) the text is kept but nothing is drawn.
class WorldText : public Component {
public:
    WorldText() = default;
    WorldText(const WorldText& other);

    std::string text;
    int fontSizePx = 48;
    bool richText = false;
    bool bold = true;
    float pixelsPerUnit = 100.0f;
    Vector2 pivot{0.5f, 0.5f};

    SpriteRenderer* Renderer() const { return renderer_; }
    Color GetColor() const;
    void SetColor(Color color);

protected:
    void OnCreate() override;
    void OnLateFrame() override;

private:
    SpriteRenderer* renderer_ = nullptr;
    std::string shown_;
    int shownSize_ = -1;
    std::shared_ptr<render::Sprite> sprite_;
};

}  // namespace platform
