#pragma once

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace platform {

class RectTransform;
class Transform;

// Lays the shown children of its object out in rows from the top-left, `columns` across (or,
// with 0 columns, as many cells as the rectangle's width holds), one `cell` apart. Children keep
// their own size. It lays out only when something changed since the last time: a child added,
// removed, reordered, shown, hidden or resized, the rectangle resized, or its own settings, so
// a frame in which nothing moved costs a look and no writes.
class FlowLayout : public Component {
public:
    FlowLayout() = default;
    FlowLayout(const FlowLayout& other)
        : Component(other), columns(other.columns), cell(other.cell), padding(other.padding) {}

    int columns = 1;
    Vector2 cell{300, 60};
    Vector2 padding{0, 0};

    // Lays out now if something changed (a layout asked for before the end of the frame, such as
    // a scroll to an entry that has just been added, sees the entry's place).
    void LayOutIfChanged();
    // Lays out now whatever the changes.
    void LayOut();
    // How many times it has laid out.
    std::uint64_t LayoutCount() const { return layouts_; }

protected:
    void OnLateFrame() override { LayOutIfChanged(); }

private:
    // What a layout depended on, per child.
    struct Seen {
        const Transform* child = nullptr;
        Ref<RectTransform> rect;  // empty when the child has no rectangle
        bool hadRect = false;
        bool active = false;
        Vector2 size{};
    };

    bool Changed() const;
    int Across(float width) const;
    float OwnWidth() const;

    std::vector<Seen> seen_;
    bool laidOut_ = false;
    int seenColumns_ = 0;
    Vector2 seenCell_{}, seenPadding_{};
    float seenWidth_ = 0;
    std::uint64_t layouts_ = 0;
};

}  // namespace platform
