#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace platform {

class Graphic;
class RectTransform;
class Text;

// A one-line box the player types into: a name, a password, a search. It takes the typing while
// it is the menu's selection (a click, a tap or the arrows put it there); the keyboard's Left and
// Right move the caret (a pad's do nothing here), Home and End jump, Backspace and Delete remove a letter (held, they repeat), Ctrl+V
// pastes, Ctrl+C copies (not a password), Ctrl+X cuts, and Enter (or a pad's A) submits. Up and
// Down leave it as from any control.
//
// Its parts are children found by name when it is made (scenes/TextFieldBox.h builds them):
// "Viewport" (a masked rectangle) holding "Viewport/Content", which holds the "Before" and
// "After" labels either side of the caret and the "Caret" graphic; and "Placeholder", a label
// shown while the box is empty. The content slides left so the caret stays in the viewport.
class TextField : public PointerTarget {
public:
    TextField() = default;
    // A copy keeps the value and the settings and finds its own parts when it is made; its
    // events start empty.
    TextField(const TextField& other);

    enum class Shows : std::uint8_t { Text, Dots };
    Shows shows = Shows::Text;
    // The value never grows past this many bytes of UTF-8 (never cut inside a letter).
    std::size_t maxBytes = 256;
    // Typing anywhere on its panel comes here, taking the selection: the search box of a list
    // the player means to type into at once.
    bool catchesTyping = false;

    // Every change the player makes; SetValue fires it too, SetValueWithoutNotify does not.
    UiEvent<const std::string&> onValueChanged;
    // Enter or A while it has the typing.
    UiEvent<const std::string&> onSubmit;

    const std::string& Value() const { return value_; }
    void SetValue(std::string value);
    void SetValueWithoutNotify(std::string value);
    // Bytes before the caret (always at a letter's edge).
    std::size_t Caret() const { return caret_; }
    // What the box shows: the value, or a dot per letter.
    std::string Shown() const;
    // Whether the typing comes here: it is the menu's selection.
    bool HasTyping() const;

    bool HandlesDrag() const override { return false; }
    bool Navigable() const override { return true; }
    void OnPointerClick(const PointerEventData&) override;
    void OnSubmit() override { onSubmit.Invoke(value_); }
    bool OnNavigate(NavAction action) override;

protected:
    void OnCreate() override;
    // The frame's typing and editing keys, in the order they came.
    void OnFrame() override;
    // Places the labels and the caret from what the labels drew last frame.
    void OnLateFrame() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void FindParts();
    void Insert(std::string_view text);
    void EditKey(std::int32_t keycode, std::uint8_t modifiers);
    void Changed();
    void ShowCaret() { blinkSeconds_ = 0.0f; }

    std::string value_;
    std::size_t caret_ = 0;
    float blinkSeconds_ = 0.0f;
    bool hadTyping_ = false;
    float scrollUnits_ = 0.0f;
    // What the labels were last given, so an unchanged box sets no text.
    std::string laidOutValue_;
    std::size_t laidOutCaret_ = 0;
    Shows laidOutShows_ = Shows::Text;
    Ref<RectTransform> viewport_;
    Ref<RectTransform> content_;
    Ref<Text> before_;
    Ref<Text> after_;
    Ref<Graphic> caretGraphic_;
    Ref<Text> placeholder_;
};

// UTF-8 steps: the byte where the letter before (or after) `at` starts.
std::size_t PreviousLetter(std::string_view text, std::size_t at);
std::size_t NextLetter(std::string_view text, std::size_t at);

}  // namespace platform
