/*
 * Turns screen pixels into canvas units and keeps one shared list of enabled canvases. A canvas
 * first walks up the tree to its root; a nested one takes its scale from that root and its size
 * from its own rectangle. Enabling appends to the list and disabling removes from it.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {
std::vector<Canvas*>& Canvases() {
    static std::vector<Canvas*> list;
    return list;
}
}  // namespace

render::SizeI Canvas::ScreenSize() {
    Engine* engine = Engine::TryCurrent();
    return engine ? render::SizeI{engine->ScreenWidth(), engine->ScreenHeight()} : render::SizeI{1280, 720};
}

const Canvas& Canvas::Root() const {
    const Canvas* root = this;
    // No early exit: each canvas found higher up replaces the last, so the walk ends on the
    // outermost.
    for (const Transform* t = transform().Parent(); t; t = t->Parent()) {
        if (const Canvas* above = t->gameObject().GetComponent<Canvas>()) root = above;
    }
    return *root;
}

float Canvas::ScaleFactor() const {
    if (const Canvas& root = Root(); &root != this) return root.ScaleFactor();
    const render::SizeI screen = ScreenSize();
    // A zero size has no usable logarithm, and Size() divides by this result, so 1 is returned.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.width <= 0 || screen.height <= 0) return 1;
    // With reference 1280x720, screen 2560x720 and match 0.5 the logs are 1 and 0, giving 2^0.5,
    // about 1.41.
    const float logWidth = std::log2(static_cast<float>(screen.width) / referenceResolution.x);
    const float logHeight = std::log2(static_cast<float>(screen.height) / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::pow(2.0f, logWidth + (logHeight - logWidth) * match);
}

Vector2 Canvas::Size() const {
    if (const Canvas& root = Root(); &root != this) {
        const auto* rect = gameObject().GetComponent<RectTransform>();
        return rect ? rect->Size() : root.Size();
    }
    const render::SizeI screen = ScreenSize();
    const float k = ScaleFactor();
    return {static_cast<float>(screen.width) / k, static_cast<float>(screen.height) / k};
}

const std::vector<Canvas*>& Canvas::All() { return Canvases(); }
void Canvas::OnEnable() { Canvases().push_back(this); }
void Canvas::OnDisable() { Canvases().erase(std::remove(Canvases().begin(), Canvases().end(), this), Canvases().end()); }

}  // namespace platform
