/*
 * Collects draw commands, puts them in key order and plays them on the device, and tells whether
 * two collected frames match. The public add methods go through Add, which stamps each command
 * with its position and its texture's version. Draw sorts indices and leaves the commands where
 * they are, so SameFrameAs can compare two lists by position before or after drawing.
 */
#include "platform/render/DrawList.h"

#include <algorithm>

namespace platform::render {

DrawList::DrawList(std::size_t expectedCommands) {
    commands_.reserve(expectedCommands);
    orderScratch_.reserve(expectedCommands);
}

// Keeps the capacity, so refilling to the same size does not allocate.
void DrawList::Clear() { commands_.clear(); }

void DrawList::Add(DrawCommandKind kind, DrawKey key, const SlicedDraw& sliced, std::optional<RectI> clip) {
    // Taken now, so that a later change to the pixels behind the same pointer shows up as a
    // different version. A command without a texture gets 0.
    const std::uint64_t version = sliced.quad.texture ? sliced.quad.texture->Version() : 0;
    // The size before the push is the command's own index, so sequence numbers are unique and
    // restart at 0 after Clear.
    commands_.push_back({kind, key, static_cast<std::uint32_t>(commands_.size()), sliced, clip, version});
}

namespace {

bool SameRect(RectF a, RectF b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool SameRect(RectI a, RectI b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool SameBorders(const SliceBorders& a, const SliceBorders& b) {
    return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}
bool SameQuad(const QuadDraw& a, const QuadDraw& b) {
    // Textures are compared by address and never dereferenced, so one from an older frame may
    // already be gone.
    return a.texture == b.texture && SameRect(a.source, b.source) && SameRect(a.dest, b.dest) && a.color.r == b.color.r &&
           a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a && a.flip == b.flip &&
           a.rotationDegrees == b.rotationDegrees && a.pivot.has_value() == b.pivot.has_value() &&
           (!a.pivot || (a.pivot->x == b.pivot->x && a.pivot->y == b.pivot->y));
}

}  // namespace

// Compares in the order of adding, not of drawing: the same commands added in another order count
// as different, which costs a redraw but never hides a change. Sequence is left out because at
// equal indices it is equal.
bool DrawList::SameFrameAs(const DrawList& other) const {
    if (commands_.size() != other.commands_.size()) return false;
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        const DrawCommand& a = commands_[i];
        const DrawCommand& b = other.commands_[i];
        if (a.kind != b.kind || a.key.pass != b.key.pass || a.key.order != b.key.order || a.textureVersion != b.textureVersion ||
            a.clip.has_value() != b.clip.has_value() || (a.clip && !SameRect(*a.clip, *b.clip)) ||
            !SameQuad(a.sliced.quad, b.sliced.quad) || !SameBorders(a.sliced.sourceBorders, b.sliced.sourceBorders) ||
            !SameBorders(a.sliced.destBorders, b.sliced.destBorders))
            return false;
    }
    return true;
}

void DrawList::AddQuad(DrawKey key, const QuadDraw& quad, std::optional<RectI> clip) {
    Add(DrawCommandKind::Quad, key, {quad, {}, {}}, clip);
}

void DrawList::AddSliced(DrawKey key, const SlicedDraw& sliced, std::optional<RectI> clip) {
    Add(DrawCommandKind::Sliced, key, sliced, clip);
}

void DrawList::AddRect(DrawKey key, RectF rect, Color color, std::optional<RectI> clip) {
    QuadDraw quad;
    quad.dest = rect;
    quad.color = color;
    Add(DrawCommandKind::FilledRect, key, {quad, {}, {}}, clip);
}

void DrawList::Draw(RenderDevice& device) {
    // Sorting indices keeps the swaps small; the sequence number makes std::sort stable without
    // the buffer std::stable_sort would allocate.
    orderScratch_.resize(commands_.size());
    // Refilled each time, because the last sort left the indices shuffled.
    for (std::uint32_t i = 0; i < orderScratch_.size(); ++i) {
        orderScratch_[i] = i;
    }
    std::sort(orderScratch_.begin(), orderScratch_.end(), [this](std::uint32_t a, std::uint32_t b) {
        const DrawCommand& x = commands_[a];
        const DrawCommand& y = commands_[b];
        // Pass decides before order: pass 0, order 5 draws before pass 1, order -2. Equal keys
        // fall through to the sequence.
        if (x.key.pass != y.key.pass) return x.key.pass < y.key.pass;
        if (x.key.order != y.key.order) return x.key.order < y.key.order;
        return x.sequence < y.sequence;
    });

    // A failing command must not leave its clip pushed on the device.
    struct ClipGuard {
        RenderDevice& device;
        std::optional<RectI> clip;
        ~ClipGuard() {
            if (clip) {
                device.PopClip();
            }
        }
    } guard{device, std::nullopt};
    // An alias of the guard's field, so each update below also tells the destructor whether a clip
    // is left to pop.
    std::optional<RectI>& clip = guard.clip;
    for (std::uint32_t index : orderScratch_) {
        const DrawCommand& command = commands_[index];
        // Neighbours with the same clip share one push. For clips A, A, none, B the calls are push
        // A, pop, push B, and the guard pops B at the end.
        if (command.clip != clip) {
            if (clip) {
                device.PopClip();
            }
            if (command.clip) {
                device.PushClip(*command.clip);
            }
            clip = command.clip;
        }
        switch (command.kind) {
            case DrawCommandKind::Quad: device.DrawQuad(command.sliced.quad); break;
            case DrawCommandKind::Sliced: device.DrawSliced(command.sliced); break;
            case DrawCommandKind::FilledRect:
                device.FillRect(command.sliced.quad.dest, command.sliced.quad.color);
                break;
        }
    }
}

}  // namespace platform::render
