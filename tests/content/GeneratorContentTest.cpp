// Checks the demo content that the build generated: the charts read through the chart library
// and hold what a player needs, the vocals sing the chart's notes, the records link up and the
// asset pack's manifest matches its files.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "chart/VyxSong.h"
#include "platform/audio/AudioDecode.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The build's demo content: BEATDUEL_DEMO_CONTENT when set, else content/ of the working folder
// (ctest runs the tests in the build folder); empty when neither is there.
fs::path DemoContentFolder() {
    // A variable that is set is taken as it stands, without a look at the disk. If it is empty the
    // path is empty too, and SetUp skips the test.
    if (const char* dir = std::getenv("BEATDUEL_DEMO_CONTENT")) return dir;
    const fs::path local = fs::current_path() / "content";
    return fs::exists(local / "content.json") ? local : fs::path();
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, which ReadJson then rejects.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The parser throws on malformed text, and GoogleTest turns the exception into a failure of the
// running test, so callers do not check for errors.
json ReadJson(const fs::path& file) { return json::parse(ReadText(file)); }

// One chart note with the side worked out: the boyfriend's or the opponent's lane.
struct PlacedNote {
    double timeMs;
    bool boyfriend;
    int lane;
    double holdMs;
    // Identifies a note by time, side and lane, and is also the sort order. The hold is left out,
    // so a note may be held for a different length in a harder chart and still count as the same
    // note.
    auto Key() const { return std::make_tuple(timeMs, boyfriend, lane); }
};

struct ChartFacts {
    std::int64_t bpm = 0;
    std::vector<PlacedNote> notes;
    std::vector<bool> sectionOwners;  // mustHitSection of the sections that hold notes
    // lowTypes counts the note types 0 to 3, highTypes those from 4 up; the higher ones belong to
    // the side opposite the section's owner.
    int lowTypes = 0, highTypes = 0, holds = 0;
};

// Reads the chart through the chart library and flattens its sections into one list sorted by
// time, with the side of each note worked out from its section and its type.
ChartFacts ReadChart(const fs::path& file) {
    Vyxora::VyxSong song(ReadText(file), Vyxora::DataReadType::AsRawJson);
    ChartFacts facts;
    facts.bpm = song.Bpm();
    for (const auto& section : song.Sections) {
        // Sections without notes are passed over, so a rest between two sung sections does not
        // count as a turn when the test checks that the sides alternate.
        if (!section->Notes.empty()) facts.sectionOwners.push_back(section->MustHitSection());
        for (const auto& note : section->Notes) {
            const int type = static_cast<int>(note->Type);
            (type > 3 ? facts.highTypes : facts.lowTypes)++;
            const double hold = note->Length.ToDouble();
            if (hold > 0) ++facts.holds;
            // A type above 3 flips the section's owner, and the remainder by 4 is the lane. In a
            // must-hit section type 1 is the boyfriend's lane 1 and type 6 the opponent's lane 2;
            // in the other sections the sides are swapped.
            facts.notes.push_back({note->Time.ToDouble(), section->MustHitSection() != (type > 3), type % 4, hold});
        }
    }
    // The tests rely on this order: they take front() as the earliest note and compare neighbours
    // to find the rests.
    std::sort(facts.notes.begin(), facts.notes.end(), [](const PlacedNote& a, const PlacedNote& b) { return a.Key() < b.Key(); });
    return facts;
}

struct SongEntry {
    std::string assetName;
    std::string pack;  // empty outside packs
};

class DemoContent : public testing::Test {
protected:
    // GoogleTest does not run the test body after a skip or a fatal failure here. With no folder
    // at all the tests are skipped; a folder that was named but holds no content.json is a
    // failure.
    void SetUp() override {
        root = DemoContentFolder();
        if (root.empty()) GTEST_SKIP() << "no demo content: set BEATDUEL_DEMO_CONTENT or run from the build folder";
        ASSERT_TRUE(fs::is_regular_file(root / "content.json")) << "no demo content at " << root << ": build demo_content";
        keys = ReadJson(root / "catalogue/keys.json").at("keys");
        for (const auto& [key, entry] : keys.items())
            if (entry.at("kind") == "song") songs.push_back({key, entry.value("pack", "")});
    }

    // A packed song has its record, charts and clips under packs/ and the pack's name, so the
    // paths in its catalogue entry and its record are relative to that folder.
    fs::path SongRoot(const SongEntry& song) const { return song.pack.empty() ? root : root / "packs" / song.pack; }
    json SongRecord(const SongEntry& song) const {
        return ReadJson(SongRoot(song) / keys.at(song.assetName).at("path").get<std::string>());
    }

    // A sprite reference names a picture that exists and, with "#name", a region of its sidecar.
    void ExpectSprite(const json& ref, const std::string& where) const {
        // The ASSERTs leave only this helper, so the caller goes on to its next sprite. `where` is
        // there to name the field in the failure.
        ASSERT_TRUE(ref.is_string()) << where << ": no sprite";
        const std::string text = ref.get<std::string>();
        const auto hash = text.find('#');
        // Pictures are looked up from the content root, for packed songs too. Without a '#',
        // `hash` is npos and substr returns the whole reference.
        const fs::path picture = root / text.substr(0, hash);
        ASSERT_TRUE(fs::is_regular_file(picture)) << where << ": " << text;
        if (hash == std::string::npos) return;
        // The extension is added to the full file name and does not replace the old one: k.png has
        // the sidecar k.png.json.
        const fs::path sidecar = picture.string() + ".json";
        ASSERT_TRUE(fs::is_regular_file(sidecar)) << where << ": " << text << " has no sidecar";
        EXPECT_TRUE(ReadJson(sidecar).at("sprites").contains(text.substr(hash + 1))) << where << ": " << text;
    }

    fs::path root;
    json keys;
    std::vector<SongEntry> songs;
};

TEST_F(DemoContent, ChartsReadAndGiveEveryDifficultyWhatItNeeds) {
    ASSERT_GE(songs.size(), 20u);
    for (const SongEntry& song : songs) {
        SCOPED_TRACE(song.assetName);
        const json record = SongRecord(song);
        // The three charts are easy, normal and hard in that order, and the comparisons further
        // down index them by position.
        ASSERT_EQ(record.at("Charts").size(), 3u);
        std::vector<ChartFacts> charts;
        for (const auto& path : record.at("Charts")) charts.push_back(ReadChart(SongRoot(song) / path.get<std::string>()));

        for (const ChartFacts& chart : charts) {
            ASSERT_FALSE(chart.notes.empty());
            EXPECT_GE(chart.notes.front().timeMs, 1500.0) << "the count-in needs room";
            // A beat lasts 60000 / bpm milliseconds and a step is a quarter of it. At 120 bpm a
            // step is 125 ms, so a note at 1500 ms falls on step 12.
            const double stepMs = 15000.0 / static_cast<double>(chart.bpm);
            for (const PlacedNote& note : chart.notes) {
                const double steps = note.timeMs / stepMs;
                // The allowance of 1e-9 step covers only floating-point rounding, so times rounded
                // to whole milliseconds would fail at tempos whose step is not a whole number.
                ASSERT_NEAR(steps, std::round(steps), 1e-9) << "off the step grid at " << note.timeMs;
                ASSERT_NEAR(note.holdMs / stepMs, std::round(note.holdMs / stepMs), 1e-9);
            }
            // Sung sections change hands: the opponent calls, the boyfriend answers.
            for (std::size_t i = 1; i < chart.sectionOwners.size(); ++i)
                ASSERT_NE(chart.sectionOwners[i], chart.sectionOwners[i - 1]) << "section " << i;
            EXPECT_GT(chart.lowTypes, 0);
            EXPECT_GT(chart.highTypes, 0) << "no note for the side opposite its section";
        }
        const ChartFacts& easy = charts[0];
        const ChartFacts& normal = charts[1];
        const ChartFacts& hard = charts[2];
        // Note counts have to rise strictly from one difficulty to the next, while the number of
        // holds may stay level.
        EXPECT_LT(easy.notes.size(), normal.notes.size());
        EXPECT_LT(normal.notes.size(), hard.notes.size());
        EXPECT_LE(easy.holds, normal.holds);
        EXPECT_LE(normal.holds, hard.holds);
        EXPECT_GT(hard.holds, 0);
        // Every note of an easier chart is a note of the harder ones, so the vocals fit all three.
        for (std::size_t d = 0; d + 1 < charts.size(); ++d) {
            // Times are matched exactly, without a tolerance, so a shared note must have the
            // identical time in both charts. Neighbouring charts are enough to compare: easy
            // within normal and normal within hard puts easy within hard.
            std::set<std::tuple<double, bool, int>> harder;
            for (const PlacedNote& note : charts[d + 1].notes) harder.insert(note.Key());
            for (const PlacedNote& note : charts[d].notes)
                ASSERT_TRUE(harder.count(note.Key())) << "chart " << d << " note at " << note.timeMs << " missing above";
        }
    }
}

// Mean square level of the left channel over [fromMs, toMs).
double Level(const platform::audio::AudioClip& clip, double fromMs, double toMs) {
    // Turns milliseconds into frames at 44100 per second, so 10 ms become frame 441. The clip's
    // own rate is not consulted.
    const auto from = static_cast<std::int64_t>(fromMs * 44.1);
    const auto to = std::min<std::int64_t>(static_cast<std::int64_t>(toMs * 44.1), clip.FrameCount());
    double sum = 0;
    for (std::int64_t i = std::max<std::int64_t>(0, from); i < to; ++i) {
        // Samples are interleaved, so channels * i is the left sample of frame i. Dividing by
        // 32768 brings 16-bit values into the range -1 to 1.
        const double s = clip.samples[static_cast<std::size_t>(clip.channels * i)] / 32768.0;
        sum += s * s;
    }
    // The root of the mean is taken, so the thresholds in the tests are amplitudes on a scale
    // where 1.0 is full. An empty window gives 0, which avoids a division by zero and reads as
    // silence.
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

TEST_F(DemoContent, VocalsSingEveryChartNoteAndHoldItsLength) {
    // Counts the rests that were really measured, so that the silence check cannot pass merely by
    // finding nothing to look at.
    int quietGaps = 0;
    // One song per tempo, one from the pack, one with a slow tempo and long holds.
    for (const std::string name : {"Kaldor_bramble", "Kaldor_cinder", "Kaldor_sigmaroad", "Vondra_quartz", "Lumara_saltmoon",
                                   "Tinroll_rocket"}) {
        SCOPED_TRACE(name);
        const auto found = std::find_if(songs.begin(), songs.end(), [&](const SongEntry& s) { return s.assetName == name; });
        ASSERT_NE(found, songs.end());
        const json record = SongRecord(*found);
        const auto inst = platform::audio::DecodeAudioFile(SongRoot(*found) / record.at("Inst").get<std::string>(),
                                                           platform::audio::ClipForm::Whole);
        const auto voices = platform::audio::DecodeAudioFile(SongRoot(*found) / record.at("Voices").get<std::string>(),
                                                             platform::audio::ClipForm::Whole);
        EXPECT_EQ(inst->FrameCount(), voices->FrameCount()) << "the two tracks must line up sample for sample";

        // Index 2 is the hard chart. It holds all the notes of the easier ones, as the test above
        // checks, so its notes are enough to measure the vocals.
        const ChartFacts hard = ReadChart(SongRoot(*found) / record.at("Charts").at(2).get<std::string>());
        // The window stops 20 ms short of the first note, so the beginning of that note's voice
        // does not count against the silence.
        EXPECT_LT(Level(*voices, 0, hard.notes.front().timeMs - 20), 0.002) << "singing before the first note";
        EXPECT_GT(Level(*inst, 0, hard.notes.front().timeMs - 20), 0.02) << "no music in the intro";
        for (const PlacedNote& note : hard.notes) {
            // Listens from 10 to 40 ms into the note, which leaves out its very first moment.
            ASSERT_GT(Level(*voices, note.timeMs + 10, note.timeMs + 40), 0.05) << "no voice at the note at " << note.timeMs;
            // Only longer holds are also measured near their end. A note at 2000 ms held for 500
            // is checked from 2440 to 2480 ms, so a voice that fades too early fails.
            if (note.holdMs >= 300) {
                ASSERT_GT(Level(*voices, note.timeMs + note.holdMs - 60, note.timeMs + note.holdMs - 20), 0.05)
                    << "the hold at " << note.timeMs << " is not sung to its end";
            }
        }
        // A silence of a beat or more in the chart is a silence in the vocals.
        const double beatMs = 60000.0 / static_cast<double>(hard.bpm);
        for (std::size_t i = 0; i + 1 < hard.notes.size(); ++i) {
            // A note is given at least one beat to ring. At 120 bpm a short note at 2000 ms ends
            // at 2500; if the next comes at 3000, the vocals must be silent from 2600 to 2980 ms.
            const double end = hard.notes[i].timeMs + std::max(hard.notes[i].holdMs, beatMs);
            const double next = hard.notes[i + 1].timeMs;
            // With at least 200 ms between the two points, the window below, cut by 100 ms in
            // front and 20 ms behind, still has 80 ms or more to measure.
            if (next - end < 200) continue;
            ++quietGaps;
            EXPECT_LT(Level(*voices, end + 100, next - 20), 0.01) << "voice in the gap before " << next;
        }
    }
    EXPECT_GT(quietGaps, 0) << "the songs should have rests to check";
}

TEST_F(DemoContent, RecordsLinkUpAndCoverWhatTheGameAsksOf) {
    const json menu = ReadJson(root / "catalogue/menu.json");
    const auto& bundles = menu.at("bundleAsyncDatas");
    ASSERT_GE(bundles.size(), 3u);
    bool bigBundle = false, packedBundle = false;
    std::map<std::string, std::string> packOf;
    for (const auto& bundle : bundles) {
        const std::string label = bundle.at("BundleName");
        // Takes the name between the first '>' and the last '<', the same rule as
        // BundlePictureName. In "<color=red>K</color>" they stand at 10 and 12, which leaves one
        // character.
        const auto open = label.find('>'), close = label.rfind('<');
        ASSERT_TRUE(open != std::string::npos && close != std::string::npos && close > open) << label;
        const std::string plain = label.substr(open + 1, close - open - 1);
        EXPECT_TRUE(fs::is_regular_file(root / "resources/WeekBG" / (plain + ".png"))) << label;
        bigBundle |= bundle.at("songs").size() > 12;
        for (const auto& song : bundle.at("songs")) {
            const std::string asset = song.at("assetName");
            SCOPED_TRACE(asset);
            ASSERT_NE(asset.find('_'), std::string::npos);
            // Has to stop the test when the key is absent: `keys` is not const, so the [] on the
            // next line would quietly add a null entry.
            ASSERT_TRUE(keys.contains(asset));
            EXPECT_EQ(keys[asset].value("pack", ""), song.at("packName").get<std::string>());
            packedBundle |= !song.at("packName").get<std::string>().empty();
            // Remembers each free-play song with its pack for the story checks below, where a song
            // that is not in this map counts as an error.
            packOf[asset] = song.at("packName");
            ExpectSprite(song.at("Cover"), asset + " Cover");
            EXPECT_FALSE(song.at("charName").get<std::string>().empty());
            EXPECT_EQ(song.at("Charts").size(), 3u);
        }
    }
    EXPECT_TRUE(bigBundle) << "one bundle should hold more than twelve songs";
    EXPECT_TRUE(packedBundle) << "one bundle should ship as an asset pack";

    const auto& weeks = menu.at("storyMenus");
    ASSERT_EQ(weeks.size(), 8u);
    std::string allNames;
    for (const auto& week : weeks) {
        const std::string name = week.at("BundleName");
        allNames += name + " ";
        // The key must exist before [] is used on it. A week's BundleName doubles as its catalogue
        // key, and the entry under it has to be of the kind "week".
        ASSERT_TRUE(keys.contains(name) && keys[name].at("kind") == "week") << name;
        EXPECT_TRUE(fs::is_regular_file(root / keys[name].at("path").get<std::string>()));
        ExpectSprite(week.at("ButtonStory"), name + " ButtonStory");
        ExpectSprite(week.at("CharacterStory"), name + " CharacterStory");
        EXPECT_EQ(week.at("AssetNames").size(), week.at("SongNames").size());
        for (const auto& asset : week.at("AssetNames")) {
            // Every story song must also be offered by a free-play bundle, since the map was
            // filled from those.
            ASSERT_TRUE(packOf.count(asset)) << name << " plays " << asset;
            EXPECT_EQ(packOf[asset], "") << name << " plays a packed song, which the story never installs";
        }
    }
    for (const char* word : {"Ombrin", "Zanthor"}) EXPECT_NE(allNames.find(word), std::string::npos) << word;
    // Finds a week by the prefix of its first song; rfind at position 0 is a starts-with test. If
    // there is none the result is an empty array, so the checks below fail with a message instead
    // of throwing.
    auto weekOf = [&](const std::string& prefix) {
        for (const auto& week : weeks)
            if (week.at("AssetNames").at(0).get<std::string>().rfind(prefix, 0) == 0) return week.at("AssetNames");
        return json::array();
    };
    const json kaldor = weekOf("Kaldor_"), brindle = weekOf("Brindle_"), tavish = weekOf("Tavish_");
    EXPECT_TRUE(std::any_of(kaldor.begin(), kaldor.end(), [](const json& a) { return a.get<std::string>().find("sigma") != std::string::npos; }));
    ASSERT_EQ(brindle.size(), 4u);
    for (const char* song : {"Brindle_tolvane", "Brindle_keshmir", "Brindle_orvelle"})
        EXPECT_NE(std::find(brindle.begin(), brindle.end(), song), brindle.end()) << song;
    EXPECT_EQ(tavish.size(), 4u);

    int ownBoyfriend = 0, withoutGirlfriend = 0, withSceneAnims = 0;
    for (const SongEntry& song : songs) {
        SCOPED_TRACE(song.assetName);
        const json record = SongRecord(song);
        for (const char* clip : {"Inst", "Voices"}) EXPECT_TRUE(fs::is_regular_file(SongRoot(song) / record.at(clip).get<std::string>()));
        for (const char* sprite : {"Potrait", "DeadPotrait", "Background"}) ExpectSprite(record.at(sprite), sprite);
        // Five is also the least that the content check accepts for an opponent.
        ASSERT_EQ(record.at("Animations").size(), 5u);
        for (const auto& anim : record.at("Animations")) {
            ASSERT_FALSE(anim.at("anims").empty());
            for (const auto& frame : anim.at("anims")) ExpectSprite(frame, "Animations");
        }
        // The boyfriend's own animations and portraits are required only where the record switches
        // them on; elsewhere they are not looked at.
        if (record.at("bfAnim")) {
            ++ownBoyfriend;
            ASSERT_EQ(record.at("BFAnimations").size(), 9u);
            for (const auto& anim : record.at("BFAnimations"))
                for (const auto& frame : anim.at("anims")) ExpectSprite(frame, "BFAnimations");
            ExpectSprite(record.at("BF_Portrait"), "BF_Portrait");
            ExpectSprite(record.at("BF_DeadPortrait"), "BF_DeadPortrait");
        }
        if (!record.at("activeGF")) ++withoutGirlfriend;
        if (record.at("haveSceneAnim")) {
            ++withSceneAnims;
            ASSERT_FALSE(record.at("SceneAnims").empty());
            for (const auto& anim : record.at("SceneAnims"))
                for (const auto& frame : anim.at("anims")) ExpectSprite(frame, "SceneAnims");
        }
        EXPECT_EQ(record.at("healthColor").size(), 4u);
    }
    // These totals make sure that the optional features each occur in some song. Without them the
    // conditional checks in the loop could pass without having run.
    EXPECT_GT(ownBoyfriend, 0);
    EXPECT_GT(withoutGirlfriend, 0);
    EXPECT_GT(withSceneAnims, 0);

    const json labels = ReadJson(root / "catalogue/labels.json").at("labels");
    for (const auto& [label, list] : labels.items())
        for (const auto& key : list) EXPECT_TRUE(keys.contains(key)) << label << " lists " << key;
    const json sounds = ReadJson(root / "authored/sounds.json").at("clips");
    for (const char* key : {"sfx/countIn", "sfx/miss1", "sfx/miss2", "sfx/miss3", "sfx/death", "sfx/deathLoop", "sfx/deathConfirm",
                            "sfx/click", "sfx/cancelMenu", "sfx/confirmMenu", "sfx/textClick", "music/menu"}) {
        // `sounds` is const, and [] on a const json object is undefined for a missing key, so this
        // has to be an ASSERT.
        ASSERT_TRUE(sounds.contains(key)) << key;
        EXPECT_TRUE(fs::is_regular_file(root / sounds[key].get<std::string>())) << key;
    }
}

// Uses the system's sha256sum instead of code from the program, so the manifest is compared with
// an independent result. The tool prints the digest first and the file name after it.
std::string Sha256Of(const fs::path& file) {
    const std::string command = "sha256sum '" + file.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    char digest[65] = {};
    // Reads only the 64 hexadecimal characters of the digest. If the tool gives less, the string
    // is shorter and the comparison with the manifest fails.
    const std::size_t got = std::fread(digest, 1, 64, pipe);
    pclose(pipe);
    return std::string(digest, got);
}

TEST_F(DemoContent, PackManifestListsEveryFileWithItsSizeAndHash) {
    std::set<std::string> packs;
    for (const SongEntry& song : songs)
        if (!song.pack.empty()) packs.insert(song.pack);
    // At least one song must come from a pack, otherwise the loop below would have nothing to
    // check.
    ASSERT_FALSE(packs.empty());
    for (const std::string& pack : packs) {
        SCOPED_TRACE(pack);
        const fs::path packRoot = root / "packs" / pack;
        const json manifest = ReadJson(packRoot / "manifest.json");
        EXPECT_EQ(manifest.at("pack"), pack);
        std::set<std::string> listed;
        std::uintmax_t total = 0;
        std::string previous;
        for (const auto& file : manifest.at("files")) {
            const std::string path = file.at("path");
            // The strict comparison rules out duplicates as well as disorder. The first path
            // passes because `previous` starts empty.
            EXPECT_LT(previous, path) << "files are sorted by path";
            previous = path;
            listed.insert(path);
            // Stops before file_size, which throws for a file that is not there.
            ASSERT_TRUE(fs::is_regular_file(packRoot / path)) << path;
            EXPECT_EQ(fs::file_size(packRoot / path), file.at("size").get<std::uintmax_t>()) << path;
            EXPECT_EQ(Sha256Of(packRoot / path), file.at("sha256").get<std::string>()) << path;
            total += file.at("size").get<std::uintmax_t>();
        }
        // The sum is built from the listed sizes, each of which has just been compared with the
        // file on disk.
        EXPECT_EQ(manifest.at("totalSize").get<std::uintmax_t>(), total);
        EXPECT_EQ(manifest.at("fileCount").get<std::size_t>(), listed.size());
        // Looks the other way round: the loop above finds listed files that are missing, this one
        // finds files on disk that the manifest leaves out. The manifest does not list itself.
        for (const auto& entry : fs::recursive_directory_iterator(packRoot)) {
            // generic_string writes forward slashes on every platform, the form that the
            // manifest's paths have.
            const std::string path = fs::relative(entry.path(), packRoot).generic_string();
            if (entry.is_regular_file() && path != "manifest.json") {
                EXPECT_TRUE(listed.count(path)) << path << " is not listed";
            }
        }
        for (const SongEntry& song : songs) {
            if (song.pack != pack) continue;
            // The catalogue's path for a packed song is relative to the pack, so it can be
            // compared with the manifest directly. The same path under the content root must not
            // exist, or the song could be read without its pack.
            EXPECT_TRUE(listed.count(keys.at(song.assetName).at("path").get<std::string>())) << song.assetName;
            EXPECT_FALSE(fs::exists(root / keys.at(song.assetName).at("path").get<std::string>()))
                << song.assetName << " must load only from its installed pack";
        }
    }
}

}  // namespace
