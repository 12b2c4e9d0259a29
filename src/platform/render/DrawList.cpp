/*
 * Collects draw commands in any order and replays them sorted by pass, then order, then time of
 * adding. The Add methods store every kind in one DrawCommand shape, and Draw sorts a list of
 * indices, leaving commands_ untouched. While replaying, it keeps at most one of its own clips
 * pushed on the device. Clear must run between frames, because Draw does not empty the list.
 */
#include "platform/render/DrawList.h"

#include <algorithm>

namespace platform::render {

DrawList::DrawList(std::size_t expectedCommands) {
    commands_.reserve(expectedCommands);
    orderScratch_.reserve(expectedCommands);
}

void DrawList::Clear() { commands_.clear(); }

void DrawList::Add(DrawCommandKind kind, DrawKey key, const SlicedDraw& sliced, std::optional<RectI> clip) {
    // The sequence is the list's size before the push, so it equals the command's index and
    // restarts at 0 after Clear.
    commands_.push_back({kind, key, static_cast<std::uint32_t>(commands_.size()), sliced, clip});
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
    for (std::uint32_t i = 0; i < orderScratch_.size(); ++i) {
        orderScratch_[i] = i;
    }
    std::sort(orderScratch_.begin(), orderScratch_.end(), [this](std::uint32_t a, std::uint32_t b) {
        const DrawCommand& x = commands_[a];
        const DrawCommand& y = commands_[b];
        // For keys (0,5), (1,0), (0,5) the drawing order is indices 0, 2, 1: pass 0 goes first,
        // and its tie falls to the lower sequence.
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
    // A reference, so the guard's destructor sees the clip in force at the end or when a draw call
    // throws.
    std::optional<RectI>& clip = guard.clip;
    for (std::uint32_t index : orderScratch_) {
        const DrawCommand& command = commands_[index];
        // Neighbours with equal clips share one push. Clips A, A, none, B give push A, pop, push
        // B, and the guard does the last pop.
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
