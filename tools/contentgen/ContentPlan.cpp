/*
 * Holds the demo game's content as hand-written tables: who sings, which songs exist and how they
 * are grouped into bundles and story weeks. Small builders turn each table row into a plan struct,
 * and the whole plan is assembled once, on first use, then shared read-only. The tables refer to
 * each other by id strings that are not checked here, so a renamed character or song has to be
 * changed everywhere it is mentioned. Lookups by id return pointers into the plan, or null when
 * nothing matches.
 */
#include "ContentPlan.h"

#include <utility>

namespace contentgen {

namespace {

// Splits a 0xRRGGBB number into channels from 0 to 1; bits above the lowest 24 are ignored. For
// 0x3D7BFF red is 0x3D = 61, and 61 / 255 is about 0.24.
Rgb Hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f};
}

// The first string of each row is the id that songs name as their opponent or boyfriend skin. Ids
// must stay unique, because a lookup stops at the first match.
std::vector<CharacterPlan> Characters() {
    using K = CharacterKind;
    // Rows without the closing -1 leave that field at its default.
    return {
        {"bf", "Boyfriend", K::Boyfriend, Hex(0x3D7BFF), Hex(0x2EE6E6)},
        {"bfneon", "Neon Boyfriend", K::Boyfriend, Hex(0x8A3DFF), Hex(0xB6FF3D)},
        {"gf", "Girlfriend", K::Girlfriend, Hex(0xE8364F), Hex(0x5A2B1F)},
        {"kaldor", "Kaldor", K::Opponent, Hex(0xB3262E), Hex(0xF2C14E), -1},
        {"vondra", "Vondra", K::Opponent, Hex(0x1F9E9A), Hex(0xFF6FB5)},
        {"brindle", "Brindle", K::Opponent, Hex(0xA0612B), Hex(0xFFD08A), -1},
        {"tavish", "Tavish", K::Opponent, Hex(0x3FA34D), Hex(0x2B3A67), -1},
        {"zorvik", "Zorvik", K::Opponent, Hex(0x4C6A92), Hex(0xD9E3F0), -1},
        {"quillon", "Quillon", K::Opponent, Hex(0xE4E4EE), Hex(0x7B4FD6)},
        {"ombrin", "Ombrin", K::Opponent, Hex(0x4B2A6B), Hex(0xFF4F79), -1},
        {"zanthor", "Zanthor", K::Opponent, Hex(0xF2C230), Hex(0x1E1E24), -1},
        {"lumara", "Lumara", K::Opponent, Hex(0x2FB8C9), Hex(0xF7F3E3)},
    };
}

// One song of the plan. The seed picks the key, the melody, the drum pattern and the chart.
SongPlan Song(std::string assetName, std::string songName, std::string opponentId, std::string backgroundId,
              int bpm, double seconds, int speed, std::uint32_t seed, unsigned healthRgb) {
    // Only the settings every song needs are parameters. Scene animations, the girlfriend switch
    // and the boyfriend skin keep their defaults, and Bundles() changes them afterwards on the few
    // songs that differ.
    SongPlan song;
    song.assetName = std::move(assetName);
    song.songName = std::move(songName);
    song.opponentId = std::move(opponentId);
    song.backgroundId = std::move(backgroundId);
    // Must divide 150000 evenly or Compose throws: 120 gives steps of 1250 tenths of a
    // millisecond, 200 gives 750, but 110 would be refused.
    song.bpm = bpm;
    // A target, not the exact length, since Compose works in whole sections and needs an even
    // number of sung ones. Sigma Road asks for 52 s at bpm 125: 27 sections of 1.92 s leave 25
    // sung, which becomes 26, so the song lasts 28 sections or 53.76 s.
    song.seconds = seconds;
    song.speed = speed;
    song.seed = seed;
    song.healthColor = Hex(healthRgb);
    return song;
}

std::string Label(const std::string& plainName, const char* colour) {
    return std::string("<color=") + colour + ">" + plainName + "</color>";
}

BundlePlan Bundle(std::string plainName, const char* colour, std::string description, std::string packName,
                  std::vector<SongPlan> songs) {
    BundlePlan bundle;
    // Has to come before plainName is moved from on the next line, or the label would be built
    // from a moved-out string.
    bundle.label = Label(plainName, colour);
    bundle.plainName = std::move(plainName);
    bundle.description = std::move(description);
    bundle.packName = std::move(packName);
    bundle.songs = std::move(songs);
    return bundle;
}

std::vector<BundlePlan> Bundles() {
    std::vector<BundlePlan> bundles;

    bundles.push_back(Bundle("Kaldor", "#FF6B6B", "Kaldor runs the street under the flyover. Beat him at his own game.", "",
        {Song("Kaldor_bramble", "Bramble", "kaldor", "street", 120, 48, 2, 101, 0xB3262E),
         Song("Kaldor_cinder", "Cinder", "kaldor", "street", 150, 48, 2, 102, 0xB3262E),
         Song("Kaldor_sigmaroad", "Sigma Road", "kaldor", "street", 125, 52, 3, 103, 0xB3262E)}));

    {
        // The songs sit in a named vector here so that single entries can be adjusted by index
        // before the list is moved into the bundle. The indices follow the order of the rows, so
        // inserting or reordering songs means updating them too.
        std::vector<SongPlan> songs = {
            Song("Vondra_lumen", "Lumen", "vondra", "club", 120, 45, 2, 201, 0x1F9E9A),
            Song("Vondra_quartz", "Quartz", "vondra", "club", 100, 48, 2, 202, 0x1F9E9A),
            Song("Vondra_solace", "Solace", "vondra", "club", 150, 50, 3, 203, 0x1F9E9A)};
        songs[0].sceneAnims = true;
        bundles.push_back(Bundle("Vondra", "#C792EA", "Lights down, bass up: Vondra owns the club floor.", "",
                                 std::move(songs)));
    }

    bundles.push_back(Bundle("Brindle", "#FFB347", "Deep in the forest, Brindle sings to the old trees.", "",
        {Song("Brindle_varrow", "Varrow", "brindle", "forest", 120, 45, 2, 301, 0xA0612B),
         Song("Brindle_tolvane", "Tolvane", "brindle", "forest", 125, 48, 2, 302, 0xA0612B),
         Song("Brindle_keshmir", "Keshmir", "brindle", "forest", 150, 50, 3, 303, 0xA0612B),
         Song("Brindle_orvelle", "Orvelle", "brindle", "forest", 100, 55, 3, 304, 0xA0612B)}));

    {
        std::vector<SongPlan> songs = {
            Song("Tavish_fernhollow", "Fernhollow", "tavish", "sunset", 120, 45, 2, 401, 0x3FA34D),
            Song("Tavish_mistral", "Mistral", "tavish", "sunset", 150, 45, 2, 402, 0x3FA34D),
            Song("Tavish_thornwick", "Thornwick", "tavish", "sunset", 125, 50, 3, 403, 0x3FA34D),
            Song("Tavish_emberfall", "Emberfall", "tavish", "sunset", 100, 55, 3, 404, 0x3FA34D)};
        songs[1].sceneAnims = true;
        bundles.push_back(Bundle("Tavish", "#5FD7AF", "A duel on the warm sand while the sun goes down.", "",
                                 std::move(songs)));
    }

    {
        std::vector<SongPlan> songs = {
            Song("Zorvik_ironveil", "Ironveil", "zorvik", "rooftop", 150, 50, 3, 501, 0x4C6A92),
            Song("Zorvik_static", "Static", "zorvik", "rooftop", 120, 50, 3, 502, 0x4C6A92)};
        songs[1].activeGF = false;
        bundles.push_back(Bundle("Zorvik", "#6EC1FF", "Up on the rooftop, Zorvik answers in static and steel.", "",
                                 std::move(songs)));
    }

    // The health colour is Quillon's second character colour; the other single-singer bundles use
    // their opponent's first.
    bundles.push_back(Bundle("Quillon", "#E6E6FA", "A long night in the snow. Something is out there.", "",
        {Song("Quillon_hush", "Hush", "quillon", "snowfield", 100, 210, 2, 601, 0x7B4FD6)}));

    {
        // At bpm 120 a section lasts 2 s, so 300 s gives 150 sections, 148 of them sung. That is
        // enough to reach Compose's upper limit of six motifs.
        std::vector<SongPlan> songs = {
            Song("Ombrin_umbra", "Umbra", "ombrin", "hall", 120, 300, 3, 701, 0x4B2A6B)};
        songs[0].activeGF = false;
        bundles.push_back(Bundle("Ombrin", "#9B6BFF", "Five minutes in an empty hall with a singer of many faces.", "",
                                 std::move(songs)));
    }

    {
        std::vector<SongPlan> songs = {
            Song("Zanthor_rushline", "Rushline", "zanthor", "stage", 150, 150, 3, 801, 0xF2C230)};
        // Must be the id of a row in Characters().
        songs[0].boyfriendSkinId = "bfneon";
        bundles.push_back(Bundle("Zanthor", "#FFE066", "Headliner night. Zanthor takes the stage at full speed.", "",
                                 std::move(songs)));
    }

    {
        // Many short songs, so the song list has to grow past its first twelve entries.
        struct Short {
            // Completes the asset name after the Tinroll_ prefix, so it has to be unique within
            // this table.
            const char* word;
            const char* name;
            const char* opponent;
            int bpm;
            double seconds;
        };
        // Rocket's bpm of 200 makes a section only 1.2 s long, so Compose gives it two intro
        // sections to keep the first note at 1.5 s or later; the slower tempos here need just one.
        const Short shorts[] = {
            {"popfizz", "Popfizz", "kaldor", 150, 24},     {"marble", "Marble", "vondra", 120, 26},
            {"gumdrop", "Gumdrop", "brindle", 125, 24},    {"ticktock", "Ticktock", "tavish", 120, 22},
            {"zigzag", "Zigzag", "zorvik", 150, 26},       {"pinwheel", "Pinwheel", "quillon", 100, 28},
            {"jellybean", "Jellybean", "ombrin", 125, 24}, {"sprocket", "Sprocket", "zanthor", 150, 22},
            {"bubbles", "Bubbles", "vondra", 100, 26},     {"comet", "Comet", "kaldor", 120, 24},
            {"yoyo", "Yoyo", "tavish", 150, 22},           {"kazoo", "Kazoo", "brindle", 120, 26},
            {"confetti", "Confetti", "zanthor", 125, 28},  {"rocket", "Rocket", "zorvik", 200, 24},
        };
        std::vector<SongPlan> songs;
        // Seeds are handed out by position, 901 for Popfizz up to 914 for Rocket. Add new rows at
        // the end: one inserted earlier shifts the seed of every later song and so changes its
        // melody and chart.
        std::uint32_t seed = 901;
        for (const Short& s : shorts) {
            // The speed also follows from the seed: multiples of three get 3, the others 2.
            // Gumdrop has seed 903 and runs at 3, while Marble with 902 runs at 2. The health
            // colour is the bundle's pink for all rows, whoever the opponent is.
            songs.push_back(Song(std::string("Tinroll_") + s.word, s.name, s.opponent, "disco", s.bpm, s.seconds,
                                 seed % 3 == 0 ? 3 : 2, seed, 0xFF7FD1));
            ++seed;
        }
        // These indices count rows of the table above from zero: 1 is Marble, 7 Sprocket, 4 Zigzag
        // and 9 Comet.
        songs[1].sceneAnims = true;
        songs[7].sceneAnims = true;
        songs[4].boyfriendSkinId = "bfneon";
        songs[9].activeGF = false;
        bundles.push_back(Bundle("Tinroll", "#FF7FD1", "Fourteen quick rounds at the arcade. Pick one, or all of them.", "",
                                 std::move(songs)));
    }

    // Ships as an asset pack: the songs' records, charts and music are downloaded on first play.
    bundles.push_back(Bundle("Lumara", "#7FFFD4", "A seaside bonus bundle, downloaded on first play.", "lumara",
        {Song("Lumara_tidewell", "Tidewell", "lumara", "seaside", 120, 40, 2, 1001, 0x2FB8C9),
         Song("Lumara_glasswing", "Glasswing", "lumara", "seaside", 150, 42, 3, 1002, 0x2FB8C9),
         Song("Lumara_saltmoon", "Saltmoon", "lumara", "seaside", 100, 45, 2, 1003, 0x2FB8C9)}));

    return bundles;
}

// Each week lists asset names and then display names in the same order, so the two lists must stay
// equally long. Both repeat strings from Bundles() by hand and have to be changed along with them.
std::vector<WeekPlan> Weeks() {
    // Story weeks play songs of the unpacked bundles only: the story flow never installs a pack.
    return {
        {"Kaldor", "weekKaldor", "kaldor", {"Kaldor_bramble", "Kaldor_cinder", "Kaldor_sigmaroad"},
         {"Bramble", "Cinder", "Sigma Road"}},
        {"Vondra", "weekVondra", "vondra", {"Vondra_lumen", "Vondra_quartz", "Vondra_solace"},
         {"Lumen", "Quartz", "Solace"}},
        {"Brindle", "weekBrindle", "brindle",
         {"Brindle_varrow", "Brindle_tolvane", "Brindle_keshmir", "Brindle_orvelle"},
         {"Varrow", "Tolvane", "Keshmir", "Orvelle"}},
        {"Tavish", "weekTavish", "tavish",
         {"Tavish_fernhollow", "Tavish_mistral", "Tavish_thornwick", "Tavish_emberfall"},
         {"Fernhollow", "Mistral", "Thornwick", "Emberfall"}},
        {"Zorvik", "weekZorvik", "zorvik", {"Zorvik_ironveil", "Zorvik_static"}, {"Ironveil", "Static"}},
        {"Quillon", "weekQuillon", "quillon", {"Quillon_hush"}, {"Hush"}},
        {"Ombrin", "weekOmbrin", "ombrin", {"Ombrin_umbra"}, {"Umbra"}},
        {"Zanthor", "weekZanthor", "zanthor", {"Zanthor_rushline"}, {"Rushline"}},
    };
}

}  // namespace

// Compares ids exactly, including case. The pointer refers to an element of this plan's own
// vector, so it is good only while the plan lives and that vector is not changed.
const CharacterPlan* ContentPlan::FindCharacter(const std::string& id) const {
    for (const CharacterPlan& character : characters)
        if (character.id == id) return &character;
    return nullptr;
}

// Searches the bundles in order, packed ones included, so a hit does not mean the song's files are
// already installed. Asset names must be unique across all bundles, or the later song can't be
// reached.
const SongPlan* ContentPlan::FindSong(const std::string& assetName) const {
    for (const BundlePlan& bundle : bundles)
        for (const SongPlan& song : bundle.songs)
            if (song.assetName == assetName) return &song;
    return nullptr;
}

const ContentPlan& DemoPlan() {
    // The static local is built on the first call, and the language guarantees this happens once
    // even if several threads arrive together. Being const and living until the program ends, it
    // keeps pointers from the lookups valid for callers that hold on to them.
    static const ContentPlan plan = [] {
        ContentPlan p;
        p.characters = Characters();
        p.bundles = Bundles();
        p.weeks = Weeks();
        return p;
    }();
    return plan;
}

}  // namespace contentgen
