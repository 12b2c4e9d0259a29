/*
 * Builds input events and translates between engine keys, SDL keycodes and key names. Each maker
 * starts from a default event and fills in the fields of its type, leaving the time unstamped for
 * the queue to set. Both directions of key lookup search the same table, so they cannot disagree
 * about a named key.
 */
#include "platform/render/InputEvent.h"

#include <algorithm>

#include <SDL.h>

#include <array>
#include <utility>

namespace platform::render {

namespace {

// A new named key needs its pair here: without one its keycode is read as Key::Other and
// KeycodeFromKey gives 0 for it.
constexpr std::array<std::pair<Key, SDL_Keycode>, 12> kNamedKeys{{
    {Key::A, SDLK_a},
    {Key::S, SDLK_s},
    {Key::W, SDLK_w},
    {Key::D, SDLK_d},
    {Key::Left, SDLK_LEFT},
    {Key::Down, SDLK_DOWN},
    {Key::Up, SDLK_UP},
    {Key::Right, SDLK_RIGHT},
    {Key::Escape, SDLK_ESCAPE},
    {Key::Enter, SDLK_RETURN},
    {Key::Space, SDLK_SPACE},
    {Key::Backspace, SDLK_BACKSPACE},
}};

}  // namespace

InputEvent KeyEvent(InputEventType type, Key key, std::int32_t keycode) {
    InputEvent event;
    event.type = type;
    event.key = key;
    // A keycode of 0 means "look it up"; Key::Other has no entry, so it needs an explicit keycode
    // to be told apart.
    event.keycode = keycode != 0 ? keycode : KeycodeFromKey(key);
    return event;
}

InputEvent PointerEvent(InputEventType type, int pointerId, Vector2 position) {
    InputEvent event;
    event.type = type;
    event.pointerId = pointerId;
    event.position = position;
    return event;
}

InputEvent ScrollEvent(Vector2 position, Vector2 notches) {
    InputEvent event = PointerEvent(InputEventType::PointerScroll, kMousePointerId, position);
    event.scroll = notches;
    return event;
}

InputEvent PadEvent(InputEventType type, PadButton button, std::int32_t padId) {
    InputEvent event;
    event.type = type;
    event.padButton = button;
    event.padId = padId;
    return event;
}

InputEvent TextEvent(std::string_view text) {
    InputEvent event;
    event.type = InputEventType::TextInput;
    // One of the 32 bytes is kept for the terminator. For 30 ASCII letters and a two-byte letter,
    // length starts at 31, finds a continuation byte there and drops to 30, leaving the last
    // letter out whole.
    std::size_t length = std::min(text.size(), event.text.size() - 1);
    // Never half a letter: back off continuation bytes.
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    text.copy(event.text.data(), length);
    event.text[length] = '\0';
    return event;
}

Key KeyFromKeycode(std::int32_t keycode) {
    // The keypad's Enter is the same key to a player.
    if (keycode == SDLK_KP_ENTER) {
        // Handled outside the table, so the way back from Key::Enter still gives the main Enter
        // key.
        return Key::Enter;
    }
    for (const auto& [key, code] : kNamedKeys) {
        if (code == keycode) {
            return key;
        }
    }
    return Key::Other;
}

std::int32_t KeycodeFromKey(Key key) {
    for (const auto& [named, code] : kNamedKeys) {
        if (named == key) {
            return code;
        }
    }
    return 0;
}

std::string KeyName(std::int32_t keycode) {
    if (keycode == 0) return {};
    // SDL answers in a buffer of its own for printable keys: copy at once.
    return SDL_GetKeyName(keycode);
}

std::int32_t KeycodeFromName(std::string_view name) {
    if (name.empty()) return 0;
    // SDL needs a NUL-terminated string, which a string_view does not promise.
    const std::string text(name);
    const SDL_Keycode code = SDL_GetKeyFromName(text.c_str());
    // SDL also takes a lower-case letter for its key; the name read back is what counts.
    return code != SDLK_UNKNOWN && !KeyName(code).empty() ? code : 0;
}

}  // namespace platform::render
