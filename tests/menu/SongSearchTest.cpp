// Free play's search over a generated library of 5,000 of the player's own songs, scanned from
// their folders as the game scans them: which songs each query finds, in each sort's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "content/ScoreHistory.h"
#include "content/UserSongFolder.h"
#include "content/UserSongs.h"
#include "menu/SongSearch.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using menu::PlayedFilter;
using menu::SongListing;
using menu::SongQuery;
using menu::SongSort;

constexpr int kBundles = 50;
constexpr int kSongsPerBundle = 100;
constexpr int kSongs = kBundles * kSongsPerBundle;

// Seven titles and thirteen artists share no factor, so stepping through both by song number
// reaches all 91 pairings. The third title starts with an accented capital in UTF-8, which the
// search and the title sort must both handle.
const std::array<const char*, 7> kTitles = {"Glass River", "Moss Lantern", "\xC3\x89toile Run", "amber gate",
                                            "Copper Sky", "Drift", "Zephyr Line"};
const std::array<const char*, 13> kArtists = {"Nova", "Ikaru", "Marlo", "The Velvet Hours", "Oswin", "Pell",
                                              "Quade", "Rune", "Sable", "Tarn", "Ulla", "Vesk", "Wren"};

// Song i: its title, artist, charter (every fifth), tempo, notes and played runs (every tenth).
struct Plan {
    std::string title;
    std::string artist;
    std::string charter;
    int bpm = 0;
    int notes = 0;
    bool played = false;
    std::int64_t score = 0;
    std::string playedAt;
};

// Everything follows from the number alone, so tests work out what to expect by calling this
// again. Song 1233 is "Moss Lantern 1233" by Vesk, with no charter, at 90 + 8631 % 120 = 201 bpm,
// with 1 + 16029 % 50 = 30 notes, played with a score of 64127.
Plan PlanOf(int i) {
    Plan plan;
    plan.title = std::string(kTitles[static_cast<std::size_t>(i % 7)]) + " " + std::to_string(i);
    plan.artist = kArtists[static_cast<std::size_t>(i % 13)];
    static const std::array<const char*, 7> charters = {"Kestrel", "Lumen", "Mirth", "Nadir", "Orrin", "Pyre", "Quill"};
    if (i % 5 == 0) plan.charter = charters[static_cast<std::size_t>(i % 7)];
    plan.bpm = 90 + (i * 7) % 120;
    plan.notes = 1 + (i * 13) % 50;
    plan.played = i % 10 == 3;
    plan.score = (i * 7919) % 100000;
    char when[32];
    // Days stop at 28, so each date exists in its month. Fixed widths with leading zeros make the
    // order of the texts the order in time, which the last-played comparison needs.
    std::snprintf(when, sizeof when, "2026-%02d-%02dT%02d:00:00Z", 1 + i % 12, 1 + i % 28, i % 24);
    plan.playedAt = when;
    return plan;
}

// Writes one section with a note every 250 ms from 1000 ms, cycling through lanes 0 to 3. The last
// note therefore falls at 1000 + 250 * (notes - 1), the value the length check is built on.
std::string Chart(const Plan& plan) {
    std::string notes;
    for (int n = 0; n < plan.notes; ++n)
        notes += std::string(n ? "," : "") + "[" + std::to_string(1000 + 250 * n) + "," + std::to_string(n % 4) + ",0]";
    return "{\"song\":{\"song\":\"x\",\"bpm\":" + std::to_string(plan.bpm) +
           ",\"speed\":2,\"notes\":[{\"mustHitSection\":true,\"sectionNotes\":[" + notes + "]}]}}";
}

// The library, written and scanned once for every test here.
class SongSearch : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, since writing and scanning 5,000 folders for
    // each test would be slow. The tests only read what it leaves, so their order does not matter.
    static void SetUpTestSuite() {
        library_ = new testing_support::TempDir;
        for (int i = 0; i < kSongs; ++i) {
            const Plan plan = PlanOf(i);
            // The bundle number is i / 100: its tens pick the capital and its units the small
            // letter. Song 799 is in bundle 7, "Box Ah".
            char bundle[16], folder[16];
            // "Box Aa" to "Box Ej": no title or artist holds those letter pairs.
            std::snprintf(bundle, sizeof bundle, "Box %c%c", 'A' + i / kSongsPerBundle / 10, 'a' + i / kSongsPerBundle % 10);
            // The leading zero makes the order of the folder names the order of the numbers;
            // without it "Song 10" would come before "Song 2".
            std::snprintf(folder, sizeof folder, "Song %02d", i % kSongsPerBundle);
            const fs::path song = library_->Path() / "Bundles" / bundle / folder;
            content_test::WriteText(song / "meta.json", "{\"Song Name\":\"" + plan.title + "\",\"Song Character\":\"" +
                                                            plan.artist +
                                                            "\",\"Song Difficulties\":null,\"Song Description\":null,"
                                                            "\"Stage\":null}");
            content_test::WriteText(song / "Chart-hard.json", Chart(plan));
            content_test::WriteText(song / "Inst.ogg", "not read by the scan");
            if (!plan.charter.empty())
                content_test::WriteText(song / "details.json", "{\"charter\":\"" + plan.charter + "\"}");
        }
        const content::UserSongScan scan = content::ScanUserSongs(library_->Path());
        std::vector<content::ScoreRun> runs;
        for (std::size_t i = 0; i < scan.songs.size(); ++i) {
            // The position in the scan is taken as the generation number, which holds only while
            // the scan lists bundles and folders in order. The first test checks this for several
            // songs.
            const Plan plan = PlanOf(static_cast<int>(i));
            if (!plan.played) continue;
            // One object is changed between pushes to give three runs of the same song. The halved
            // score with an older date must lose to the first run. The bot's run has both the
            // highest score and the latest date, so counting it by mistake would change the best
            // score and the last played date alike.
            content::ScoreRun run;
            run.asset = scan.songs[i].assetName;
            run.score = plan.score;
            run.playedAt = plan.playedAt;
            runs.push_back(run);
            run.score /= 2;  // a worse, older run of the same song
            run.playedAt = "2025-01-01T00:00:00Z";
            runs.push_back(run);
            run.bot = true;  // the bot's runs are not the player's
            run.score = 999999;
            run.playedAt = "2027-01-01T00:00:00Z";
            runs.push_back(run);
        }
        search_ = new menu::SongSearch;
        search_->SetSongs(menu::ListingsOf(content::UserBundles(scan), runs));
        problems_ = scan.problems.size();
    }
    static void TearDownTestSuite() {
        delete search_;
        delete library_;
    }

    // Gives positions in the full song list, in the order of the query's sort, not the listings
    // themselves.
    static std::vector<int> Find(SongQuery query) {
        std::vector<int> found;
        search_->Find(query, found);
        return found;
    }
    static const SongListing& At(int index) { return search_->Songs()[static_cast<std::size_t>(index)]; }
    // The generated song a listing is (the scan lists them by bundle, then folder: generation order).
    static int SongNumber(const SongListing& listing) { return listing.bundle * kSongsPerBundle + listing.song; }

    static testing_support::TempDir* library_;
    static menu::SongSearch* search_;
    static std::size_t problems_;
};

testing_support::TempDir* SongSearch::library_ = nullptr;
menu::SongSearch* SongSearch::search_ = nullptr;
std::size_t SongSearch::problems_ = 0;

TEST_F(SongSearch, EverySongIsListedWithWhatItsFolderSays) {
    ASSERT_EQ(problems_, 0u);
    ASSERT_EQ(search_->Songs().size(), static_cast<std::size_t>(kSongs));
    // The first two songs, one from the middle and the last, so a shift anywhere before the end of
    // the list shows.
    for (int i : {0, 1, 1234, 4999}) {
        const SongListing& song = At(i);
        const Plan plan = PlanOf(i);
        ASSERT_EQ(SongNumber(song), i);
        EXPECT_EQ(song.title, plan.title);
        EXPECT_EQ(song.artist, plan.artist);
        EXPECT_EQ(song.charter, plan.charter);
        EXPECT_EQ(song.bpm, plan.bpm);
        EXPECT_EQ(song.notes, plan.notes);
        // Song 1234 has 43 notes, so its last one falls at 1000 + 250 * 42 = 11500 ms, a length of
        // 11.5 seconds.
        EXPECT_DOUBLE_EQ(song.lengthSeconds, (1000 + 250.0 * (plan.notes - 1)) / 1000) << "to the last note: no music length";
        EXPECT_EQ(song.Played(), plan.played);
        if (plan.played) {
            EXPECT_EQ(song.bestScore, plan.score) << "the player's best, not the bot's";
            EXPECT_EQ(song.lastPlayed, plan.playedAt);
        }
    }
}

TEST_F(SongSearch, EveryWordMustBeInTheTitleArtistBundleOrCharterWhateverTheCase) {
    // Counts the songs a rule on the song number accepts. The expected sizes come from how the
    // library was generated and not from the search under test.
    auto count = [](auto&& keep) {
        int n = 0;
        for (int i = 0; i < kSongs; ++i) n += keep(i) ? 1 : 0;
        return n;
    };
    // Blank text, with or without spaces, filters nothing. Words may match in different fields:
    // "velvet box ah" takes the artist of every thirteenth song within bundle 7, which leaves 8
    // songs, from 705 to 796. "moss 1233" finds one, as no other number below 5,000 contains 1233.
    struct Case {
        std::string text;
        PlayedFilter played;
        int expected;
    } cases[] = {
        {"", PlayedFilter::All, kSongs},
        {"   ", PlayedFilter::All, kSongs},
        {"velvet", PlayedFilter::All, count([](int i) { return i % 13 == 3; })},
        {"VELVET hours", PlayedFilter::All, count([](int i) { return i % 13 == 3; })},
        {"box ah", PlayedFilter::All, kSongsPerBundle},
        {"velvet box ah", PlayedFilter::All, count([](int i) { return i % 13 == 3 && i / 100 == 7; })},
        {"quill", PlayedFilter::All, count([](int i) { return i % 5 == 0 && i % 7 == 6; })},
        {"AMBER", PlayedFilter::All, count([](int i) { return i % 7 == 3; })},
        {"\xC3\xA9toile", PlayedFilter::All, count([](int i) { return i % 7 == 2; })},  // É found by é
        {"moss 1233", PlayedFilter::All, 1},
        {"nothing like this", PlayedFilter::All, 0},
        {"", PlayedFilter::Played, count([](int i) { return i % 10 == 3; })},
        {"", PlayedFilter::NotPlayed, count([](int i) { return i % 10 != 3; })},
        {"velvet", PlayedFilter::Played, count([](int i) { return i % 13 == 3 && i % 10 == 3; })},
    };
    for (const Case& c : cases) {
        SongQuery query;
        query.text = c.text;
        query.played = c.played;
        const std::vector<int> found = Find(query);
        EXPECT_EQ(static_cast<int>(found.size()), c.expected) << "\"" << c.text << "\"";
        // Found in the catalogue's order when sorted by bundle.
        EXPECT_TRUE(std::is_sorted(found.begin(), found.end())) << c.text;
    }
    EXPECT_EQ(At(Find({"moss 1233"}).front()).title, "Moss Lantern 1233");
}

TEST_F(SongSearch, EachSortOrdersByItsKeyWithTiesAndUnknownsInTheirPlace) {
    // How a listing compares by each key in the key's own order: -1 before, 0 tied, 1 after.
    auto lower = [](std::string text) {
        // Lowering byte by byte leaves the accented letter as it is. That does not disturb the
        // expected order, because the titles that have it all start with the same bytes.
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    // A second, plain statement of each order to hold the search against. For the two keys that
    // list the largest first the arguments are swapped, so 1 still means that the pair is the
    // wrong way round.
    auto compare = [&](SongSort sort, const SongListing& a, const SongListing& b) -> int {
        auto three = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
        switch (sort) {
            case SongSort::Bundle: return three(SongNumber(a), SongNumber(b));
            case SongSort::Title: return three(lower(a.title), lower(b.title));
            case SongSort::Artist: return three(lower(a.artist), lower(b.artist));
            case SongSort::Length: return three(a.lengthSeconds, b.lengthSeconds);
            case SongSort::Bpm: return three(a.bpm, b.bpm);
            case SongSort::Notes: return three(a.notes, b.notes);
            case SongSort::BestScore: return three(b.bestScore, a.bestScore);  // highest first
            case SongSort::LastPlayed: return three(b.lastPlayed, a.lastPlayed);  // latest first
        }
        return 0;
    };
    // Only the score and date keys can lack a value, and they do so for songs without a run of the
    // player's.
    auto known = [](SongSort sort, const SongListing& song) {
        return (sort != SongSort::BestScore && sort != SongSort::LastPlayed) || song.Played();
    };
    for (int key = 0; key < menu::kSongSortCount; ++key) {
        for (const bool reversed : {false, true}) {
            SongQuery query;
            query.sort = static_cast<SongSort>(key);
            query.reversed = reversed;
            const std::vector<int> found = Find(query);
            ASSERT_EQ(found.size(), static_cast<std::size_t>(kSongs));
            const std::string name = std::string(menu::SongSortName(query.sort)) + (reversed ? " reversed" : "");
            // Misplaced pairs are counted and reported once for each sort; a failure for each pair
            // could print thousands of lines.
            int wrong = 0;
            for (std::size_t i = 1; i < found.size(); ++i) {
                const SongListing& a = At(found[i - 1]);
                const SongListing& b = At(found[i]);
                if (known(query.sort, a) != known(query.sort, b)) {
                    // Songs never played come last, both ways round.
                    wrong += known(query.sort, a) ? 0 : 1;
                    continue;
                }
                // Two songs without a value count as tied, so they too must stand in the order of
                // their numbers.
                int order = known(query.sort, a) ? compare(query.sort, a, b) : 0;
                // Reversing turns only the key round. Ties keep rising song numbers both ways, so
                // songs 0, 13 and 26 by Nova stay in that order even when the artists run
                // backwards.
                if (reversed) order = -order;
                if (order > 0 || (order == 0 && SongNumber(a) > SongNumber(b))) ++wrong;
            }
            EXPECT_EQ(wrong, 0) << name;
        }
    }
    // The accented title sorts with its small letter, after the plain ones; "amber" with "A".
    SongQuery byTitle;
    byTitle.sort = SongSort::Title;
    const std::vector<int> titles = Find(byTitle);
    // By raw bytes a small "a" would come after "Zephyr", so finding "amber gate" first shows that
    // case is ignored. In UTF-8 the accented letter starts with a byte above all the plain
    // letters, which puts it last.
    EXPECT_EQ(At(titles.front()).title.rfind("amber gate", 0), 0u);
    EXPECT_EQ(At(titles.back()).title.rfind("\xC3\x89toile", 0), 0u);
}

}  // namespace
