/*
 * Hands clipboard and text-input calls to SDL while its video subsystem is up; otherwise the
 * clipboard is a string in this process and Start and Stop do nothing.
 */
#include "platform/ui/TextEntry.h"

#include <SDL.h>

#include "platform/StaticReset.h"

namespace platform::TextEntry {
namespace {

std::string& OwnClipboard() {
    static std::string text;
    return text;
}

const StaticResetRegistration kResetClipboard{[] { OwnClipboard().clear(); }};

bool HasVideo() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

std::string ClipboardText() {
    if (!HasVideo()) return OwnClipboard();
    char* text = SDL_GetClipboardText();
    // SDL's buffer belongs to the caller, so it is copied before being freed; null reads as empty.
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
}

void SetClipboardText(const std::string& text) {
    if (!HasVideo()) {
        OwnClipboard() = text;
        return;
    }
    SDL_SetClipboardText(text.c_str());
}

void Start() {
    if (HasVideo()) SDL_StartTextInput();
}

void Stop() {
    if (HasVideo()) SDL_StopTextInput();
}

}  // namespace platform::TextEntry
