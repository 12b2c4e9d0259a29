#pragma once

#include <filesystem>

#include "platform/Engine.h"

namespace scenes {

struct GalleryOptions {
    // The content folder whose demo art and sounds the gallery shows (authored/art.json, art/,
    // authored/sounds.json, audio/).
    std::filesystem::path contentFolder;
};

// The developer gallery: every piece of the engine's drawing, UI and sound on one screen, to
// look at and to poke. Two cameras with their own layers, sprites in sorting order, a sliced and
// a flipped sprite, frame animations (the sprite animator and the state animator), UI anchored in
// the four corners, a filled bar, rich text, a button that plays a sound, a slider for its volume,
// a toggle, an image to drag about.
//
// Builds the scene's objects into `engine` (needs the media backend) and points the content
// readers at `contentFolder`. The catalogue loads authored/art.json and authored/sounds.json on
// its workers; the scene shows "Loading" until they are in and then builds the rest. On the
// manual clock the first frame waits for them, so a headless run is the same every time. A
// content folder that cannot be read leaves its message on screen.
void BuildGallery(platform::Engine& engine, const GalleryOptions& options);

}  // namespace scenes
