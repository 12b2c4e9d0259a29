#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "animation/SpriteAnimation.h"
#include "content/RecordJson.h"
#include "platform/assets/Catalogue.h"

namespace content {

// A sprite reference split into its picture and its region ("art/x.png#name"; no region for
// the whole picture).
struct SpriteRef {
    std::string picture;
    std::string region;
};
SpriteRef ParseSpriteRef(std::string_view ref);

// Resolves sprite references for one load: decodes each picture once, reads its sidecar
// ("art/x.png.json") once, and hands out one shared sprite per reference. Paths are relative to
// the content folder, also for records in packs. Worker thread, for the length of one load.
class SpriteRefs {
public:
    explicit SpriteRefs(platform::assets::LoadContext& context) : context_(context) {}

    // Throws LoadError naming the reference (and the sidecar, when it is at fault).
    SpritePtr Sprite(std::string_view ref);
    // A field holding a reference or null (nullptr for null or absent).
    SpritePtr Field(const RecordFields& fields, const char* key);
    // A frame list: an array of references.
    Kinetto::SharedFrames Frames(const rapidjson::Value& array, const std::string& where);
    // The frame list in a field (an empty list for null or absent).
    Kinetto::SharedFrames FramesField(const RecordFields& fields, const char* key);

private:
    struct Shape {
        platform::render::RectI rect;
        platform::Vector2 pivot{0.5f, 0.5f};
        platform::render::SliceBorders border;
    };
    struct Sidecar {
        float pixelsPerUnit = 100.0f;
        Shape whole;
        std::map<std::string, Shape> regions;
    };
    const Sidecar& SidecarOf(const std::string& picture);

    platform::assets::LoadContext& context_;
    std::map<std::string, Sidecar> sidecars_;
    std::map<std::string, platform::assets::PictureInfo> pictures_;
    std::map<std::string, SpritePtr, std::less<>> sprites_;
};

}  // namespace content
