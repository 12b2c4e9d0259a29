/*
 * Turns textual sprite references from JSON records into shared sprites. Field, Frames and
 * FramesField check the JSON value and pass its text to Sprite, which splits it, takes the shape
 * from the picture's sidecar and combines that with the decoded picture. Three maps remember
 * sidecars, pictures and finished sprites, so repeated references within one object cost a lookup.
 * Errors travel up as LoadError, and each level puts its own place in front: the sidecar file, the
 * reference, then the field or array element.
 */
#include "content/SpriteRefs.h"

#include "platform/DataFolder.h"

namespace content {

using platform::assets::LoadError;
using platform::assets::PathBase;

// Splits at the first '#', so a later one stays in the region name. "art/x.png#a#b" gives picture
// "art/x.png" and region "a#b"; a trailing '#' gives an empty region, which Sprite treats as the
// whole picture.
SpriteRef ParseSpriteRef(std::string_view ref) {
    const std::size_t hash = ref.find('#');
    if (hash == std::string_view::npos) return {std::string(ref), {}};
    return {std::string(ref.substr(0, hash)), std::string(ref.substr(hash + 1))};
}

namespace {

platform::render::SliceBorders ReadBorder(const rapidjson::Value& value, const std::string& where) {
    float numbers[4];
    ReadNumbers(value, 4, numbers, where);
    for (float n : numbers) {
        if (n < 0) throw LoadError(where + ": borders cannot be negative");
    }
    return {numbers[0], numbers[1], numbers[2], numbers[3]};
}

}  // namespace

// The returned reference stays good while further sidecars are added, because std::map does not
// move its elements. A picture without a sidecar file gets the defaults, and these are stored too,
// so the file is looked for once.
const SpriteRefs::Sidecar& SpriteRefs::SidecarOf(const std::string& picture) {
    if (const auto found = sidecars_.find(picture); found != sidecars_.end()) return found->second;
    Sidecar sidecar;
    const std::string file = picture + ".json";
    if (platform::Files::IsFile(context_.ContentRoot() / file)) {
        const rapidjson::Document document = ParseRecord(context_.ReadText(file, PathBase::Content), file);
        try {
            const RecordFields top(document, "");
            sidecar.pixelsPerUnit = top.Float("pixelsPerUnit", 100.0f);
            // Written as a negated comparison so that a NaN is refused along with zero and
            // negative values.
            if (!(sidecar.pixelsPerUnit > 0.0f)) top.Fail("pixelsPerUnit", "must be above 0");
            // The pivot and border of the whole picture must be read before the regions, which
            // start from them.
            sidecar.whole.pivot = top.Vec2("pivot", {0.5f, 0.5f});
            if (const auto* border = top.Find("border")) sidecar.whole.border = ReadBorder(*border, "border");
            if (const auto* sprites = top.Find("sprites")) {
                if (!sprites->IsObject()) top.Fail("sprites", "must be an object");
                for (const auto& member : sprites->GetObject()) {
                    const std::string name = member.name.GetString();
                    const std::string where = "sprites." + name;
                    if (!member.value.IsObject()) throw LoadError(where + ": must be an object");
                    const RecordFields fields(member.value, where);
                    Shape shape;
                    const auto* rect = fields.Find("rect");
                    if (!rect) fields.Fail("rect", "is required");
                    float numbers[4];
                    ReadNumbers(*rect, 4, numbers, fields.Where("rect"));
                    int whole[4];
                    for (int i = 0; i < 4; ++i) {
                        const auto number = platform::CheckedInt(numbers[i]);
                        // Pictures are far smaller than this; it also keeps sums of these in range.
                        if (!number || *number < -(1 << 20) || *number > (1 << 20))
                            fields.Fail("rect", "numbers must lie within -1048576 to 1048576");
                        whole[i] = *number;
                    }
                    shape.rect = {whole[0], whole[1], whole[2], whole[3]};
                    if (shape.rect.Empty()) fields.Fail("rect", "must have a width and a height");
                    // A region that gives no pivot or border of its own takes the whole picture's,
                    // and one that gives them replaces them completely.
                    shape.pivot = fields.Vec2("pivot", sidecar.whole.pivot);
                    shape.border = sidecar.whole.border;
                    if (const auto* border = fields.Find("border")) shape.border = ReadBorder(*border, fields.Where("border"));
                    // With a name listed twice in the sidecar, the later entry replaces the
                    // earlier.
                    sidecar.regions[name] = shape;
                }
            }
        } catch (const LoadError& error) {
            // Errors from the fields name only their place in the JSON, so the file name is put in
            // front here.
            throw LoadError(file + ": " + error.what());
        }
    }
    // Reached only when nothing threw, so a faulty sidecar is not stored and would be read again
    // by the next reference to its picture.
    return sidecars_.emplace(picture, std::move(sidecar)).first->second;
}

SpritePtr SpriteRefs::Sprite(std::string_view ref) {
    // The key is the whole reference text, so two regions of one picture are two entries here but
    // share one entry in pictures_.
    if (const auto found = sprites_.find(ref); found != sprites_.end()) return found->second;
    const SpriteRef parts = ParseSpriteRef(ref);
    try {
        const Sidecar& sidecar = SidecarOf(parts.picture);
        Shape shape = sidecar.whole;
        if (!parts.region.empty()) {
            const auto region = sidecar.regions.find(parts.region);
            if (region == sidecar.regions.end()) {
                throw LoadError("the picture has no region \"" + parts.region + "\" (" + parts.picture + ".json)");
            }
            shape = region->second;
        }
        // The picture is fetched only after the region was found, so a misspelled region fails
        // before any decoding.
        auto picture = pictures_.find(parts.picture);
        if (picture == pictures_.end())
            picture = pictures_.emplace(parts.picture, context_.Picture(parts.picture, PathBase::Content)).first;
        platform::assets::SpriteShape spriteShape;
        spriteShape.region = shape.rect;
        spriteShape.pivot = shape.pivot;
        spriteShape.pixelsPerUnit = sidecar.pixelsPerUnit;
        spriteShape.borders = shape.border;
        SpritePtr sprite = context_.MakeSprite(picture->second, spriteShape);
        // Stored last, once the sprite exists; a reference that failed leaves no entry behind.
        sprites_.emplace(std::string(ref), sprite);
        return sprite;
    } catch (const LoadError& error) {
        throw LoadError("sprite \"" + std::string(ref) + "\": " + error.what());
    }
}

SpritePtr SpriteRefs::Field(const RecordFields& fields, const char* key) {
    const auto* value = fields.Find(key);
    if (!value) return nullptr;
    if (!value->IsString()) fields.Fail(key, "must be a sprite reference or null");
    try {
        // The length is passed along so that the text is not cut at an embedded null character.
        return Sprite(std::string_view(value->GetString(), value->GetStringLength()));
    } catch (const LoadError& error) {
        fields.Fail(key, error.what());
    }
}

// The list keeps the order of the array. A reference that appears several times, as for a held
// frame, gives the same shared sprite each time, and one bad element fails the whole list.
Kinetto::SharedFrames SpriteRefs::Frames(const rapidjson::Value& array, const std::string& where) {
    if (!array.IsArray()) throw LoadError(where + ": must be an array of sprite references");
    auto frames = std::make_shared<Kinetto::FrameList>();
    frames->reserve(array.Size());
    for (rapidjson::SizeType i = 0; i < array.Size(); ++i) {
        const auto& ref = array[i];
        if (!ref.IsString()) throw LoadError(ElementWhere(where, i) + ": must be a sprite reference");
        try {
            frames->push_back(Sprite(std::string_view(ref.GetString(), ref.GetStringLength())));
        } catch (const LoadError& error) {
            throw LoadError(ElementWhere(where, i) + ": " + error.what());
        }
    }
    return frames;
}

Kinetto::SharedFrames SpriteRefs::FramesField(const RecordFields& fields, const char* key) {
    const auto* value = fields.Find(key);
    // An empty list rather than a null pointer, so a caller can go through the frames without a
    // check.
    if (!value) return std::make_shared<Kinetto::FrameList>();
    return Frames(*value, fields.Where(key));
}

}  // namespace content
