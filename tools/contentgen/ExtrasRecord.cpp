/*
 * Builds the credits as one JSON object in a single pass: the plan's characters become a flat cast
 * list, the list is cut into pages, and a bundles page and a fixed closing page follow. It touches
 * no disk; WriteRecords stores the result in the extras pack. Json here is the sorting kind, so
 * object keys come out alphabetically, not in the order written below.
 */
#include "ExtrasRecord.h"

#include <string>

namespace contentgen {

nlohmann::json ExtrasRecord(const ContentPlan& plan) {
    using Json = nlohmann::json;
    Json cast = Json::array();
    for (const CharacterPlan& character : plan.characters) {
        cast.push_back({{"name", character.displayName},
                        {"role", character.kind == CharacterKind::Opponent ? "Opponent" : "Singer"},
                        {"picture", std::string(kCreditsPictureBase) + character.id + ".png"}});
    }
    Json pages = Json::array();
    // Six entries fit on a page.
    for (std::size_t first = 0; first < cast.size(); first += 6) {
        // Eight characters give first = 0 and 6, so pages of six and two; an empty cast gives no
        // cast page.
        Json entries = Json::array();
        for (std::size_t i = first; i < cast.size() && i < first + 6; ++i) entries.push_back(cast[i]);
        pages.push_back({{"heading", first == 0 ? "The cast" : "The cast, continued"}, {"entries", entries}});
    }
    Json bundles = Json::array();
    // The bundles keep to a single page, so a seventh bundle is not listed.
    for (std::size_t i = 0; i < plan.bundles.size() && i < 6; ++i) {
        bundles.push_back({{"name", plan.bundles[i].plainName},
                           {"role", std::to_string(plan.bundles[i].songs.size()) + " songs"},
                           {"picture", ""}});
    }
    pages.push_back({{"heading", "The bundles"}, {"entries", bundles}});
    pages.push_back({{"heading", "Made with"},
                     {"entries", Json::array({{{"name", "contentgen"}, {"role", "every picture, song and chart"}, {"picture", ""}},
                                              {{"name", "SDL2, FFmpeg, SQLite"}, {"role", "window, media, storage"}, {"picture", ""}},
                                              {{"name", "cairo, Vorbis"}, {"role", "drawing and music"}, {"picture", ""}}})}});
    return {{"name", "Extras"}, {"title", "Credits"}, {"pages", pages}};
}

}  // namespace contentgen
