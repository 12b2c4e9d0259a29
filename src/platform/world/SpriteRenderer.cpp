/*
 * Keeps the enabled sprite renderers and masks in two separate lists and works out the world
 * rectangle one of them covers. OnEnable appends and OnDisable removes, so both lists stay in
 * enabling order. The two Bounds methods share BoundsOf, which reads the transform at the time of
 * the call and caches nothing.
 */
#include "platform/world/SpriteRenderer.h"

#include <algorithm>

#include "platform/GameObject.h"

namespace platform {
namespace {

std::vector<SpriteRenderer*>& Renderers() {
    static std::vector<SpriteRenderer*> list;
    return list;
}

std::vector<SpriteMask*>& Masks() {
    static std::vector<SpriteMask*> list;
    return list;
}

template <class T>
void Remove(std::vector<T*>& list, T* item) {
    // Closes the gap without reordering the rest, which matters because drawing breaks ties by
    // list order. An item that is not listed changes nothing.
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

render::WorldBounds BoundsOf(const Transform& transform, const render::Sprite* sprite, Vector2 slicedSize,
                             bool sliced) {
    const Vector3 position = transform.Position();
    const Vector3 scale = transform.LossyScale();
    if (!sprite) return {{position.x, position.y}, {position.x, position.y}};
    const Vector2 size = sliced ? slicedSize : sprite->WorldSize();
    return render::QuadBounds(size, sprite->pivot, {position.x, position.y}, {scale.x, scale.y});
}

}  // namespace

const std::vector<SpriteRenderer*>& SpriteRenderer::All() { return Renderers(); }
void SpriteRenderer::OnEnable() { Renderers().push_back(this); }
void SpriteRenderer::OnDisable() { Remove(Renderers(), this); }

render::WorldBounds SpriteRenderer::Bounds() const {
    return BoundsOf(transform(), sprite.get(), size, drawMode == SpriteDrawMode::Sliced);
}

const std::vector<SpriteMask*>& SpriteMask::All() { return Masks(); }
void SpriteMask::OnEnable() { Masks().push_back(this); }
void SpriteMask::OnDisable() { Remove(Masks(), this); }

// A mask has no sliced mode, so the empty size passed here is never read.
render::WorldBounds SpriteMask::Bounds() const { return BoundsOf(transform(), sprite.get(), {}, false); }

}  // namespace platform
