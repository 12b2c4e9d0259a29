#pragma once

// What free play loads of one song beyond the menu catalogue, on the catalogue's workers by the
// song's asset name: its facts (demo songs; the player's come with their scan) and its music
// for the preview, with the preview's place.

#include <memory>
#include <optional>

#include "content/SongFacts.h"
#include "platform/audio/AudioClip.h"
#include "platform/render/Sprite.h"

namespace platform::assets {
class Catalogue;
}

namespace content {

// A demo song's facts, from the charts and music its record names.
struct SongFactsRecord {
    SongFacts facts;
};

// The music to preview, decoded for the preview alone (streamed: never shared with the song
// scene's own load of the same file), and where the preview lies.
struct SongPreviewRecord {
    std::shared_ptr<const platform::audio::AudioClip> music;
    // From the demo record's "previewStart" and "previewLength" (seconds), or an imported
    // song's details; nothing when the song does not say.
    std::optional<double> startSeconds;
    std::optional<double> lengthSeconds;
};

// A player's song's cover.png (made at import), for free play's picture and its list.
struct UserSongCoverRecord {
    std::shared_ptr<const platform::render::Sprite> cover;
};

// Registers the loaders for the song key kind (demo and the player's songs).
void RegisterSongDetails(platform::assets::Catalogue& catalogue);

}  // namespace content
