#pragma once

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/OrthoCamera.h"

namespace platform {

// An orthographic camera at its object's position. Cameras draw in depth order (lower first);
// each shows the sprites whose object layer is in its culling mask.
class Camera : public Component {
public:
    Camera() = default;
    Camera(const Camera&) = default;

    // Half the visible height in world units: size 5 shows 10 units of height.
    float orthographicSize = 5.0f;
    float depth = 0.0f;
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    // Cleared before drawing when set; a camera drawn over another leaves it unset.
    bool clearBackground = false;
    Color backgroundColor = Color::Black();

    bool Sees(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }
    static std::uint32_t LayerBit(int layer) { return 1u << static_cast<unsigned>(layer); }

    // The maths of this camera for a screen of the given size.
    render::OrthoCamera View(render::SizeI screen) const;
    Vector2 WorldToScreen(Vector3 world, render::SizeI screen) const;
    Vector3 ScreenToWorld(Vector2 screen, render::SizeI screen_size) const;

    static const std::vector<Camera*>& All();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
