/*
 * Turns each frame's typed text and editing keys into changes to a UTF-8 value and a byte caret,
 * then shows the result as two labels with the caret between them. OnFrame does the input half
 * while the field is the selection; OnLateFrame does the layout half and rewrites the labels only
 * when the value, caret or mode differs from what they were last given. Edits count in bytes but
 * move by whole letters, so the caret and the cuts at maxBytes stay at letter edges.
 */
#include "platform/ui/TextField.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Input.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextEntry.h"

namespace platform {
namespace {

constexpr float kBlinkSeconds = 0.5f;
// Room kept between the caret and the viewport's edge when the content slides.
constexpr float kCaretMarginUnits = 4.0f;

// UTF-8 continuation bytes have 10 as their top bits: 0xA2 & 0xC0 is 0x80, while the lead byte
// 0xE2 gives 0xC0. The cast keeps the test independent of whether char is signed.
bool Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// What a paste or an input method hands over, made one line: a field holds no breaks or tabs.
std::string OneLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        // Bytes of multi-byte letters are 0x80 and up; as signed chars they would be negative and
        // fail the 0x20 test. A "\r\n" pair comes out as one space, since the '\r' is dropped.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n' || c == '\t') line += ' ';
        else if (c == '\r') continue;
        else if (byte >= 0x20 && byte != 0x7F) line += c;
    }
    return line;
}

}  // namespace

std::size_t PreviousLetter(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    if (at == 0) return 0;
    --at;
    while (at > 0 && Continuation(text[at])) --at;
    return at;
}

std::size_t NextLetter(std::string_view text, std::size_t at) {
    if (at >= text.size()) return text.size();
    ++at;
    while (at < text.size() && Continuation(text[at])) ++at;
    return at;
}

// The laid-out record is not copied, so a copy holding a value fills its own labels on its first
// late frame.
TextField::TextField(const TextField& other)
    : PointerTarget(other),
      shows(other.shows),
      maxBytes(other.maxBytes),
      catchesTyping(other.catchesTyping),
      value_(other.value_),
      caret_(other.caret_) {}

void TextField::OnCreate() { FindParts(); }

void TextField::FindParts() {
    GameObject& self = gameObject();
    // A missing child leaves its Ref unset; OnLateFrame tests each part before using it.
    auto find = [&self]<class T>(Ref<T>& part, const char* path) {
        if (GameObject* child = self.FindChild(path)) part = child->GetComponent<T>();
    };
    find(viewport_, "Viewport");
    find(content_, "Viewport/Content");
    find(before_, "Viewport/Content/Before");
    find(after_, "Viewport/Content/After");
    find(caretGraphic_, "Viewport/Content/Caret");
    find(placeholder_, "Placeholder");
}

void TextField::SetValue(std::string value) {
    SetValueWithoutNotify(std::move(value));
    onValueChanged.Invoke(value_);
}

void TextField::SetValueWithoutNotify(std::string value) {
    value_ = OneLine(value);
    if (value_.size() > maxBytes) {
        // value_[cut] is the first byte to go; while it is a continuation byte the cut would split
        // a letter. With maxBytes 4 and two 3-byte letters, cut moves from 4 to 3 and one letter
        // stays.
        std::size_t cut = maxBytes;
        while (cut > 0 && Continuation(value_[cut])) --cut;
        value_.resize(cut);
    }
    caret_ = value_.size();
}

std::string TextField::Shown() const {
    if (shows == Shows::Text) return value_;
    std::string dots;
    for (std::size_t at = 0; at < value_.size(); at = NextLetter(value_, at)) dots += "\u2022";
    return dots;
}

bool TextField::HasTyping() const { return IsActiveAndEnabled() && Navigation::Selected() == this; }

void TextField::OnPointerClick(const PointerEventData&) {
    Navigation::Select(this);
    caret_ = value_.size();
    ShowCaret();
}

bool TextField::OnNavigate(NavAction action) {
    // The caret follows the keyboard's arrows (EditKey, repeats and all); a held arrow never
    // jumps out of the box, and a pad, which cannot type, leaves it up or down.
    return action == NavAction::Left || action == NavAction::Right;
}

void TextField::Insert(std::string_view typed) {
    std::string text = OneLine(typed);
    // maxBytes can be lowered below the present size, where the unsigned subtraction would wrap
    // round, so room is 0 then. Text that does not fit is shortened, not refused.
    const std::size_t room = maxBytes > value_.size() ? maxBytes - value_.size() : 0;
    if (text.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && Continuation(text[cut])) --cut;
        text.resize(cut);
    }
    if (text.empty()) return;
    value_.insert(caret_, text);
    caret_ += text.size();
    Changed();
}

void TextField::EditKey(std::int32_t keycode, std::uint8_t modifiers) {
    const bool ctrl = (modifiers & render::kModifierCtrl) != 0;
    switch (keycode) {
        case SDLK_BACKSPACE:
            if (caret_ == 0) return;
            {
                const std::size_t from = PreviousLetter(value_, caret_);
                value_.erase(from, caret_ - from);
                caret_ = from;
            }
            Changed();
            return;
        case SDLK_DELETE:
            if (caret_ >= value_.size()) return;
            value_.erase(caret_, NextLetter(value_, caret_) - caret_);
            Changed();
            return;
        case SDLK_LEFT: caret_ = PreviousLetter(value_, caret_); ShowCaret(); return;
        case SDLK_RIGHT: caret_ = NextLetter(value_, caret_); ShowCaret(); return;
        case SDLK_HOME: caret_ = 0; ShowCaret(); return;
        case SDLK_END: caret_ = value_.size(); ShowCaret(); return;
        default: break;
    }
    // There is no range selection: copy and cut take the whole value. Cutting an empty one fires
    // no change.
    if (!ctrl) return;
    if (keycode == SDLK_v) {
        Insert(TextEntry::ClipboardText());
    } else if ((keycode == SDLK_c || keycode == SDLK_x) && shows == Shows::Text) {
        // A password is never copied out of its box.
        TextEntry::SetClipboardText(value_);
        if (keycode == SDLK_x && !value_.empty()) {
            value_.clear();
            caret_ = 0;
            Changed();
        }
    }
}

// Player edits end here, after value_ and caret_ are both updated, so listeners see a consistent
// field.
void TextField::Changed() {
    ShowCaret();
    onValueChanged.Invoke(value_);
}

void TextField::OnFrame() {
    const std::string_view typed = Input::TypedText();
    // Select takes it only from the panel on top, so a box behind a dialog catches nothing.
    if (catchesTyping && !typed.empty() && !HasTyping() && Navigation::Select(this)) caret_ = value_.size();
    // Asked after the catch above, which may just have won the selection, so the letters that won
    // it are inserted in this same frame.
    const bool typing = HasTyping();
    // hadTyping_ turns the state into an edge, so Start and Stop run on a change and not every
    // frame.
    if (typing != hadTyping_) {
        hadTyping_ = typing;
        if (typing) {
            TextEntry::Start();
            ShowCaret();
        } else if (!catchesTyping) {
            // A box that catches typing still wants it when it lets the selection go.
            TextEntry::Stop();
        }
    }
    if (!typing) return;
    blinkSeconds_ += gameObject().engine().UnscaledDeltaTime();
    // Keys and text in the order they came: "ab", Backspace, "c" leaves "ac".
    std::size_t used = 0;
    for (const Input::EditKey& key : Input::EditKeys()) {
        // typedBefore is a byte offset into this frame's text. It is clamped to the size and used
        // never goes back, so no byte is inserted twice, even when two keys share an offset.
        const std::size_t upTo = std::min(key.typedBefore, typed.size());
        if (upTo > used) Insert(typed.substr(used, upTo - used));
        used = std::max(used, upTo);
        EditKey(key.keycode, key.modifiers);
    }
    // Ctrl with a letter types nothing of its own on most systems; where it does, it is no text.
    if (used < typed.size()) Insert(typed.substr(used));
}

void TextField::OnLateFrame() {
    Text* before = before_.Get();
    Text* after = after_.Get();
    if (before && after && (value_ != laidOutValue_ || caret_ != laidOutCaret_ || shows != laidOutShows_)) {
        laidOutValue_ = value_;
        laidOutCaret_ = caret_;
        laidOutShows_ = shows;
        const std::string shown = Shown();
        std::size_t split = caret_;
        // The caret counts bytes of the value, not of the dots. After two 2-byte letters caret_ is
        // 4, letters is 2 and split is 2 * 3 = 6.
        if (shows == Shows::Dots) {
            std::size_t letters = 0;
            for (std::size_t at = 0; at < caret_; at = NextLetter(value_, at)) ++letters;
            split = letters * (sizeof("\u2022") - 1);
        }
        split = std::min(split, shown.size());
        before->text = shown.substr(0, split);
        after->text = shown.substr(split);
    }
    if (Text* placeholder = placeholder_.Get()) placeholder->gameObject().SetActive(value_.empty() && !HasTyping());

    // The labels' widths are known once they are drawn: from last frame's drawing, in canvas units.
    float caretUnits = 0.0f;
    RectTransform* viewport = viewport_.Get();
    if (before && viewport) {
        const float pixels = viewport->ScreenRect().w;
        // The viewport's width in both units gives the ratio: 300 units over 600 pixels is 0.5, so
        // a label 90 pixels wide puts the caret at 45 units.
        const float unitsPerPixel = pixels > 0.0f ? viewport->Size().x / pixels : 1.0f;
        // Drawing skips empty labels, so the cache may still hold the previous text's width; an
        // empty label counts as 0 instead.
        caretUnits = before->text.empty() ? 0.0f : static_cast<float>(before->Cache().TextSize().width) * unitsPerPixel;
        const float width = viewport->Size().x;
        // Slides only as far as needed. With width 200 and no scroll, a caret at 230 passes 196,
        // so the scroll becomes 34 and the caret shows at 196. Moving it back to 20 sets the
        // scroll to 20, the caret at the left edge.
        if (caretUnits - scrollUnits_ > width - kCaretMarginUnits) scrollUnits_ = caretUnits - width + kCaretMarginUnits;
        if (caretUnits < scrollUnits_) scrollUnits_ = caretUnits;
        scrollUnits_ = std::max(0.0f, scrollUnits_);
    }
    if (RectTransform* content = content_.Get()) content->anchoredPosition.x = -scrollUnits_;
    if (after) {
        if (auto* rect = after->gameObject().GetComponent<RectTransform>()) rect->anchoredPosition.x = caretUnits;
    }
    if (Graphic* caret = caretGraphic_.Get()) {
        // Lit for the first half of each one-second cycle; ShowCaret's zero restarts that half, so
        // the caret stays visible while it is being moved.
        const bool lit = HasTyping() && std::fmod(blinkSeconds_, 2.0f * kBlinkSeconds) < kBlinkSeconds;
        caret->gameObject().SetActive(lit);
        if (auto* rect = caret->gameObject().GetComponent<RectTransform>()) rect->anchoredPosition.x = caretUnits;
    }
}

void TextField::OnEnable() {
    if (catchesTyping) TextEntry::Start();
}

void TextField::OnDisable() {
    // A catching box started text input in OnEnable, so it must stop it here even if it was never
    // selected.
    if (hadTyping_ || catchesTyping) TextEntry::Stop();
    // If the field is still selected when enabled again, OnFrame then sees a new gain and calls
    // Start.
    hadTyping_ = false;
}

}  // namespace platform
