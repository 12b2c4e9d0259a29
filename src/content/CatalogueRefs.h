#pragma once

// Names of the catalogue's records and the pointers that share their assets, for headers that
// hold or pass them without reading them (the records are in CatalogueRecords.h).

#include <memory>

#include "platform/world/SpritePtr.h"

namespace platform::audio {
struct AudioClip;
}

namespace content {

using platform::SpritePtr;
using AudioClipPtr = std::shared_ptr<const platform::audio::AudioClip>;

struct Anims;
struct SceneAnims;
struct SongAsyncData;

}  // namespace content
