#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/NavAction.h"

namespace platform {

class GameObject;
class PointerTarget;

// A panel the arrows walk: its buttons, sliders and toggles take the selection, the others'
// do not while it is the top-most one shown. Controls outside every scope are never selected,
// so screens that read keys themselves (a song) keep them.
class FocusScope : public Component {
public:
    FocusScope() = default;
    FocusScope(const FocusScope&) = default;

    // Controls by their '/'-separated path of names below the scope's object, or by the name of
    // one below it, so a copied panel finds its own. Selected when the panel comes up for the first time; empty: the
    // control nearest its top-left corner.
    std::string defaultSelection;
    // What Back presses; empty: Back does nothing here.
    std::string backButton;
    // Steps the layout alone would take wrongly, named as above: from `from`, `action` goes to
    // `to` (a button in a corner above a column of rows whose captions, not controls, stand under
    // it). Every other step follows the layout.
    struct Link {
        std::string from;
        NavAction action = NavAction::Down;
        std::string to;
    };
    std::vector<Link> links;

    PointerTarget* DefaultSelection() const { return Find(defaultSelection); }
    PointerTarget* BackButton() const { return Find(backButton); }
    // Where a link takes `action` from `from`; null when no link does.
    PointerTarget* Linked(const PointerTarget& from, NavAction action) const;

    // The panel's selection when it was last on top, given back when it returns.
    Ref<PointerTarget> lastSelected;

private:
    PointerTarget* Find(std::string_view path) const;
};

// A component above a selected control that wants to know (a list that scrolls it into view).
class SelectionListener {
public:
    virtual ~SelectionListener() = default;
    virtual void OnDescendantSelected(GameObject& selected) = 0;
};

}  // namespace platform
