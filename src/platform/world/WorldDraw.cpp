/*
 * Turns the enabled cameras and sprite renderers into draw list entries for one frame. For each
 * camera, in depth order, it adds a background if asked, gathers the renderers that camera can
 * show, and adds them as plain or sliced quads, clipped where a mask applies. Each camera has its
 * own pass number, which keeps its entries apart from those of the others. The scratch lists are
 * static and keep their capacity between calls, so two calls must not overlap.
 */
#include "platform/world/WorldDraw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/GameObject.h"
#include "platform/world/Camera.h"
#include "platform/world/SpriteRenderer.h"

namespace platform {
namespace {

std::vector<Camera*>& CameraScratch() {
    static std::vector<Camera*> scratch;
    return scratch;
}

std::vector<SpriteRenderer*>& RendererScratch() {
    static std::vector<SpriteRenderer*> scratch;
    return scratch;
}

render::RectI ScreenRectOf(const render::OrthoCamera& view, const render::WorldBounds& bounds) {
    // Projecting may swap which corner is the smaller one, so the edges are sorted again below.
    // Rounding goes outwards to keep partly covered pixels: a left of 10.4 and a right of 20.2
    // give x 10 and width 21 - 10 = 11.
    const Vector2 a = view.WorldToScreen(bounds.min);
    const Vector2 b = view.WorldToScreen(bounds.max);
    const float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const float top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    return {static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)),
            static_cast<int>(std::ceil(right) - std::floor(left)), static_cast<int>(std::ceil(bottom) - std::floor(top))};
}

const SpriteMask* MaskFor(const SpriteRenderer& renderer) {
    if (!renderer.visibleInsideMask) return nullptr;
    // The first fitting mask in enabling order wins, and both ends of its range count as inside.
    // With no fit the result is null, and the renderer is drawn without a clip.
    for (const SpriteMask* mask : SpriteMask::All()) {
        if (mask->sprite && renderer.sortingOrder >= mask->backSortingOrder &&
            renderer.sortingOrder <= mask->frontSortingOrder)
            return mask;
    }
    return nullptr;
}

}  // namespace

int AddWorldToDrawList(render::DrawList& list, render::SizeI screen, int firstPass) {
    // Cameras by depth, ties in the order they were enabled. An insertion sort: there are a
    // handful, and std::stable_sort would take a buffer from the heap every frame.
    auto& cameras = CameraScratch();
    cameras.clear();
    for (Camera* camera : Camera::All()) {
        // Steps back only over strictly greater depths, so a camera lands behind its equals. With
        // depths 0 and 5 listed, another 0 passes the 5 and stops after the first 0.
        auto at = cameras.end();
        while (at != cameras.begin() && (*(at - 1))->depth > camera->depth) --at;
        cameras.insert(at, camera);
    }

    int pass = firstPass;
    auto& visible = RendererScratch();
    for (const Camera* camera : cameras) {
        const render::OrthoCamera view = camera->View(screen);
        const render::WorldBounds seen = view.VisibleBounds();
        if (camera->clearBackground) {
            // The very low order puts the background beneath this camera's sprites within the same
            // pass.
            list.AddRect({pass, -2147483647}, {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)},
                         camera->backgroundColor);
        }
        // The draw list orders by sorting order and keeps the order of adding within one, so the
        // renderers go in as listed: ties are drawn in the order they were enabled.
        visible.clear();
        for (SpriteRenderer* renderer : SpriteRenderer::All()) {
            if (!renderer->sprite || !renderer->sprite->texture || !camera->Sees(renderer->gameObject().layer)) continue;
            if (renderer->GetColor().a <= 0.0f) continue;
            // Comes last because it has to work out the bounds from the transform, which the tests
            // above spare for hidden sprites.
            if (!renderer->Bounds().Overlaps(seen)) continue;
            visible.push_back(renderer);
        }
        for (const SpriteRenderer* renderer : visible) {
            const Transform& t = renderer->transform();
            const Vector3 p = t.Position();
            const Vector3 s = t.LossyScale();
            render::Flip flip = render::Flip::None;
            if (renderer->flipX) flip = flip | render::Flip::Horizontal;
            if (renderer->flipY) flip = flip | render::Flip::Vertical;
            // Stays empty for a renderer without a mask, which means no clipping.
            std::optional<render::RectI> clip;
            if (const SpriteMask* mask = MaskFor(*renderer)) clip = ScreenRectOf(view, mask->Bounds());
            const render::DrawKey key{pass, renderer->sortingOrder};
            if (renderer->drawMode == SpriteDrawMode::Sliced) {
                list.AddSliced(key,
                               view.SlicedSpriteDraw(*renderer->sprite, renderer->size, {p.x, p.y}, {s.x, s.y},
                                                     renderer->GetColor(), flip, t.RotationDegrees()),
                               clip);
            } else {
                list.AddQuad(key,
                             view.SpriteDraw(*renderer->sprite, {p.x, p.y}, {s.x, s.y}, renderer->GetColor(), flip,
                                             t.RotationDegrees()),
                             clip);
            }
        }
        // A camera uses up its number even when it shows nothing: three cameras from pass 0 take
        // 0, 1 and 2, and 3 is returned.
        ++pass;
    }
    return pass;
}

}  // namespace platform
