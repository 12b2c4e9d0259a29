#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace menu {

// Lays the shown children of its object out in rows from the top-left, `columns` across, one
// `cell` apart, and follows when entries are shown or hidden. Children keep their own size.
class ListLayout : public platform::Component {
public:
    ListLayout() = default;
    ListLayout(const ListLayout&) = default;

    int columns = 1;
    platform::Vector2 cell{300, 60};
    platform::Vector2 padding{0, 0};

    // Lays out at once (a layout asked for before the next frame shows it).
    void Rebuild();

protected:
    void OnLateFrame() override { Rebuild(); }
};

}  // namespace menu
