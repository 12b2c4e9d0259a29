#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

namespace testing_support {

// A game controller button going down or up on pad 0, pushed onto SDL's queue as a plugged-in
// pad would send it; the next input pump reads it.
inline void PushPad(Uint32 type, SDL_GameControllerButton button) {
    SDL_Event event{};
    event.type = type;
    event.cbutton.which = 0;
    event.cbutton.button = static_cast<Uint8>(button);
    event.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

}  // namespace testing_support
