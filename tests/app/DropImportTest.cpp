// Files dropped on the window: imported off the main thread, told in notices, and the
// player's songs scanned again.
#include "app/DropImport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "content/UserSongFolder.h"
#include "content/UserSongs.h"
#include "platform/Notice.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;

// A four-key osu!mania beatmap with two notes: a tap at 500 ms in the first column and a hold from
// 1000 to 1500 ms in the last. The audio is named without a folder, so tune.wav has to lie beside
// the file.
const char* kBeatmap =
    "osu file format v14\n[General]\nAudioFilename: tune.wav\nMode: 3\n[Metadata]\nTitle:Dropped Tune\nVersion:Hard\n"
    "[Difficulty]\nCircleSize:4\n[TimingPoints]\n0,500,4,2,0,60,1,0\n[HitObjects]\n64,192,500,1,0,0:0:0:0:\n"
    "448,192,1000,128,0,1500:0:0:0:0:\n";

TEST(DropImport, DroppedFilesAreImportedOffTheMainThreadAndTold) {
    testing_support::TempDir dir;
    content_test::WriteWav(dir.Path() / "drop" / "tune.wav", 3.0);
    content_test::WriteText(dir.Path() / "drop" / "tune.osu", kBeatmap);
    // The same beatmap with seven keys. The 12 is the length of "CircleSize:4", so just that
    // setting is swapped and the rest stays valid.
    content_test::WriteText(dir.Path() / "drop" / "seven.osu",
                            std::string(kBeatmap).replace(std::string(kBeatmap).find("CircleSize:4"), 12, "CircleSize:7"));
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    // Notices are shared by the whole process; ones left by an earlier test would upset the exact
    // lists compared below.
    platform::Notices::Clear();
    content::UserSongLibrary::UseFolder(data);
    {
        app::DropImport drops(data);
        // The last path is never created, which gives one success, one refusal and one missing
        // file.
        drops.Add({(dir.Path() / "drop" / "tune.osu").string(), (dir.Path() / "drop" / "seven.osu").string(),
                   (dir.Path() / "nothing.osz").string()});
        // The three announcements are there before the first Frame call. Taking them also empties
        // the list, so the later Take returns results only.
        EXPECT_EQ(platform::Notices::Take(),
                  (std::vector<std::string>{"Importing tune.osu ...", "Importing seven.osu ...", "Importing nothing.osz ..."}));
        // The frames go on while the import works; a guard against a hang, not a speed test.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Frame has to be called again and again while the work is under way, as a game's main
        // loop would do.
        while (!drops.Idle() && std::chrono::steady_clock::now() < giveUp) {
            drops.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(drops.Idle());
    }
    const std::vector<std::string> told = platform::Notices::Take();
    // One result for each dropped path, in the order they were dropped; a failure does not stop
    // the ones after it.
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[0], "Imported tune.osu: 1 song imported, 0 failed");
    EXPECT_EQ(told[1], "Imported seven.osu: 0 songs imported, 1 failed, 1 chart refused (none of its beatmaps can be played)");
    EXPECT_NE(told[2].find("Could not import nothing.osz: "), std::string::npos) << told[2];
    EXPECT_NE(told[2].find("is neither a file nor a folder"), std::string::npos) << told[2];
    EXPECT_TRUE(fs::exists(data / "Bundles" / "Imported" / "Dropped Tune" / "Chart-hard.json"));
    // The new scan has the song.
    const auto scan = content::UserSongLibrary::Wait();
    ASSERT_NE(scan, nullptr);
    ASSERT_EQ(scan->songs.size(), 1u);
    EXPECT_EQ(scan->songs[0].meta.songName, "Dropped Tune");
    // The library is shared state and still points at this test's temporary folder, so it is reset
    // before the folder goes.
    content::UserSongLibrary::Reset();
}

TEST(DropImport, TheNoticeSaysWhatCameOfTheImport) {
    const struct {
        const char* report;
        int exitCode;
        const char* notice;
    } cases[] = {
        {"imported /a/set.osz into Bundles/Imported/Tune\n  Chart-hard.json: 5 notes (1 holds)\n"
         "import: 1 song imported, 0 failed\n", 0, "Imported set.osz: 1 song imported, 0 failed"},
        {"imported /a/set.osz/x into Bundles/P/X\nfailed: /a/set.osz/y: the audio \"y.mp3\" is not there\n"
         "import: 1 song imported, 1 failed\n", 1,
         "Imported set.osz: 1 song imported, 1 failed (the audio \"y.mp3\" is not there)"},
        {"beatduel import: the entry \"../x\" leads out of the archive's folder (\"..\")\n", 1,
         "Could not import set.osz: the entry \"../x\" leads out of the archive's folder (\"..\")"},
        {"", 1, "Could not import set.osz: the import failed"},
    };
    // The file name comes from the path, and the counts from the line starting with "import: ". A
    // "failed:" line adds its reason in brackets without the path. With no counts line the error
    // text itself is told, and an empty report gets a fixed sentence.
    for (const auto& c : cases) EXPECT_EQ(app::DropImportNotice("/a/set.osz", c.exitCode, c.report), c.notice);
}

}  // namespace
