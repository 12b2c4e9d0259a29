/*
 * Reads and writes the small JSON details kept beside an imported song, and shrinks a picture to
 * cover size. Writing and reading mirror each other: an absent value is written as null, and
 * reading takes a value that is not a usable string or number as absent, so one bad value does not
 * cost the others. Nothing is kept between calls.
 */
#include "content/UserSongDetails.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>

#include "platform/RegularFile.h"

namespace content {
namespace {

constexpr double kLongestSeconds = 24 * 3600.0;
constexpr std::uintmax_t kMaxDetailsBytes = 64 * 1024;

// A value outside the range is dropped, not clamped: 0 and 86400 pass, -1 and 86401 do not. The
// null that WriteUserSongDetails writes for a missing time fails IsNumber and comes back empty.
std::optional<double> Seconds(const rapidjson::Value& object, const char* key) {
    const auto found = object.FindMember(key);
    if (found == object.MemberEnd() || !found->value.IsNumber()) return std::nullopt;
    const double value = found->value.GetDouble();
    if (!std::isfinite(value) || value < 0 || value > kLongestSeconds) return std::nullopt;
    return value;
}

}  // namespace

std::optional<UserSongDetails> ReadUserSongDetails(const std::filesystem::path& folder) {
    const auto text = platform::ReadRegularFile(folder / kDetailsFileName, kMaxDetailsBytes);
    if (!text.Ok()) return std::nullopt;
    rapidjson::Document document;
    // The length is passed along, so the text need not end in a zero byte.
    document.Parse(text.Value().data(), text.Value().size());
    if (document.HasParseError() || !document.IsObject()) return std::nullopt;
    UserSongDetails details;
    if (const auto charter = document.FindMember("charter"); charter != document.MemberEnd() && charter->value.IsString())
        details.charter.assign(charter->value.GetString(), charter->value.GetStringLength());
    details.previewStartSeconds = Seconds(document, "previewStart");
    details.previewLengthSeconds = Seconds(document, "previewLength");
    return details;
}

std::string WriteUserSongDetails(const UserSongDetails& details) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("charter");
    if (details.charter.empty()) writer.Null();
    else writer.String(details.charter.data(), static_cast<rapidjson::SizeType>(details.charter.size()));
    for (const auto& [key, value] : {std::pair{"previewStart", details.previewStartSeconds},
                                     std::pair{"previewLength", details.previewLengthSeconds}}) {
        writer.Key(key);
        if (value) writer.Double(*value);
        else writer.Null();
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

platform::render::DecodedImage CoverFromPicture(const platform::render::DecodedImage& picture) {
    const int w = picture.width, h = picture.height;
    if (w <= 0 || h <= 0) return {};
    const double scale = std::min(1.0, static_cast<double>(kCoverSizePx) / std::max(w, h));
    // A 1024x512 picture has scale 0.25 and becomes 256x128. The floor of 1 matters for thin
    // pictures: 4000x3 gives a height of 0.192, which would round to 0.
    const int outW = std::max(1, static_cast<int>(std::lround(w * scale)));
    const int outH = std::max(1, static_cast<int>(std::lround(h * scale)));
    platform::render::DecodedImage cover(outW, outH);
    // Each output pixel is the mean of the source pixels it covers (alpha-weighted colour).
    for (int y = 0; y < outH; ++y) {
        // Neighbouring bands share an edge, so no source row is skipped or counted twice: 640 rows
        // into 256 give rows 0 to 1, then 2 to 4. Columns are cut the same way.
        const int y0 = y * h / outH, y1 = std::max(y0 + 1, (y + 1) * h / outH);
        for (int x = 0; x < outW; ++x) {
            const int x0 = x * w / outW, x1 = std::max(x0 + 1, (x + 1) * w / outW);
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const platform::render::Rgba8 p = picture.At(sx, sy);
                    r += p.r * p.a;
                    g += p.g * p.a;
                    b += p.b * p.a;
                    a += p.a;
                }
            }
            const double count = static_cast<double>((y1 - y0) * (x1 - x0));
            // Dividing by the alpha sum keeps transparent pixels from darkening the colour: one
            // opaque red and one fully transparent pixel give red 255 with alpha 128. A block
            // without any alpha becomes 0 instead of dividing by zero.
            auto channel = [&](double sum) { return static_cast<std::uint8_t>(a > 0 ? std::lround(sum / a) : 0); };
            cover.Set(x, y, {channel(r), channel(g), channel(b), static_cast<std::uint8_t>(std::lround(a / count))});
        }
    }
    return cover;
}

}  // namespace content
