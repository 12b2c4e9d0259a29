/*
 * Turns the content plan, and what the art and songs steps left in the folder, into the JSON
 * records, key and label indexes and pack manifests. WriteRecords drives it: the plan is checked
 * before anything is written, then song, week, scene and menu records are built, and the manifests
 * come last because they hash finished files. One ArtRefs is shared by the builders; it collects
 * failed lookups instead of throwing, so a run can report them together. The JSON type keeps
 * insertion order, so the order of assignments here is the order of fields in the files.
 */
#include "Records.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ExtrasRecord.h"
#include "Layout.h"
#include "WeekRecords.h"
#include "art/AdArt.h"
#include "platform/Sha256.h"
#include "music/Effects.h"

namespace contentgen {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Replaces the whole file. Binary mode keeps "\n" as one byte on every platform, so the same value
// gives the same bytes and the same manifest hash.
void WriteJson(const fs::path& file, const Json& value) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << value.dump(2) << "\n";
    // Closing flushes the buffer, so the check below catches a failed open, a failed write and an
    // error that appears only at the flush.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// Whole numbers as integers, so records read [0, 0, -10] rather than [0.0, 0.0, -10.0].
Json Number(double value) {
    // The size bound keeps the cast in range. 2.0 becomes 2 and -10.0 becomes -10, while 0.9
    // differs from its floor and stays a decimal. NaN fails the comparison and also falls through.
    if (value == std::floor(value) && std::abs(value) < 1e9) return static_cast<long long>(value);
    return value;
}

Json Vector(std::initializer_list<double> values) {
    Json array = Json::array();
    for (double v : values) array.push_back(Number(v));
    return array;
}

Json Colour(const Rgb& rgb) {
    // Clamping comes before scaling, so a channel outside 0 to 1 still lands in 0 to 255. Halves
    // round up: 0.5 gives 127.5, then 128. Alpha is fixed at 255.
    auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return Json::array({channel(rgb.r), channel(rgb.g), channel(rgb.b), 255});
}

// The sprite and frame keys of authored/art.json.
class ArtRefs {
public:
    // Reads both maps into memory once. A missing file, malformed JSON or an absent "sprites" or
    // "frames" object throws here, before any record is written.
    explicit ArtRefs(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + file.string() + " (the art step writes it)");
        const nlohmann::json art = nlohmann::json::parse(in);
        for (const auto& [key, ref] : art.at("sprites").items()) sprites_[key] = ref.get<std::string>();
        for (const auto& [key, refs] : art.at("frames").items()) frames_[key] = refs.get<std::vector<std::string>>();
    }

    Json Sprite(const std::string& key) {
        auto found = sprites_.find(key);
        if (found == sprites_.end()) {
            // The null is a placeholder that lets the caller go on building, so one run gathers
            // many missing keys. It relies on ThrowIfMissing being called afterwards.
            missing_.insert("sprite " + key);
            return nullptr;
        }
        return found->second;
    }

    Json Frames(const std::string& key) {
        auto found = frames_.find(key);
        // A key with an empty frame list counts as missing too, since an animation needs at least
        // one picture.
        if (found == frames_.end() || found->second.empty()) {
            missing_.insert("frames " + key);
            return Json::array();
        }
        return found->second;
    }

    // Every art key the records asked for must exist: a record naming a missing picture is
    // broken content, so the run fails rather than write it.
    void ThrowIfMissing() const {
        if (missing_.empty()) return;
        std::string list;
        for (const std::string& m : missing_) list += "\n  " + m;
        throw std::runtime_error("authored/art.json lacks keys the records need:" + list);
    }

private:
    std::map<std::string, std::string> sprites_;
    std::map<std::string, std::vector<std::string>> frames_;
    // A set, so a key asked for by several records is reported once and the list comes out sorted.
    std::set<std::string> missing_;
};

// The order matters twice: each word is the last part of an art key, and its position is all that
// identifies the animation in the record, because Skin writes no names.
const char* const kOpponentPlaces[5] = {"idle", "left", "down", "up", "right"};
const char* const kBoyfriendPlaces[9] = {"idle", "left", "down", "up", "right", "leftMiss", "downMiss", "upMiss", "rightMiss"};

// The array arrives as a bare pointer, so count must match its length: 5 for the opponent places,
// 9 for the boyfriend places.
Json Skin(ArtRefs& art, const std::string& characterId, const char* const* places, int count) {
    Json skin = Json::array();
    for (int i = 0; i < count; ++i)
        skin.push_back({{"Offset", Vector({0, 0, 0})}, {"anims", art.Frames("char/" + characterId + "/" + places[i])}});
    return skin;
}

// Stage props of the scene-animation frames, in the order the art step draws them: a light
// hanging from the top of the view and a flier in the sky behind the singers, and a crowd of
// silhouettes along the bottom edge in front of them.
Json SceneAnims(ArtRefs& art, const std::string& backgroundId) {
    struct Placement {
        double x, y, scale;
        int layer;
    };
    // Row n belongs to art key "sceneAnim/<background>/n", so rows can't be reordered without
    // reordering the drawn frames. The middle row is the low one, at y -4.55, and has the only
    // positive layer.
    const Placement placements[3] = {{0.6, 3.0, 1.0, -3}, {-1.0, -4.55, 1.2, 5}, {3.8, 3.0, 1.0, -2}};
    Json list = Json::array();
    for (int n = 0; n < 3; ++n) {
        const Placement& p = placements[n];
        list.push_back({{"anims", art.Frames("sceneAnim/" + backgroundId + "/" + std::to_string(n))},
                        {"pos", Vector({p.x, p.y, 0})},
                        {"scale", Vector({p.scale, p.scale, 1})},
                        {"layer", p.layer}});
    }
    return list;
}

void RequireFile(const fs::path& file) {
    if (!fs::is_regular_file(file)) throw std::runtime_error("missing " + file.string() + " (the songs step writes it)");
}

// songRoot is used only to check that the files exist. The paths stored in the record are relative
// to it, so a packed song and an unpacked one get records of the same form.
Json SongRecord(const ContentPlan& plan, const SongPlan& song, ArtRefs& art, const fs::path& songRoot) {
    Json charts = Json::array();
    // Same order as kDefaultChartLabels, so the chart at an index goes with the label at that
    // index.
    for (Difficulty d : {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard}) {
        const std::string path = layout::Chart(song.assetName, d);
        RequireFile(songRoot / path);
        charts.push_back(path);
    }
    RequireFile(songRoot / layout::Inst(song.assetName));
    RequireFile(songRoot / layout::Voices(song.assetName));
    // An empty skin id is valid and means the default boyfriend; a non-empty one must name a
    // character in the plan.
    const bool ownBoyfriend = !song.boyfriendSkinId.empty();
    if (ownBoyfriend && !plan.FindCharacter(song.boyfriendSkinId))
        throw std::runtime_error(song.assetName + ": no character " + song.boyfriendSkinId);

    Json record;
    record["Charts"] = charts;
    record["Inst"] = layout::Inst(song.assetName);
    record["Voices"] = layout::Voices(song.assetName);
    // Free play's preview: from the first section a third of the way in, for twelve seconds
    // (less when the song ends sooner).
    const double sectionSeconds = 4 * 60.0 / song.bpm;
    // Rounds down to a section start, so the preview begins on a bar. At 120 bpm a section lasts 2
    // s; for a 40 s song a third is 13.33 s, or 6.67 sections, so it starts at section 6, 12 s in.
    // A 15 s song starts at 4 s and has 11 s left, which becomes the length.
    const double previewStart = std::floor(song.seconds / 3 / sectionSeconds) * sectionSeconds;
    record["previewStart"] = Number(previewStart);
    record["previewLength"] = Number(std::min(12.0, song.seconds - previewStart));
    record["Potrait"] = art.Sprite("icon/" + song.opponentId);
    record["DeadPotrait"] = art.Sprite("iconDead/" + song.opponentId);
    record["Background"] = art.Sprite("background/" + song.backgroundId);
    record["BGPos"] = Vector({-1, 0});
    record["BGScale"] = Vector({2.2, 2.2});
    record["activeGF"] = song.activeGF;
    record["haveSceneAnim"] = song.sceneAnims;
    record["bfAnim"] = ownBoyfriend;
    record["scale1"] = Number(0.9);
    record["scale2"] = Number(1);
    record["pos1Offset"] = Vector({0, 0, 0});
    record["pos2Offset"] = Vector({0, 0, 0});
    record["camera1Offset"] = Vector({-0.07, -0.15, -10});
    record["camera2Offset"] = Vector({-1.8, -0.28, -10});
    record["healthColor"] = Colour(song.healthColor);
    record["Animations"] = Skin(art, song.opponentId, kOpponentPlaces, 5);
    // This and the boyfriend fields below look up art only when the song uses it. An unconditional
    // lookup could record a key such as "char//idle" as missing and fail the run. The fields are
    // still written, as an empty list or null.
    record["SceneAnims"] = song.sceneAnims ? SceneAnims(art, song.backgroundId) : Json::array();
    record["BFAnimations"] = ownBoyfriend ? Skin(art, song.boyfriendSkinId, kBoyfriendPlaces, 9) : Json::array();
    record["BF_Portrait"] = ownBoyfriend ? art.Sprite("icon/" + song.boyfriendSkinId) : Json(nullptr);
    record["BF_DeadPortrait"] = ownBoyfriend ? art.Sprite("iconDead/" + song.boyfriendSkinId) : Json(nullptr);
    return record;
}

const char* const kDefaultChartLabels[3] = {"<color=#6BFF6B>Easy</color>", "<color=yellow>Normal</color>",
                                            "<color=#FF6B6B>Hard</color>"};

// The text between the label's first ">" and its last "<": the bundle's picture name.
std::string PlainName(const std::string& label) {
    const auto open = label.find('>');
    const auto close = label.rfind('<');
    // A label with no tag gives an empty string, as does "a<b>", whose last "<" comes before its
    // first ">". With nested tags the inner ones stay in the result, so a label should have a
    // single tag around the name.
    if (open == std::string::npos || close == std::string::npos || close <= open) return {};
    return label.substr(open + 1, close - open - 1);
}

Json MenuCatalogue(const ContentPlan& plan, ArtRefs& art, const fs::path& contentRoot) {
    Json bundles = Json::array();
    for (const BundlePlan& bundle : plan.bundles) {
        const std::string picture = PlainName(bundle.label);
        // Label and plain name are separate plan fields, and the picture file is found through the
        // label's text, so the two must agree exactly.
        if (picture != bundle.plainName) throw std::runtime_error("bundle label " + bundle.label + " does not wrap " + bundle.plainName);
        RequireFile(contentRoot / ("resources/WeekBG/" + picture + ".png"));
        Json songs = Json::array();
        for (const SongPlan& song : bundle.songs) {
            // SongRecord doesn't check the opponent id itself. The pointer is needed here for the
            // display name, so an unknown id stops the run at this point.
            const CharacterPlan* opponent = plan.FindCharacter(song.opponentId);
            if (!opponent) throw std::runtime_error(song.assetName + ": no character " + song.opponentId);
            songs.push_back({{"packName", bundle.packName},
                             {"assetName", song.assetName},
                             {"Cover", art.Sprite("cover/" + song.assetName)},
                             {"songName", song.songName},
                             {"charName", opponent->displayName},
                             {"Charts", Json::array({kDefaultChartLabels[0], kDefaultChartLabels[1], kDefaultChartLabels[2]})}});
        }
        bundles.push_back({{"BundleName", bundle.label}, {"description", bundle.description}, {"songs", songs}});
    }
    Json weeks = Json::array();
    for (std::size_t i = 0; i < plan.weeks.size(); ++i) {
        const WeekPlan& week = plan.weeks[i];
        // Week pictures are keyed by position in the plan, not by name, so reordering the weeks
        // changes which art each one gets.
        const std::string index = std::to_string(i);
        weeks.push_back({{"ButtonStory", art.Sprite("week/" + index + "/button")},
                         {"CharacterStory", art.Sprite("week/" + index + "/character")},
                         {"BundleName", week.bundleName},
                         {"SaveName", week.saveName},
                         {"AssetNames", week.assetNames},
                         {"SongNames", week.songNames}});
    }
    return {{"bundleAsyncDatas", bundles}, {"storyMenus", weeks}};
}

// The pack's files, sorted by relative path, each with its size and SHA-256.
Json PackManifest(const std::string& packName, const fs::path& packRoot) {
    // The list comes from what is on disk, not from the plan, so everything meant for the pack
    // must be written before this runs.
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(packRoot)) {
        if (!entry.is_regular_file()) continue;
        // Generic form uses forward slashes on every platform, which keeps both the stored paths
        // and their sort order the same.
        const std::string relative = fs::relative(entry.path(), packRoot).generic_string();
        // Leaves out the pack's own manifest, which may remain from an earlier run and is about to
        // be replaced. Only the one at the pack's root is skipped.
        if (relative != "manifest.json") files.push_back(relative);
    }
    std::sort(files.begin(), files.end());
    Json list = Json::array();
    std::uintmax_t total = 0;
    for (const std::string& relative : files) {
        const std::uintmax_t size = fs::file_size(packRoot / relative);
        total += size;
        list.push_back({{"path", relative}, {"size", size}, {"sha256", platform::Sha256FileHex(packRoot / relative)}});
    }
    return {{"pack", packName}, {"fileCount", files.size()}, {"totalSize", total}, {"files", list}};
}

void CheckPlan(const ContentPlan& plan) {
    // Songs, weeks and the menu scene end up in one key index, so their names must differ from
    // each other. "Menu" is reserved from the start.
    std::set<std::string> keys = {"Menu"};
    std::map<std::string, std::string> packOf;
    for (const BundlePlan& bundle : plan.bundles) {
        for (const SongPlan& song : bundle.songs) {
            if (song.assetName.find('_') == std::string::npos)
                throw std::runtime_error("asset name without an underscore: " + song.assetName);
            if (!keys.insert(song.assetName).second) throw std::runtime_error("key used twice: " + song.assetName);
            packOf[song.assetName] = bundle.packName;
        }
    }
    for (const WeekPlan& week : plan.weeks) {
        if (!keys.insert(week.bundleName).second) throw std::runtime_error("key used twice: " + week.bundleName);
        if (week.assetNames.empty() || week.assetNames.size() != week.songNames.size())
            throw std::runtime_error("week " + week.bundleName + " needs one song name per asset name");
        for (const std::string& asset : week.assetNames) {
            auto found = packOf.find(asset);
            if (found == packOf.end()) throw std::runtime_error("week " + week.bundleName + " plays unknown song " + asset);
            // Story weeks may play only songs from bundles with an empty pack name, the ones that
            // ship with the game.
            if (!found->second.empty())
                throw std::runtime_error("week " + week.bundleName + " plays " + asset + ", which is in a pack");
        }
    }
}

}  // namespace

void WriteRecords(const ContentPlan& plan, const fs::path& root) {
    CheckPlan(plan);
    ArtRefs art(root / layout::kArt);

    WriteJson(root / layout::kMarker, {{"format", "beatduel-content"}, {"version", 1}});

    // Sorted by key, so the sound index does not depend on the order of the effect table. If a key
    // repeats, the later path wins.
    std::map<std::string, std::string> clips;
    for (const music::SoundEffect& effect : music::SoundEffects()) {
        RequireFile(root / effect.relativePath);
        clips[effect.key] = effect.relativePath;
    }
    Json sounds = Json::object();
    for (const auto& [key, path] : clips) sounds[key] = path;
    WriteJson(root / layout::kSounds, {{"clips", sounds}});

    std::map<std::string, Json> keys;
    std::map<std::string, std::vector<std::string>> labels;
    std::vector<std::string> packs;
    for (const BundlePlan& bundle : plan.bundles) {
        const bool packed = !bundle.packName.empty();
        const fs::path songRoot = packed ? root / layout::PackRoot(bundle.packName) : root;
        // Several bundles may share a pack, so its name is added once and its manifest is written
        // once.
        if (packed && std::find(packs.begin(), packs.end(), bundle.packName) == packs.end()) packs.push_back(bundle.packName);
        for (const SongPlan& song : bundle.songs) {
            WriteJson(songRoot / layout::SongRecord(song.assetName), SongRecord(plan, song, art, songRoot));
            Json key = {{"kind", "song"}};
            // Only packed songs have a "pack" field, and their path is then relative to the pack's
            // folder. An unpacked song such as "Brindle_tolvane" gets just its kind and
            // "catalogue/songs/Brindle_tolvane.json", and is listed under "default".
            if (packed) key["pack"] = bundle.packName;
            key["path"] = layout::SongRecord(song.assetName);
            keys[song.assetName] = key;
            labels[packed ? bundle.packName : "default"].push_back(song.assetName);
        }
    }
    for (const WeekPlan& week : plan.weeks) {
        // Both callbacks go through the same ArtRefs, so a key missing from a week record is
        // reported along with the others. They hold a reference to it and must not outlive this
        // function.
        const WeekArt weekArt{[&art](const std::string& key) { return art.Sprite(key); },
                              [&art](const std::string& key) { return art.Frames(key); }};
        WriteJson(root / layout::WeekRecord(week.bundleName), WeekRecordJson(plan, week, weekArt));
        keys[week.bundleName] = {{"kind", "week"}, {"path", layout::WeekRecord(week.bundleName)}};
        labels["default"].push_back(week.bundleName);
    }
    WriteJson(root / layout::SceneRecord("Menu"), {{"name", "Menu"}, {"buildIndex", 0}, {"catalogue", layout::kMenuCatalogue}});
    keys["Menu"] = {{"kind", "scene"}, {"path", layout::SceneRecord("Menu")}};
    labels["default"].push_back("Menu");
    // The menu is listed under two labels, the shared "default" and one of its own.
    labels["Menu"].push_back("Menu");
    // The credits scene ships in an asset pack of its own, downloaded when first opened.
    WriteJson(root / layout::PackRoot(kExtrasPack) / layout::SceneRecord("Extras"), ExtrasRecord(plan));
    keys["Extras"] = {{"kind", "scene"}, {"pack", kExtrasPack}, {"path", layout::SceneRecord("Extras")}};
    labels["Extras"].push_back("Extras");
    packs.push_back(kExtrasPack);

    WriteJson(root / layout::kMenuCatalogue, MenuCatalogue(plan, art, root));
    art::WriteAdSetup(root);
    // Must follow the last art lookup, which is in the menu catalogue. Throwing here also stops
    // the run before the key index, labels and manifests are written.
    art.ThrowIfMissing();

    Json keyList = Json::object();
    for (const auto& [key, entry] : keys) keyList[key] = entry;
    WriteJson(root / layout::kKeys, {{"keys", keyList}});
    Json labelList = Json::object();
    for (auto& [label, list] : labels) {
        std::sort(list.begin(), list.end());
        labelList[label] = list;
    }
    WriteJson(root / layout::kLabels, {{"labels", labelList}});

    // Nothing may write into a pack after this loop, or the sizes and hashes would no longer match
    // its files.
    for (const std::string& pack : packs)
        WriteJson(root / layout::PackRoot(pack) / "manifest.json", PackManifest(pack, root / layout::PackRoot(pack)));
}

}  // namespace contentgen
