/*
 * Flattens the root canvases into one list of graphics with their screen rectangles, clips, alpha
 * and hit flags, then reads it forwards to draw and backwards to find what lies under a point.
 * Pointer events climb from the graphic hit to a PointerTarget, and a slot per pointer id
 * remembers the pressed and dragged targets until release. The same walk gathers the controls the
 * arrows can reach, which Navigation receives before drawing. All walks share one static Walker,
 * so pointers into its lists hold only until the next walk.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform::UiSystem {
namespace {

constexpr float kDragThresholdPixels = 6.0f;

struct Walker {
    // Graphics in draw order with the clip that applies; the hit test walks it backwards.
    struct Entry {
        Graphic* graphic;
        const Canvas* canvas;
        render::RectF rect;
        Vector2 scale;  // the rectangle's scale in its canvas (negative: mirrored)
        // Empty when no mask lies above: the graphic is then not clipped at all.
        std::optional<render::RectI> clip;
        float alpha;  // product of the canvas groups above
        bool hittable;
    };
    std::vector<Entry> entries;
    std::vector<Canvas*> canvases;
    std::vector<NavTarget> navigables;
    FocusScope* topScope = nullptr;  // the last one walked
};

// Reused between walks because clear() keeps the vectors' capacity, so a settled UI does not grow
// these lists again each frame.
Walker& Scratch() {
    static Walker walker;
    return walker;
}

// Rounds outwards so a partly covered pixel stays inside: x 10.4 to 15.6 becomes x 10, width 6.
render::RectI ToClip(render::RectF r) {
    return {static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
            static_cast<int>(std::ceil(r.Right()) - std::floor(r.x)), static_cast<int>(std::ceil(r.Bottom()) - std::floor(r.y))};
}

// What stays the same over one canvas's walk.
struct CanvasWalk {
    const Canvas* root;
    Vector2 size;  // canvas units
    float scaleFactor;
    Walker* out;
};

// Lays the tree out top-down, carrying each level's frame to its children, so every rectangle
// costs the same however deep it sits.
void Walk(GameObject& object, const CanvasWalk& canvas, const RectFrame& parent, float alpha, bool hittable,
          std::optional<render::RectI> clip, FocusScope* scope) {
    // Leaves out the whole subtree: it is neither drawn, hit nor reached by the arrows.
    if (!object.ActiveInHierarchy()) return;
    if (const auto* group = object.GetComponent<CanvasGroup>()) {
        // alpha, hittable, clip and scope are by-value parameters, so changes reach this object
        // and its descendants but not its siblings. Nested groups multiply: 0.5 inside 0.5 draws
        // at 0.25.
        alpha *= group->alpha;
        // Once off, a group further down cannot turn hits back on.
        hittable = hittable && group->blocksRaycasts;
    }
    // The walk follows draw order, so overwriting topScope leaves the frontmost scope. A scope
    // that cannot be hit is passed over, and its controls stay with the scope outside it.
    if (auto* mine = object.GetComponent<FocusScope>(); mine && mine->Enabled() && hittable) {
        scope = mine;
        canvas.out->topScope = mine;
    }
    RectFrame frame;
    if (const RectTransform* rect = object.GetComponent<RectTransform>()) {
        frame = rect->FrameIn(parent);
        const render::RectF screen = RectTransform::ScreenRectOf(frame, canvas.scaleFactor, canvas.size.y);
        if (object.GetComponent<RectMask>()) {
            const render::RectI mine = ToClip(screen);
            // Nested masks can only narrow the clip. It is set before the entries below, so a mask
            // clips its own image as well as its children.
            clip = clip ? render::Intersect(*clip, mine) : mine;
        }
        const Vector2 scale{frame.x.a, frame.y.a};
        if (auto* image = object.GetComponent<Image>(); image && image->Enabled())
            canvas.out->entries.push_back({image, canvas.root, screen, scale, clip, alpha, hittable && image->raycastTarget});
        // Comes after the image, so a label on the same object draws over it.
        if (auto* text = object.GetComponent<Text>(); text && text->Enabled())
            canvas.out->entries.push_back({text, canvas.root, screen, scale, clip, alpha, hittable && text->raycastTarget});
        // Controls outside any focus scope, or in a group that takes no hits, are left out of
        // arrow navigation.
        if (scope && hittable) {
            if (auto* target = object.GetComponent<PointerTarget>(); target && target->Navigable() && target->IsInteractable())
                canvas.out->navigables.push_back({target, scope, canvas.root, target->SelectionRect(screen), clip});
        }
    } else {
        // An object with no rectangle adds no entry of its own, but its children are still walked.
        frame = RectTransform::PassThrough(parent, canvas.size);
    }
    // Children follow their parent and later siblings follow earlier ones, which puts them on top
    // both in drawing and in the hit test.
    for (Transform* child : object.transform.Children())
        Walk(child->gameObject(), canvas, frame, alpha, hittable, clip, scope);
}

void CollectAll(Walker& walker) {
    walker.entries.clear();
    walker.canvases.clear();
    walker.navigables.clear();
    walker.topScope = nullptr;
    // Root canvases by sorting order, ties in the order they were enabled. An insertion sort:
    // there are a handful, and std::stable_sort would take a buffer from the heap every frame.
    for (Canvas* canvas : Canvas::All()) {
        // A nested canvas is drawn as part of its root.
        if (!canvas->IsRoot()) continue;
        // Moves back only past strictly greater orders, which is what keeps ties stable: after 0
        // and 5, another 0 passes the 5 and stops behind the first 0.
        auto at = walker.canvases.end();
        while (at != walker.canvases.begin() && (*(at - 1))->sortingOrder > canvas->sortingOrder) --at;
        walker.canvases.insert(at, canvas);
    }
    for (Canvas* canvas : walker.canvases) {
        const CanvasWalk walk{canvas, canvas->Size(), canvas->ScaleFactor(), &walker};
        Walk(canvas->gameObject(), walk, RectTransform::PassThrough({}, walk.size), 1.0f, true, std::nullopt, nullptr);
    }
}

// The right and bottom edges are excluded, so a point on the edge two neighbours share belongs to
// just one of them.
bool Contains(const render::RectF& r, Vector2 p) { return p.x >= r.x && p.x < r.Right() && p.y >= r.y && p.y < r.Bottom(); }
bool Contains(const render::RectI& r, Vector2 p) {
    return p.x >= static_cast<float>(r.x) && p.x < static_cast<float>(r.x + r.w) && p.y >= static_cast<float>(r.y) &&
           p.y < static_cast<float>(r.y + r.h);
}

void AddImage(render::DrawList& list, render::DrawKey key, const Image& image, const render::RectF& rect, Vector2 scale,
              float alpha, const std::optional<render::RectI>& clip, float canvasScale) {
    Color color = image.GetColor();
    // Only a button on the image's own object tints it; one on a parent does not. The tint
    // multiplies, so the image's own colour shows through.
    if (const auto* button = image.gameObject().GetComponent<Button>()) {
        const Color tint = button->CurrentTint();
        color = {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    }
    color.a *= alpha;
    if (color.a <= 0.0f) return;
    render::Flip flip = render::Flip::None;
    if (scale.x < 0) flip = flip | render::Flip::Horizontal;
    if (scale.y < 0) flip = flip | render::Flip::Vertical;
    // With no texture the image is a plain coloured rectangle, and its type, fill amount and
    // aspect setting have no effect.
    if (!image.sprite || !image.sprite->texture) {
        list.AddRect(key, rect, color, clip);
        return;
    }
    const render::Sprite& sprite = *image.sprite;
    render::QuadDraw quad{sprite.texture.get(), sprite.Region(), rect, color, flip, 0.0f, std::nullopt};
    switch (image.type) {
        case Image::Type::Simple:
            if (image.preserveAspect) {
                const Vector2 px = sprite.PixelSize();
                if (px.x > 0 && px.y > 0) {
                    // The smaller ratio fits the whole sprite inside and the rest is split evenly.
                    // A 50 x 50 sprite in 200 x 100 gets k = 2, so it is 100 x 100, moved in by 50
                    // on the left.
                    const float k = std::min(rect.w / px.x, rect.h / px.y);
                    quad.dest = {rect.x + (rect.w - px.x * k) / 2, rect.y + (rect.h - px.y * k) / 2, px.x * k, px.y * k};
                }
            }
            list.AddQuad(key, quad, clip);
            break;
        case Image::Type::Sliced: {
            // Borders are authored in sprite pixels: a canvas unit holds 100 / pixelsPerUnit of
            // them, and they grow with the scaler and the rectangle's own scale like the rest.
            const float k = canvasScale * 100.0f / sprite.pixelsPerUnit;
            // Mirroring makes a scale negative, but border widths must stay positive. At canvas
            // scale 2, 100 pixels per unit and scale.x -1, a left border of 12 becomes 24 on
            // screen.
            const float kx = k * std::abs(scale.x), ky = k * std::abs(scale.y);
            const render::SliceBorders& b = sprite.borders;
            list.AddSliced(key, {quad, b, {b.left * kx, b.bottom * ky, b.right * kx, b.top * ky}}, clip);
            break;
        }
        case Image::Type::Filled: {
            const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
            if (fill <= 0.0f) return;
            const render::RectI src = sprite.Region();
            // Source and destination are cut by the same share so the picture is not squeezed: at
            // fill 0.25, a 64-pixel region gives 16 columns and a 200-pixel rectangle gives 50.
            const int srcW = static_cast<int>(std::round(static_cast<float>(src.w) * fill));
            quad.dest.w = rect.w * fill;
            // A tiny fill can round to no columns (0.005 of 64), so at least one is kept for the
            // sliver still drawn.
            quad.source.w = std::max(srcW, 1);
            // Right origin and mirroring cancel out: a mirrored bar that fills from the right sits
            // at the left edge on screen.
            const bool fromRight = image.fillOrigin == Image::FillOrigin::Right;
            if (fromRight) quad.source.x = src.x + src.w - quad.source.w;
            // A mirrored bar fills from its mirrored side on screen.
            if (fromRight != (scale.x < 0)) quad.dest.x = rect.Right() - quad.dest.w;
            list.AddQuad(key, quad, clip);
            break;
        }
    }
}

void AddText(render::DrawList& list, render::DrawKey key, Text& label, const render::RectF& rect, Vector2 scale,
             float alpha, const std::optional<render::RectI>& clip, render::TextRenderer* renderer, float canvasScale) {
    if (!renderer || label.text.empty()) return;
    // Text is rendered at the size it shows at, never stretched, so a mirrored label still reads.
    const float textScale = std::abs(scale.y);
    render::TextRequest request;
    request.text = label.text;
    // With "Hel" of "Hello", the whole word is laid out and shownBytes is 3. A layoutText that
    // does not begin with the text is ignored and the text is laid out alone.
    if (label.layoutText.size() > label.text.size() && label.layoutText.starts_with(label.text)) {
        request.text = label.layoutText;
        request.shownBytes = label.text.size();
    }
    // Font size 32 at canvas scale 1.5 and own scale 1 gives 48 pixels; the floor of 1 keeps very
    // small labels at a valid size.
    request.sizePx = std::max(1, static_cast<int>(std::lround(label.fontSize * canvasScale * textScale)));
    request.color = label.GetColor();
    request.color.a *= alpha;
    // 0 stands for no wrapping, so a wrapping label in a rectangle under a pixel wide must ask for
    // 1 instead.
    request.wrapWidthPx = label.wrap ? std::max(1, static_cast<int>(rect.w)) : 0;
    request.markup = label.richText ? render::TextMarkup::Rich : render::TextMarkup::Plain;
    request.weight = label.bold ? render::FontWeight::Bold : render::FontWeight::Regular;
    request.alignment = label.alignment;
    // Leaves before the cache is touched, so a fully faded label costs no text rendering.
    if (request.color.a <= 0.0f) return;
    // Shrinking applies to wrapping labels only; without wrap, minFontSize has no effect.
    if (label.minFontSize > 0.0f && label.wrap) {
        const int minSizePx = std::max(1, static_cast<int>(std::lround(label.minFontSize * canvasScale * textScale)));
        label.Cache().UpdateToFit(*renderer, request, static_cast<int>(std::floor(rect.h)), minSizePx);
    } else {
        label.Cache().Update(*renderer, request);
    }
    if (auto quad = label.Cache().Place(rect)) list.AddQuad(key, *quad, clip);
}

// The selection's frame: four bars just outside its rectangle, over the rest of its canvas.
void AddOutline(render::DrawList& list, int pass, int& order, const NavTarget& selected, float canvasScale) {
    constexpr Color kOutline{0.35f, 0.95f, 1.0f, 1.0f};
    // Three canvas units in whole pixels, never under two: scale 2 gives 6, and scale 0.5 rounds
    // 1.5 up to 2.
    const float t = std::max(2.0f, std::round(3.0f * canvasScale));
    const render::RectF r = selected.rect;
    // The top and bottom bars are widened by t on each side to fill the corners; the side bars
    // cover only the rectangle's height, so no two bars overlap.
    const std::array<render::RectF, 4> bars{{{r.x - t, r.y - t, r.w + 2 * t, t},
                                             {r.x - t, r.Bottom(), r.w + 2 * t, t},
                                             {r.x - t, r.y, t, r.h},
                                             {r.Right(), r.y, t, r.h}}};
    for (const render::RectF& bar : bars) list.AddRect({pass, order++}, bar, kOutline, selected.clip);
}

// Pointer bookkeeping, one slot per pointer id.
struct PointerSlot {
    // Held as Refs because a target may go away between press and release; each use checks Get()
    // for null.
    Ref<PointerTarget> pressed;
    Ref<PointerTarget> dragTarget;
    PointerEventData data;
    bool down = false;
    bool dragging = false;
};
std::array<PointerSlot, 16>& Slots() {
    static std::array<PointerSlot, 16> slots;
    return slots;
}

struct Hover {
    Ref<PointerTarget> target;
    Vector2 position;
    bool stale = false;
};
Hover& MouseHover() {
    static Hover hover;
    return hover;
}

// Stops at the nearest target even when it is not interactable. Callers test that afterwards, so a
// disabled button takes the press and does not let it through to a control around it.
PointerTarget* HandlerFor(Graphic* graphic) {
    if (!graphic) return nullptr;
    return graphic->gameObject().GetComponentInParent<PointerTarget>();
}

// The nearest target at or above `graphic` that takes what `handles` asks about.
PointerTarget* HandlerFor(Graphic* graphic, bool (PointerTarget::*handles)() const) {
    if (!graphic) return nullptr;
    // Unlike the plain lookup, this climbs past targets that answer no, so the wheel over a button
    // reaches the scrolling list that holds it.
    for (const Transform* t = &graphic->transform(); t; t = t->Parent()) {
        if (auto* target = t->gameObject().GetComponent<PointerTarget>(); target && (target->*handles)()) return target;
    }
    return nullptr;
}

PointerTarget* DragHandlerFor(Graphic* graphic) { return HandlerFor(graphic, &PointerTarget::HandlesDrag); }
PointerTarget* ScrollHandlerFor(Graphic* graphic) { return HandlerFor(graphic, &PointerTarget::HandlesScroll); }

}  // namespace

// Each canvas with graphics gets its own pass, and the return value is the next free one: from
// firstPass 3, two such canvases use 3 and 4 and 5 is returned.
int AddCanvasesToDrawList(render::DrawList& list, render::TextRenderer* text, int firstPass) {
    Walker& walker = Scratch();
    CollectAll(walker);
    // Comes before the outline is looked up, so Navigation answers with this frame's targets in
    // hand.
    Navigation::Refresh({walker.navigables, walker.topScope});
    const NavTarget* selected = nullptr;
    if (Navigation::OutlineShown()) {
        // A selection that is not among this walk's navigables, such as a hidden control, finds no
        // entry and gets no outline.
        for (const NavTarget& entry : walker.navigables) {
            if (entry.target == Navigation::Selected()) selected = &entry;
        }
    }
    int order = 0;
    int pass = firstPass;
    const Canvas* current = nullptr;
    float canvasScale = 1.0f;
    for (const auto& entry : walker.entries) {
        if (entry.canvas != current) {
            // On leaving a canvas, pass, order and canvasScale still belong to it, so the outline
            // lands after its last graphic and under the next canvas.
            if (selected && selected->canvas == current) AddOutline(list, pass, order, *selected, canvasScale);
            if (current) ++pass;
            current = entry.canvas;
            canvasScale = current->ScaleFactor();
            order = 0;
        }
        const float alpha = entry.alpha;
        const render::DrawKey key{pass, order++};
        if (auto* image = dynamic_cast<Image*>(entry.graphic)) {
            AddImage(list, key, *image, entry.rect, entry.scale, alpha, entry.clip, canvasScale);
        } else if (auto* label = dynamic_cast<Text*>(entry.graphic)) {
            AddText(list, key, *label, entry.rect, entry.scale, alpha, entry.clip, text, canvasScale);
        }
    }
    // The last canvas has no following entry to trigger its outline in the loop, so it is handled
    // here.
    if (selected && current && selected->canvas == current) AddOutline(list, pass, order, *selected, canvasScale);
    return pass + 1;
}

NavFrame CollectNavigables() {
    Walker& walker = Scratch();
    CollectAll(walker);
    return {walker.navigables, walker.topScope};
}

// Walks the tree afresh, so changes since the last draw count. Going backwards, the first match is
// the topmost. Alpha is not looked at: a transparent graphic that takes raycasts is still hit.
Graphic* TargetAt(Vector2 p) {
    Walker& walker = Scratch();
    CollectAll(walker);
    for (auto it = walker.entries.rbegin(); it != walker.entries.rend(); ++it) {
        if (!it->hittable || !Contains(it->rect, p)) continue;
        // Content scrolled out from under its mask keeps its rectangle but cannot be hit there.
        if (it->clip && !Contains(*it->clip, p)) continue;
        return it->graphic;
    }
    return nullptr;
}

void DispatchPointer(const render::InputEvent& event) {
    if (event.pointerId < 0 || event.pointerId >= 16) return;
    if (event.pointerId == render::kMousePointerId) {
        MouseHover().position = event.position;
        MouseHover().stale = true;
    }
    PointerSlot& slot = Slots()[static_cast<std::size_t>(event.pointerId)];
    Engine* engine = Engine::TryCurrent();
    // Handlers go through the engine's Guard when there is a current engine and are called
    // directly otherwise.
    auto guard = [engine](PointerTarget* target, const char* what, auto&& call) {
        if (engine) engine->Guard(target, what, call);
        else call();
    };
    switch (event.type) {
        case render::InputEventType::PointerDown: {
            Graphic* hit = TargetAt(event.position);
            PointerTarget* target = HandlerFor(hit);
            PointerTarget* dragTarget = DragHandlerFor(hit);
            // A fresh slot keeps the targets and drag flag of an earlier press out of this one.
            slot = PointerSlot{};
            slot.down = true;
            slot.data = {event.pointerId, event.position, event.position, {}, {}, event.timeSeconds};
            // Stored before the return below, so a press on a disabled button can still drag the
            // list around it.
            if (dragTarget && dragTarget->IsInteractable()) slot.dragTarget = dragTarget;
            Navigation::PointerPressed(target && target->IsInteractable() ? target : nullptr);
            if (!target || !target->IsInteractable()) return;
            slot.pressed = target;
            guard(target, "OnPointerDown", [&] { target->OnPointerDown(slot.data); });
            break;
        }
        case render::InputEventType::PointerMove: {
            if (!slot.down) return;
            slot.data.timeSeconds = event.timeSeconds;
            // Taken before the position is overwritten. Moves under the threshold also advance the
            // position: pressed at 0, then moved to 4 and 7, the drag begins with a delta of 3,
            // not 7.
            slot.data.delta = event.position - slot.data.position;
            slot.data.position = event.position;
            PointerTarget* dragTarget = slot.dragTarget.Get();
            if (!dragTarget) return;
            if (!slot.dragging) {
                // Measured from the press point, not from the last move, so a slow drag in small
                // steps still gets past the threshold.
                const Vector2 moved = event.position - slot.data.pressPosition;
                if (std::hypot(moved.x, moved.y) < kDragThresholdPixels) return;
                slot.dragging = true;
                // The drag belongs to another target: the pressed one lets go without a click.
                if (PointerTarget* pressed = slot.pressed.Get(); pressed && pressed != dragTarget) {
                    // Cleared before the call, so the later PointerUp finds no pressed target and
                    // sends neither a second release nor a click.
                    slot.pressed.Reset();
                    guard(pressed, "OnPointerUp", [&] { pressed->OnPointerUp(slot.data); });
                }
                guard(dragTarget, "OnBeginDrag", [&] { dragTarget->OnBeginDrag(slot.data); });
            }
            // The move that starts a drag sends OnDrag too, straight after OnBeginDrag.
            guard(dragTarget, "OnDrag", [&] { dragTarget->OnDrag(slot.data); });
            break;
        }
        case render::InputEventType::PointerUp: {
            slot.data.timeSeconds = event.timeSeconds;
            slot.data.delta = event.position - slot.data.position;
            slot.data.position = event.position;
            // Targets and the drag flag are copied to locals and the slot is emptied before any
            // handler runs, so a handler finds the pointer already idle.
            PointerTarget* target = slot.pressed.Get();
            PointerTarget* dragTarget = slot.dragTarget.Get();
            const bool wasDragging = slot.dragging;
            slot.down = false;
            slot.dragging = false;
            slot.pressed.Reset();
            slot.dragTarget.Reset();
            if (target) {
                guard(target, "OnPointerUp", [&] { target->OnPointerUp(slot.data); });
                // The hit test runs again after OnPointerUp, which may have changed the tree or
                // disabled the target. Releasing over a different child graphic of the same target
                // still counts as a click.
                if (!wasDragging && HandlerFor(TargetAt(event.position)) == target && target->IsInteractable())
                    guard(target, "OnPointerClick", [&] { target->OnPointerClick(slot.data); });
            }
            if (wasDragging && dragTarget) guard(dragTarget, "OnEndDrag", [&] { dragTarget->OnEndDrag(slot.data); });
            break;
        }
        case render::InputEventType::PointerScroll: {
            PointerTarget* target = ScrollHandlerFor(TargetAt(event.position));
            if (!target || !target->IsInteractable()) return;
            // Built apart from the slot, so scrolling during a press leaves that press's positions
            // alone.
            PointerEventData data{event.pointerId, event.position, event.position, {}, event.scroll, event.timeSeconds};
            guard(target, "OnScroll", [&] { target->OnScroll(data); });
            break;
        }
        default: break;
    }
}

PointerTarget* Hovered() { return MouseHover().target.Get(); }

void UpdateHover() {
    Hover& hover = MouseHover();
    // Finding the target takes a full walk, so any number of mouse events between two calls costs
    // one.
    if (!hover.stale) return;
    hover.stale = false;
    PointerTarget* target = HandlerFor(TargetAt(hover.position));
    hover.target = target && target->IsInteractable() ? target : nullptr;
}

// Forgets presses and drags without sending their targets a release or an end of drag.
void Reset() {
    Slots() = {};
    MouseHover() = {};
    Navigation::Reset();
}

}  // namespace platform::UiSystem
