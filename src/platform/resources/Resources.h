#pragma once

#include <filesystem>
#include <string_view>

#include "platform/world/SpriteRenderer.h"

namespace platform {

// The app's built-in pictures: PNG files under one folder (the content's "resources/"),
// loaded by path without extension ("WeekBG/Brindle" is <root>/WeekBG/Brindle.png) as
// whole-picture sprites (pivot in the middle, 100 pixels per unit).
//
// Each path is read once and kept: asking again returns the same sprite, and a missing or
// unreadable picture is logged once and answers nullptr until the root is set again. Textures
// are made on the render device of the current media backend; without one (logic tests) the
// sprite has no texture but keeps the picture's size in `region`.
//
// LoadSprite decodes on the calling thread when the picture was not prefetched; Prefetch moves
// that work to a worker thread ahead of time, so a menu can ask for its pictures before it
// needs them and keep the frame loop smooth. Main thread only.
class Resources {
public:
    // Forgets every picture read so far.
    static void SetRoot(std::filesystem::path folder);
    static const std::filesystem::path& Root();

    static SpritePtr LoadSprite(std::string_view path);
    // Starts decoding `path` on a worker thread unless it is known already.
    static void Prefetch(std::string_view path);

    // Forgets every picture read so far; the root stays.
    static void Clear();
};

}  // namespace platform
