// The text field the menus type names, passwords and searches into: what typing, the editing
// keys and a paste leave in it, where the typing goes, and the caret drawn after the text.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <string>
#include <vector>

#include "platform/media/MediaTestKit.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/TextEntry.h"
#include "platform/ui/TextField.h"
#include "scenes/SceneBuilding.h"
#include "scenes/TextFieldBox.h"

namespace {

using namespace media_test;
using platform::TextField;
using platform::render::InputEventType;
using platform::render::Key;

// A panel with its own focus scope holds the field and, below it, a button that can take the
// selection away. Type() and Key() send events through the media kit and step the engine, and the
// two vectors record what the field's callbacks report.
class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas_ = &kit_.AddCanvas();
        panel_ = &kit_.AddRect(canvas_->transform(), "Panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}});
        panel_->AddComponent<platform::FocusScope>();
        // The field's centre lies 200 above the middle of the panel. Screen y runs downwards, so a
        // tap reaches it at 360 - 200 = 160.
        field_ = &scenes::MakeTextField(kit_.engine(), "Name", panel_->transform, {0.5f, 0.5f}, {0, 200}, {400, 60},
                                        "Your name", 28);
        field_->onValueChanged.AddListener([this](const std::string& value) { changes_.push_back(value); });
        field_->onSubmit.AddListener([this](const std::string& value) { submitted_.push_back(value); });
        other_ = &scenes::MakeButton(kit_.engine(), "Other", panel_->transform, {0.5f, 0.5f}, {0, 0}, {200, 60}, "OK", {});
        // One step and one drawn frame before the test begins, because label widths are known only
        // after drawing.
        kit_.Step();
        kit_.Frame();
    }

    // Typed characters arrive as text events, apart from key events, so Key() with a letter's
    // keycode enters no letter by itself.
    void Type(std::string_view text) {
        kit_.Push(platform::render::TextEvent(text));
        kit_.Step();
    }
    // An ordinary press is a down and an up, each with its own step. A repeat sends only another
    // down, as a held key does, and returns before the up. The modifiers go with the down event
    // alone.
    void Key(std::int32_t keycode, std::uint8_t modifiers = 0, bool repeat = false) {
        auto down = platform::render::KeyEvent(InputEventType::KeyDown, platform::render::KeyFromKeycode(keycode), keycode);
        down.modifiers = modifiers;
        down.repeat = repeat;
        kit_.Push(down);
        kit_.Step();
        if (repeat) return;
        kit_.Push(platform::render::KeyEvent(InputEventType::KeyUp, platform::render::KeyFromKeycode(keycode), keycode));
        kit_.Step();
    }
    // The step after selecting lets the field notice that it has the typing before the first text
    // arrives.
    void Focus() {
        ASSERT_TRUE(platform::Navigation::Select(field_));
        kit_.Step();
    }

    MediaTestKit kit_;
    platform::Canvas* canvas_ = nullptr;
    GameObject* panel_ = nullptr;
    TextField* field_ = nullptr;
    platform::Button* other_ = nullptr;
    std::vector<std::string> changes_;
    std::vector<std::string> submitted_;
};

TEST_F(TextFieldTest, TypingAndTheEditingKeysLeaveWhatAPlayerExpects) {
    Focus();
    Type("Beat");
    Type(" D\xC3\xA9");  // a letter of two bytes
    EXPECT_EQ(field_->Value(), "Beat D\xC3\xA9");
    Key(SDLK_BACKSPACE);
    EXPECT_EQ(field_->Value(), "Beat D") << "Backspace takes the whole letter";
    // From the end of "Beat D" two steps left put the caret after the "t", so the underscore lands
    // before the space.
    Key(SDLK_LEFT);
    Key(SDLK_LEFT);
    Type("_");
    EXPECT_EQ(field_->Value(), "Beat_ D") << "the arrows move the caret, not the selection";
    EXPECT_EQ(platform::Navigation::Selected(), field_);
    // Delete takes the letter after the caret, here the "B" at the very start, where Backspace
    // would have nothing to take.
    Key(SDLK_HOME);
    Key(SDLK_DELETE);
    EXPECT_EQ(field_->Value(), "eat_ D");
    Key(SDLK_END);
    Key(SDLK_BACKSPACE);
    Key(SDLK_BACKSPACE, 0, true);  // held: the system repeats it
    EXPECT_EQ(field_->Value(), "eat_");

    // Keys and text that arrive in one frame are applied in their order.
    kit_.Push(platform::render::TextEvent("xy"));
    // Key before :: still means the enum, although the fixture has a method of that name, because
    // C++ ignores functions when it looks up a name in front of ::.
    kit_.Push(platform::render::KeyEvent(InputEventType::KeyDown, Key::Backspace));
    kit_.Push(platform::render::TextEvent("z"));
    // One step handles all three events: "eat_xy", then "eat_x", then "eat_xz". Had the text been
    // taken before the keys, the result would be "eat_xy".
    kit_.Step();
    EXPECT_EQ(field_->Value(), "eat_xz");
    EXPECT_EQ(changes_.back(), "eat_xz");
    // The caret is a byte offset into the value, so at the end it equals the value's size in
    // bytes.
    EXPECT_EQ(field_->Caret(), field_->Value().size());
}

TEST_F(TextFieldTest, PasteCopyAndTheLengthLimit) {
    Focus();
    // The limit counts bytes, not letters, so accented text reaches it sooner.
    field_->maxBytes = 8;
    struct Case {
        const char* clipboard;
        const char* expected;
    } cases[] = {
        {"two\nlines", "two line"},         // one line, and no more than 8 bytes
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},  // never half a letter
        {"a\tb\x01", "a b"},
    };
    // The first text has nine bytes: its line break becomes a space and the last "s" is cut. The
    // second has five letters of two bytes, of which four fit. In the third the tab becomes a
    // space and the control character is dropped.
    for (const Case& c : cases) {
        field_->SetValueWithoutNotify("");
        platform::TextEntry::SetClipboardText(c.clipboard);
        Key(SDLK_v, platform::render::kModifierCtrl);
        EXPECT_EQ(field_->Value(), c.expected) << c.clipboard;
    }
    field_->SetValueWithoutNotify("copied");
    platform::TextEntry::SetClipboardText("");
    // Nothing is marked beforehand: copy takes the whole value, and cut below removes the whole
    // value.
    Key(SDLK_c, platform::render::kModifierCtrl);
    EXPECT_EQ(platform::TextEntry::ClipboardText(), "copied");
    Key(SDLK_x, platform::render::kModifierCtrl);
    EXPECT_EQ(field_->Value(), "");

    field_->shows = TextField::Shows::Dots;
    field_->SetValueWithoutNotify("secret");
    // Reset before the copy, so text left by the steps above cannot be mistaken for something this
    // one put there.
    platform::TextEntry::SetClipboardText("");
    Key(SDLK_c, platform::render::kModifierCtrl);
    EXPECT_EQ(platform::TextEntry::ClipboardText(), "") << "a password is never copied out";
    // One bullet for each of the six letters, while the value itself stays as typed.
    EXPECT_EQ(field_->Shown(), "\u2022\u2022\u2022\u2022\u2022\u2022");
}

TEST_F(TextFieldTest, TypingGoesOnlyToTheSelectedFieldOrOneThatCatchesIt) {
    ASSERT_TRUE(platform::Navigation::Select(other_));
    Type("lost");
    EXPECT_EQ(field_->Value(), "") << "not selected: the typing is not its";

    // A click (or tap) gives it the typing; Down leaves it like any control; Enter submits.
    kit_.Tap({640, 360 - 200});
    kit_.Step();
    EXPECT_EQ(platform::Navigation::Selected(), field_);
    Type("ok");
    Key(SDLK_RETURN);
    // Enter reports the value once and leaves the field selected, which is why Down in the next
    // step can move on from it.
    EXPECT_EQ(submitted_, std::vector<std::string>{"ok"});
    Key(SDLK_DOWN);
    EXPECT_EQ(platform::Navigation::Selected(), other_);
    Type("more");
    EXPECT_EQ(field_->Value(), "ok");

    // The button still has the selection here. The field takes the text all the same, adds it at
    // the end and becomes the selected control.
    field_->catchesTyping = true;
    Type("!");
    EXPECT_EQ(field_->Value(), "ok!") << "a field that catches typing takes it from its panel";
    EXPECT_EQ(platform::Navigation::Selected(), field_);
}

TEST_F(TextFieldTest, TheCaretStandsAfterTheTextAndStaysInTheBox) {
    Focus();
    // The first step applies the input, the drawing measures the labels, and the second step
    // places the caret by those widths. Reading the position without them would give the old one.
    auto caretX = [this] {
        kit_.Step();
        kit_.Frame();  // the labels' widths come from drawing
        kit_.Step();
        // The position is relative to Content, which itself slides, so it is not yet the place in
        // the visible box.
        return field_->gameObject().FindChild("Viewport/Content/Caret")->GetComponent<platform::RectTransform>()->anchoredPosition.x;
    };
    const float empty = caretX();
    Type("W");
    const float one = caretX();
    Type("WWW");
    const float four = caretX();
    EXPECT_FLOAT_EQ(empty, 0.0f);
    EXPECT_GT(one, 10.0f);
    // Four equal letters should be about four times as wide as one; three times leaves room for
    // spacing and rounding.
    EXPECT_GT(four, one * 3.0f);
    Key(SDLK_LEFT);
    EXPECT_LT(caretX(), four);

    // The placeholder shows only while empty and not being typed into.
    GameObject* placeholder = field_->gameObject().FindChild("Placeholder");
    EXPECT_FALSE(placeholder->ActiveSelf());

    // The caret stands before the last "W" after the step left, so the new letters go in there,
    // and End then moves it behind all 44.
    Type(std::string(40, 'W'));
    Key(SDLK_END);
    // Called for its steps and drawing only, so that the slide read next belongs to the long
    // value.
    caretX();
    const float slid = field_->gameObject().FindChild("Viewport/Content")->GetComponent<platform::RectTransform>()->anchoredPosition.x;
    const float caret = caretX();
    EXPECT_LT(slid, 0.0f) << "a long value slides left";
    // Adding the slide to the caret's position gives its place in the viewport: a caret at 1200
    // with a slide of -830 stands at 370, within the limit of 376.
    EXPECT_LE(caret + slid, 400.0f - 24.0f) << "so the caret stays inside the viewport";
    // The lower bound catches a slide that goes too far and leaves the caret near the left edge.
    EXPECT_GT(caret + slid, 300.0f);
}

}  // namespace
