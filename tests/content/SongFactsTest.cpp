// A song's facts as free play shows them: the player's notes of each chart, their span and the
// tempo range, the music's length from its headers, and what the scan and an import leave for
// a player's song (details, cover).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "content/SongFacts.h"
#include "content/UserSongDetails.h"
#include "content/UserSongFolder.h"
#include "content/UserSongs.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using content::ChartFacts;
using content::FactsOfChartText;

// Three sections: the player's (lanes 0-3 are theirs, 4-7 the opponent's), the opponent's (the
// other way round) and a tempo change.
const std::string kChart = R"({"song":{"song":"x","bpm":120,"speed":2,"notes":[
    {"mustHitSection":true,"sectionNotes":[[1000,0,0],[1500,1,0],[2000,5,0],[2500,3,750]]},
    {"mustHitSection":false,"sectionNotes":[[4000,0,0],[4500,6,0],[5000,7,0]]},
    {"mustHitSection":true,"changeBPM":true,"bpm":180,"sectionNotes":[[6000,2,0],[6400,9,0]]},
    {"mustHitSection":true,"changeBPM":true,"bpm":90,"sectionNotes":[]}]}})";

TEST(SongFacts, AChartCountsThePlayersNotesOverTheirSpanWithItsTempoRange) {
    const ChartFacts facts = FactsOfChartText(kChart);
    // Player: 1000, 1500, 2500 (a hold to 3250), 4500, 5000 (theirs in the opponent's section), 6000.
    // Not: 2000 (lane 5 in a player's section), 4000, and type 9 (no lane).
    EXPECT_EQ(facts.notes, 6);
    // The span goes from the player's first note to the start of their last. The opponent's notes
    // do not widen it.
    EXPECT_DOUBLE_EQ(facts.firstNoteSeconds, 1.0);
    EXPECT_DOUBLE_EQ(facts.lastNoteSeconds, 6.0);
    // The lowest tempo comes from the last section, which has no notes: a tempo change counts even
    // where nothing is played. The opening 120 lies inside the range.
    EXPECT_DOUBLE_EQ(facts.bpmMin, 90);
    EXPECT_DOUBLE_EQ(facts.bpmMax, 180);
    // Six notes over the 5 seconds from 1.0 to 6.0 give 1.2.
    EXPECT_DOUBLE_EQ(facts.NotesPerSecond(), 6 / 5.0);

    content::SongFacts song;
    song.charts = {facts, FactsOfChartText(content_test::UserChart(3))};
    song.lengthSeconds = 125.4;
    // 125.4 s is shown as 2:05. The second chart has a single tempo, so its line gives one number
    // instead of a range.
    EXPECT_EQ(content::FactsLine(song, 0), "2:05  \u00b7  90-180 BPM  \u00b7  6 notes  \u00b7  1.2 notes/s");
    EXPECT_EQ(content::FactsLine(song, 1), "2:05  \u00b7  120 BPM  \u00b7  3 notes  \u00b7  3.0 notes/s")
        << "three notes within a second: the count itself";
    // Taken over both charts: the larger of 6 and 3 notes, and the widest tempo range.
    EXPECT_EQ(song.MostNotes(), 6);
    EXPECT_DOUBLE_EQ(song.BpmMin(), 90);
    EXPECT_DOUBLE_EQ(song.BpmMax(), 180);

    // A negative length means unknown and shows as a dash, while 0 is a real length. 59.6 rounds
    // to 60 and carries into the minutes; from an hour on, the minutes get two digits.
    struct Case {
        double seconds;
        const char* text;
    } lengths[] = {{-1, "-"}, {0, "0:00"}, {59.6, "1:00"}, {3725, "1:02:05"}};
    for (const Case& c : lengths) EXPECT_EQ(content::LengthText(c.seconds), c.text) << c.seconds;
}

// The temporary stream closes at the end of the statement, so the file is complete before anything
// reads it. Binary mode keeps the bytes as given.
void WriteBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Lowest byte first, as Ogg and Vorbis store their numbers: 48000 is 0xBB80, so four bytes come
// out as 80 BB 00 00.
std::string Le(std::uint64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// An Ogg page: capture pattern, version, flags, granule, serial, sequence, checksum (unchecked
// here), one segment of the packet.
std::string OggPage(std::uint64_t granule, const std::string& packet) {
    // The packet's size goes into a single byte, and in Ogg 255 there means that the packet
    // continues, so packets must stay below 255 bytes. The zero byte is built with a count because
    // a literal would end at it.
    return "OggS" + std::string(1, '\0') + std::string(1, '\x02') + Le(granule, 8) + Le(1, 4) + Le(0, 4) + Le(0, 4) +
           std::string(1, '\x01') + std::string(1, static_cast<char>(packet.size())) + packet;
}

TEST(SongFacts, TheMusicsLengthComesFromItsHeadersAlone) {
    testing_support::TempDir dir;
    content_test::WriteWav(dir.Path() / "tone.wav", 2.5);
    // The Vorbis identification header: packet type 1, the name, version 0, two channels and the
    // sample rate. The length is worked out from that rate; the remaining fields are left at zero.
    const std::string identification = "\x01vorbis" + Le(0, 4) + std::string(1, '\x02') + Le(48000, 4) + std::string(16, '\0');
    // Audio pages in between are never read: only the last page's position.
    WriteBytes(dir.Path() / "song.ogg", OggPage(0, identification) + std::string(200000, 'x') +
                                            OggPage(48000 * 93 + 24000, "last"));
    // Starts with the right four letters but has no Vorbis header behind them, so the capture
    // pattern alone must not be enough.
    WriteBytes(dir.Path() / "noise.ogg", "OggS but nothing after it, not a vorbis stream at all.........");
    WriteBytes(dir.Path() / "text.txt", std::string(100, 'a'));

    EXPECT_NEAR(content::MusicLengthSeconds(dir.Path() / "tone.wav").value_or(-1), 2.5, 1e-3);
    // The last page's position is 48000 * 93 + 24000 = 4488000 samples, which at 48000 a second is
    // 93.5 s. value_or(-1) makes a missing length fail the comparison instead of reading an empty
    // optional.
    EXPECT_NEAR(content::MusicLengthSeconds(dir.Path() / "song.ogg").value_or(-1), 93.5, 1e-9);
    EXPECT_FALSE(content::MusicLengthSeconds(dir.Path() / "noise.ogg"));
    EXPECT_FALSE(content::MusicLengthSeconds(dir.Path() / "text.txt"));
    EXPECT_FALSE(content::MusicLengthSeconds(dir.Path() / "missing.ogg"));
}

TEST(SongFacts, TheScanGivesAPlayersSongItsFactsDetailsAndCover) {
    testing_support::TempDir dir;
    const fs::path song = dir.Path() / "Bundles" / "Mine" / "Tune";
    content_test::WriteUserSong(song, "Tune", {"easy", "hard"});
    // One file with a good and a bad value: the negative length must be dropped without taking the
    // charter or the preview start with it.
    content_test::WriteText(song / "details.json", R"({"charter":"Someone","previewStart":12.5,"previewLength":-3})");
    platform::render::WritePngFile(platform::render::DecodedImage(4, 4, {9, 9, 9, 255}), song / "cover.png");
    const fs::path plain = dir.Path() / "Bundles" / "Mine" / "Plain";
    content_test::WriteUserSong(plain, "Plain", {"easy"});
    content_test::WriteText(plain / "details.json", "{not json");

    const content::UserSongScan scan = content::ScanUserSongs(dir.Path());
    ASSERT_EQ(scan.songs.size(), 2u);
    // Plain comes first although it was written second. The check on the folder name below guards
    // the indexes used from here on.
    const content::UserSong& plainSong = scan.songs[0];
    const content::UserSong& tune = scan.songs[1];
    ASSERT_EQ(tune.folder, "Tune");
    ASSERT_EQ(tune.facts.charts.size(), 2u);
    EXPECT_EQ(tune.facts.charts[0].notes, 1);
    EXPECT_EQ(tune.facts.charts[1].notes, 2);
    EXPECT_NEAR(tune.facts.lengthSeconds, 0.25, 1e-3) << "the WAV's own length";
    EXPECT_EQ(tune.details.charter, "Someone");
    EXPECT_EQ(tune.details.previewStartSeconds, 12.5);
    EXPECT_FALSE(tune.details.previewLengthSeconds) << "a negative length is no length";
    EXPECT_TRUE(tune.hasCover);
    EXPECT_FALSE(plainSong.hasCover);
    EXPECT_EQ(plainSong.details.charter, "") << "a details file that does not read is passed over";

    // Both songs lie in the folder Mine, so they form one bundle, and Tune keeps its place as the
    // second song.
    const auto bundles = content::UserBundles(scan);
    ASSERT_EQ(bundles.size(), 1u);
    EXPECT_EQ(bundles[0].songs[1].charter, "Someone");
    EXPECT_EQ(bundles[0].songs[1].facts.MostNotes(), 2);
    EXPECT_TRUE(bundles[0].songs[1].userCover);
}

TEST(SongFacts, ACoverIsScaledToFitWithItsShapeKept) {
    // The longer side is brought down to 256 and the other follows: 300 x 1000 gives 300 * 256 /
    // 1000 = 76.8, rounded to 77. 100 x 80 already fits and is not enlarged.
    struct Case {
        int w, h, coverW, coverH;
    } cases[] = {{1024, 512, 256, 128}, {300, 1000, 77, 256}, {100, 80, 100, 80}, {3000, 3000, 256, 256}};
    for (const Case& c : cases) {
        platform::render::DecodedImage picture(c.w, c.h, {200, 40, 10, 255});
        const auto cover = content::CoverFromPicture(picture);
        EXPECT_EQ(cover.width, c.coverW) << c.w << "x" << c.h;
        EXPECT_EQ(cover.height, c.coverH) << c.w << "x" << c.h;
        EXPECT_EQ(cover.At(cover.width / 2, cover.height / 2), (platform::render::Rgba8{200, 40, 10, 255}));
    }
    // Averaged, not sampled: a fine checkerboard comes out its mean grey.
    platform::render::DecodedImage checks(512, 512);
    // Halving 512 to 256 makes one cover pixel of a 2 x 2 block with two black and two white
    // pixels, a mean of 127.5. Taking every second pixel instead would meet a single colour
    // throughout, since x + y would stay even or stay odd.
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) checks.Set(x, y, (x + y) % 2 ? platform::render::Rgba8{255, 255, 255, 255} : platform::render::Rgba8{0, 0, 0, 255});
    const auto grey = content::CoverFromPicture(checks).At(100, 100);
    EXPECT_NEAR(grey.r, 128, 1);
}

}  // namespace
