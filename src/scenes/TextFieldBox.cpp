/*
 * Builds a text field from nested rectangles: a light box, a dark inset, a masked viewport for the
 * text parts and caret, and a placeholder.
 */
#include "scenes/TextFieldBox.h"

#include "platform/ui/Canvas.h"
#include "scenes/SceneBuilding.h"

namespace scenes {

platform::TextField& MakeTextField(platform::Engine& engine, std::string name, platform::Transform& parent,
                                   platform::Vector2 anchor, platform::Vector2 position, platform::Vector2 size,
                                   std::string placeholder, float fontSize, platform::TextField::Shows shows) {
    using platform::Color;
    platform::RectTransform& box = MakeRect(engine, name, parent, anchor, position, size);
    AddImage(box, nullptr, {0.78f, 0.78f, 0.86f, 1});
    platform::RectTransform& inside = MakeStretched(engine, "Inside", box.transform());
    // Size is relative to the stretched parent: 4 units less each way leaves the light box showing
    // as a rim.
    inside.sizeDelta = {-4, -4};
    AddImage(inside, nullptr, {0.07f, 0.07f, 0.13f, 1}).raycastTarget = false;

    const float padding = 12.0f;
    platform::RectTransform& viewport = MakeStretched(engine, "Viewport", box.transform());
    // With 12 units of padding, a 300-wide field has 276 for text.
    viewport.sizeDelta = {-2 * padding, -4};
    viewport.gameObject().AddComponent<platform::RectMask>();
    platform::RectTransform& content = MakeStretched(engine, "Content", viewport.transform());
    // The control looks its parts up by name, so renaming one here breaks it.
    for (const char* part : {"Before", "After"}) {
        platform::RectTransform& rect = MakeStretched(engine, part, content.transform());
        platform::Text& label = AddLabel(rect, "", fontSize, kLeft);
        label.bold = false;
        label.wrap = false;
    }
    // Font size 20 gives a caret 2 wide and 23 high.
    platform::RectTransform& caret = MakeRect(engine, "Caret", content.transform(), {0, 0.5f}, {}, {2, fontSize * 1.15f},
                                              {0, 0.5f});
    AddImage(caret, nullptr, Color::White()).raycastTarget = false;

    platform::RectTransform& hint = MakeStretched(engine, "Placeholder", box.transform());
    // The hint sits outside the viewport, so it repeats the same inset to line up with the text.
    hint.sizeDelta = {-2 * padding, 0};
    platform::Text& hintLabel = AddLabel(hint, std::move(placeholder), fontSize, kLeft, {0.6f, 0.6f, 0.7f, 1});
    hintLabel.bold = false;
    hintLabel.wrap = false;

    // Added last, when the parts it looks for exist.
    auto& field = box.gameObject().AddComponent<platform::TextField>();
    field.shows = shows;
    return field;
}

}  // namespace scenes
