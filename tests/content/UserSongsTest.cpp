// The player's own song folders: what the scan takes and leaves out (and why), their place in
// the menu catalogue, and their records served by the catalogue.
#include "content/UserSongs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <condition_variable>
#include <future>
#include <map>
#include <mutex>

#include "ContentFolder.h"
#include "UserSongFolder.h"
#include "content/MenuAsyncData.h"
#include "platform/DataFolder.h"
#include "platform/GameObject.h"
#include "platform/assets/Catalogue.h"
#include "support/HeadlessGame.h"

namespace {
namespace fs = std::filesystem;
using content_test::UserChart;
using content_test::UserMeta;
using content_test::WriteText;
using content_test::WriteUserSong;

// Two bundles of good songs, one bundle of every way a folder can be unplayable.
void WriteLibrary(const fs::path& data) {
    // The bundle names differ in their underscores on purpose: a bundle's title keeps them, while
    // the asset names made from it get spaces instead.
    const fs::path bundles = data / "Bundles";
    // The difficulties are given out of order and in mixed case, so the test can tell a sorted
    // chart list from one in the order of writing.
    WriteUserSong(bundles / "My_Pack" / "First Song", "First", {"hard", "easy", "Expert", "normal"});
    WriteUserSong(bundles / "My_Pack" / "Second", "Second", {"medium"});
    // The capital extension has to be matched too, and the text inside is no audio: the scan goes
    // by the file's name and leaves decoding to the load.
    WriteText(bundles / "My_Pack" / "Second" / "Voices.OGG", "not read by the scan");
    WriteUserSong(bundles / "Solo" / "Only", "Only", {""});
    // A file lying between the song folders is neither a song nor a problem, and the count of
    // reasons in the test would show it if it were reported.
    WriteText(bundles / "Solo" / "notes.txt", "a loose file");
    // Names that begin with a dot are passed over in silence at both levels, first a whole bundle
    // and then a single song folder such as a half-finished import.
    WriteUserSong(bundles / ".hidden" / "Skip", "Skip", {"hard"});
    WriteUserSong(bundles / "Solo" / ".Half.importing", "Half", {"hard"});

    // Each folder here is spoilt in one way only, so the reason reported for it can come from
    // nothing else.
    const fs::path bad = bundles / "Broken";
    WriteUserSong(bad / "NoMeta", "x", {"hard"});
    fs::remove(bad / "NoMeta" / "meta.json");
    WriteUserSong(bad / "OldMeta", "x", {"hard"});
    WriteText(bad / "OldMeta" / "meta.json", "{\"songName\":\"x\",\"difficultyName\":\"Hard\"}");
    WriteUserSong(bad / "NotJson", "x", {"hard"});
    // Cut off after the key, so the parser itself fails, unlike the old form above, which is sound
    // JSON with the wrong keys.
    WriteText(bad / "NotJson" / "meta.json", "{\"Song Name\":");
    WriteUserSong(bad / "NoChart", "x", {});
    WriteUserSong(bad / "OldChart", "x", {});
    // The chart's content is the usual one; the file name alone makes the folder unplayable, and
    // it gets a reason of its own instead of "no chart".
    WriteText(bad / "OldChart" / "Chart.json", UserChart(1));
    WriteUserSong(bad / "BadChart", "x", {"hard"});
    // This is sound JSON, but its note row holds a single number, so it is the reading of the
    // notes that has to refuse it.
    WriteText(bad / "BadChart" / "Chart-hard.json", "{\"song\":{\"notes\":[[1]]}}");
    WriteUserSong(bad / "NoAudio", "x", {"hard"}, false);
}

TEST(UserSongs, TheScanTakesCompleteFoldersAndSaysWhyOthersAreLeftOut) {
    testing_support::TempDir dir;
    WriteLibrary(dir.Path());
    const content::UserSongScan scan = content::ScanUserSongs(dir.Path());

    // The order is by bundle, then by folder, and the indexes below rely on it; the size is
    // asserted first so that a short list ends the test instead of being read past its end.
    ASSERT_EQ(scan.songs.size(), 3u);
    const content::UserSong& first = scan.songs[0];
    // Underscores would move the title the song scene cuts out of the asset name.
    EXPECT_EQ(first.assetName, "user:My Pack_First Song");
    EXPECT_EQ(scan.songs[1].assetName, "user:My Pack_Second");
    EXPECT_EQ(scan.songs[2].assetName, "user:Solo_Only");
    std::vector<std::string> files;
    for (const auto& chart : first.charts) files.push_back(chart.fileName);
    // Sorted from easy to Expert, not by the alphabet, which would put hard before normal. The
    // file names keep their own case, since they are used to open the files.
    EXPECT_EQ(files, (std::vector<std::string>{"Chart-easy.json", "Chart-normal.json", "Chart-hard.json", "Chart-Expert.json"}));
    EXPECT_EQ(first.charts[0].label, "<color=#6BFF6B>Easy</color>");
    EXPECT_EQ(first.charts[3].label, "<color=#C8A2FF>Expert</color>");
    EXPECT_EQ(first.instFile, "Inst.wav");
    EXPECT_EQ(first.voicesFile, "");
    EXPECT_EQ(scan.songs[1].voicesFile, "Voices.OGG");
    EXPECT_EQ(scan.songs[2].charts.at(0).label, "<color=#C8A2FF>Chart</color>");

    std::map<std::string, std::string> reasons;
    // Keyed by folder, so a second problem for the same folder would replace the first: the size
    // compared below counts folders, not problems.
    for (const auto& problem : scan.problems) reasons[problem.where] = problem.reason;
    // The values are only the starts of the reasons. Where one ends in a colon and a space, the
    // reader's own message follows, and the test does not tie itself to its wording.
    const std::map<std::string, std::string> expected = {
        {"Bundles/Broken/NoMeta", "no meta.json"},
        {"Bundles/Broken/OldMeta", "meta.json: it is in the old form (beatduel migrate converts it)"},
        {"Bundles/Broken/NotJson", "meta.json: "},
        {"Bundles/Broken/NoChart", "no chart (Chart-<difficulty>.json)"},
        {"Bundles/Broken/OldChart", "its chart is still named Chart.json"},
        {"Bundles/Broken/BadChart", "Chart-hard.json: "},
        {"Bundles/Broken/NoAudio", "no instrumental (Inst.ogg or Inst.wav)"},
    };
    // Equal sizes, together with each expected folder being found, mean that nothing else was
    // reported: not the dot folders, nor the loose file.
    ASSERT_EQ(reasons.size(), expected.size());
    for (const auto& [where, start] : expected) {
        ASSERT_TRUE(reasons.count(where)) << where;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(reasons[where].rfind(start, 0), 0u) << where << ": " << reasons[where];
    }

    // The flat list of songs is grouped by folder here. Broken has no playable song and so gives
    // no bundle, which leaves two out of three.
    const auto bundles = content::UserBundles(scan);
    ASSERT_EQ(bundles.size(), 2u);
    EXPECT_EQ(bundles[0].BundleName, "<color=#9ECBFF>My_Pack</color>");
    EXPECT_EQ(bundles[0].songs.size(), 2u);
    EXPECT_EQ(bundles[0].songs[0].songName, "First");
    EXPECT_EQ(bundles[0].songs[0].charName, "Artist");
    EXPECT_EQ(bundles[0].songs[0].Charts.size(), 4u);
    EXPECT_EQ(bundles[1].songs.at(0).assetName, "user:Solo_Only");
}

TEST(UserSongs, ClashingAssetNamesAreMadeUnique) {
    testing_support::TempDir dir;
    // Both folders come to "user:A B_C" once the underscore in the second bundle's name is turned
    // into a space. The name is the key a song is loaded by, so two songs must not share it.
    WriteUserSong(dir.Path() / "Bundles" / "A B" / "C", "one", {"hard"});
    WriteUserSong(dir.Path() / "Bundles" / "A_B" / "C", "two", {"hard"});
    const auto scan = content::ScanUserSongs(dir.Path());
    ASSERT_EQ(scan.songs.size(), 2u);
    // A space sorts before an underscore, so "A B" comes first and keeps the plain name; the later
    // song gets the number.
    EXPECT_EQ(scan.songs[0].assetName, "user:A B_C");
    EXPECT_EQ(scan.songs[1].assetName, "user:A B_C (2)");
}

// A FIFO where a chart, a meta or the audio should be would keep a reader waiting for a writer
// for good: the scan names it and goes on with the other songs.
TEST(UserSongs, AFifoInASongFolderIsNamedNotWaitedOn) {
    testing_support::TempDir dir;
    const fs::path bundle = dir.Path() / "Bundles" / "B";
    WriteUserSong(bundle / "Good", "Good", {"hard"});
    // Written without a chart, so the pipe made below is the only one the scan can find.
    WriteUserSong(bundle / "PipeChart", "x", {});
    WriteUserSong(bundle / "PipeMeta", "x", {"hard"});
    // The real file has to go first, as mkfifo fails on a path that already exists.
    fs::remove(bundle / "PipeMeta" / "meta.json");
    WriteUserSong(bundle / "PipeInst", "x", {"hard"}, false);
    for (const fs::path& pipe : {bundle / "PipeChart" / "Chart-hard.json", bundle / "PipeMeta" / "meta.json",
                                 bundle / "PipeInst" / "Inst.ogg"})
        ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0) << pipe;

    const content::UserSongScan scan = content::ScanUserSongs(dir.Path());
    ASSERT_EQ(scan.songs.size(), 1u);
    EXPECT_EQ(scan.songs[0].folder, "Good");
    std::map<std::string, std::string> reasons;
    for (const auto& problem : scan.problems) reasons[problem.where] = problem.reason;
    // The three pipes are turned away at different points: the chart by the reader, which names
    // the kind of file, the meta as if it were absent, and the audio by a check of its kind.
    EXPECT_NE(reasons["Bundles/B/PipeChart"].find("Chart-hard.json: Cannot read"), std::string::npos)
        << reasons["Bundles/B/PipeChart"];
    EXPECT_NE(reasons["Bundles/B/PipeChart"].find("FIFO"), std::string::npos) << reasons["Bundles/B/PipeChart"];
    EXPECT_EQ(reasons["Bundles/B/PipeMeta"], "no meta.json");
    EXPECT_EQ(reasons["Bundles/B/PipeInst"], "Inst.ogg is not a regular file");
}

// A scan that never returns (a folder on a mount that stopped answering) holds up neither the
// game's quitting nor whoever waits for the songs.
TEST(UserSongs, AStuckScanIsLeftBehindWithoutWaiting) {
    testing_support::TempDir dir;
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false, open = false;
    };
    // Shared, because the scanner's thread may still be using the gate after this test has
    // returned; the copy captured by the lambda keeps it alive until then.
    auto gate = std::make_shared<Gate>();
    content::UserSongLibrary::SetScanner([gate](const fs::path&) {
        std::unique_lock lock(gate->mutex);
        gate->entered = true;
        gate->changed.notify_all();
        // Waiting gives up the mutex, so the test can take it to look at entered and later to set
        // open.
        gate->changed.wait(lock, [&] { return gate->open; });
        return content::UserSongScan{};
    });
    content::UserSongLibrary::Start(dir.Path());
    {
        // Reset has to meet a scan that is really under way. The predicate also covers a scanner
        // that got in before this wait began.
        std::unique_lock lock(gate->mutex);
        ASSERT_TRUE(gate->changed.wait_for(lock, std::chrono::seconds(10), [&] { return gate->entered; }));
    }
    // Wait() blocks its caller, so it runs on a thread of its own; still not being ready after 50
    // ms shows that it is held by the scan.
    auto waiter = std::async(std::launch::async, [] { return content::UserSongLibrary::Wait(); });
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout) << "the scan is not done";

    // The gate is still shut here, so both Reset and the blocked Wait() have to finish without the
    // scanner ever returning.
    auto reset = std::async(std::launch::async, [] { content::UserSongLibrary::Reset(); });
    ASSERT_EQ(reset.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "Reset waited for the scan";
    ASSERT_EQ(waiter.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "Wait() was not let go";
    // Null tells the waiter that the scan was given up, as opposed to a scan that found no songs.
    EXPECT_EQ(waiter.get(), nullptr);
    EXPECT_EQ(content::UserSongLibrary::TryGet(), nullptr);

    // The next scan is a new one; the old thread ends on its own once its scan returns.
    content::UserSongLibrary::SetScanner({});
    WriteUserSong(dir.Path() / "Bundles" / "B" / "S", "S", {"hard"});
    content::UserSongLibrary::Start(dir.Path());
    const auto scan = content::UserSongLibrary::Wait();
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(scan->songs.size(), 1u);
    {
        // Opened only after the new scan has delivered, which shows that it did not depend on the
        // old thread. The flag is set under the mutex so that the scanner cannot miss the change
        // between its check and its sleep.
        std::lock_guard lock(gate->mutex);
        gate->open = true;
    }
    gate->changed.notify_all();
}

// Gives each test a game whose data folder holds two user songs, next to the demo content. The
// songs are written before Start, as the scan may read the folder at once. The constructor does
// not wait for it, so a test that needs the finished list has to call Wait() itself.
class UserSongCatalogueTest : public ::testing::Test {
protected:
    UserSongCatalogueTest() {
        WriteUserSong(game.DataPath() / "Bundles" / "Mine" / "Tune", "Tune", {"hard", "easy"});
        // Replaces the meta written by the helper with one that names a stage; Plain keeps the
        // helper's, so the two songs cover both ways of choosing a stage.
        WriteText(game.DataPath() / "Bundles" / "Mine" / "Tune" / "meta.json",
                  "{\"Song Name\":\"Tune\",\"Stage\":\"K_one\"}");
        WriteUserSong(game.DataPath() / "Bundles" / "Mine" / "Plain", "Plain", {"hard"});
        platform::DataFolder::Set(game.DataPath());
        content::UseContentFolder(folder.Root());
        content::UserSongLibrary::Start(game.DataPath());
    }

    testing_support::HeadlessGame game;
    content_test::ContentFolder folder;
};

TEST_F(UserSongCatalogueTest, AUserSongLoadsWithItsChartsAudioAndADemoStage) {
    // Asked for without waiting for the library, so the load has to cope with a scan that is still
    // running.
    auto handle = platform::assets::Catalogue::Current().LoadAsync<content::SongAsyncData>("user:Mine_Tune");
    handle->Wait();
    ASSERT_FALSE(handle->Failed()) << handle->Error();
    const auto record = handle->Result();
    ASSERT_EQ(record->Charts.size(), 2u);
    EXPECT_EQ(record->Charts[0].name, "Chart-easy.json");
    // The text must stay with its file through the sorting: easy was written second, with
    // UserChart(2), but is listed first.
    EXPECT_EQ(record->Charts[0].text, UserChart(2));
    ASSERT_NE(record->Inst, nullptr);
    EXPECT_EQ(record->Voices, nullptr);
    // The stage and the opponent's skin are those of the demo song the meta names.
    auto demo = platform::assets::Catalogue::Current().LoadAsync<content::SongAsyncData>("K_one");
    demo->Wait();
    ASSERT_FALSE(demo->Failed()) << demo->Error();
    // Without this check two empty lists would pass the comparison of sizes.
    ASSERT_FALSE(record->Animations.empty());
    EXPECT_EQ(record->Animations.size(), demo->Result()->Animations.size());
    EXPECT_EQ(record->BGScale.x, demo->Result()->BGScale.x);
    // Without a stage named: the first demo song outside the packs that loads (K_bad does not).
    auto plain = platform::assets::Catalogue::Current().LoadAsync<content::SongAsyncData>("user:Mine_Plain");
    plain->Wait();
    ASSERT_FALSE(plain->Failed()) << plain->Error();
    EXPECT_TRUE(plain->Result()->Animations.empty()) << "K_defaults has no skin";

    // An unknown user key has to end in a failed handle with a message; the wait on it must still
    // return.
    auto missing = platform::assets::Catalogue::Current().LoadAsync<content::SongAsyncData>("user:Mine_Nothing");
    missing->Wait();
    EXPECT_TRUE(missing->Failed());
    EXPECT_NE(missing->Error().find("no such key"), std::string::npos) << missing->Error();
}

TEST_F(UserSongCatalogueTest, TheMenuCatalogueListsUserBundlesAfterTheDemoOnes) {
    // With the scan already done, the menu has the user bundles as soon as it is made, and no
    // frame has to be stepped: two demo bundles and one of the player's.
    content::UserSongLibrary::Wait();
    auto& menu = game.MakeObject("menu data").AddComponent<content::MenuAsyncData>();
    ASSERT_EQ(menu.bundleAsyncDatas.size(), 3u);
    EXPECT_EQ(menu.bundleAsyncDatas[2].BundleName, "<color=#9ECBFF>Mine</color>");
    ASSERT_EQ(menu.bundleAsyncDatas[2].songs.size(), 2u);
    // Songs are in order of folder name, so Plain is 0 and Tune is 1.
    EXPECT_EQ(menu.bundleAsyncDatas[2].songs.at(1).assetName, "user:Mine_Tune");
    EXPECT_EQ(menu.bundleAsyncDatas[2].songs.at(1).Charts,
              (std::vector<std::string>{"<color=#6BFF6B>Easy</color>", "<color=#FF6B6B>Hard</color>"}));
}

// The menu does not wait for the scan: the user bundles join the lists once it is done, once.
TEST(UserSongsMenu, TheMenuCatalogueTakesTheBundlesWhenTheScanIsDone) {
    testing_support::HeadlessGame game;
    content_test::ContentFolder folder;
    // The remainder spreads 200 songs evenly over B0 to B3, 50 in each: song 5, for example, goes
    // to B1.
    for (int i = 0; i < 200; ++i)
        WriteUserSong(game.DataPath() / "Bundles" / ("B" + std::to_string(i % 4)) / ("S" + std::to_string(i)), "S", {"hard"});
    content::UseContentFolder(folder.Root());
    content::UserSongLibrary::Start(game.DataPath());
    auto& menu = game.MakeObject("menu data").AddComponent<content::MenuAsyncData>();
    // The scan runs beside this, so only the two demo bundles are certain to be listed yet.
    EXPECT_GE(menu.bundleAsyncDatas.size(), 2u);
    content::UserSongLibrary::Wait();
    // The end of the scan alone does not change the lists; the menu takes the result over while
    // frames run.
    game.StepFrames(3);
    // All four bundles arrive in one change of the list, not one change each.
    EXPECT_EQ(menu.listVersion, 1);
    ASSERT_EQ(menu.bundleAsyncDatas.size(), 6u);
    EXPECT_EQ(menu.bundleAsyncDatas[2].songs.size(), 50u);
}

// Songs added on disk (an import) replace the listed user bundles once their new scan is done;
// the demo bundles stay, and until then the old list stays whole.
TEST_F(UserSongCatalogueTest, ReloadedUserBundlesTakeThePlaceOfTheListedOnes) {
    content::UserSongLibrary::Wait();
    auto& menu = game.MakeObject("menu data").AddComponent<content::MenuAsyncData>();
    ASSERT_EQ(menu.bundleAsyncDatas.size(), 3u);
    // Later checks count from here, so they do not depend on how the first list was made.
    const int version = menu.listVersion;

    WriteUserSong(game.DataPath() / "Bundles" / "Mine" / "Added", "Added", {"hard"});
    WriteUserSong(game.DataPath() / "Bundles" / "New Pack" / "Other", "Other", {"hard"});
    // The new scan is started first, so that the reload has a fresh result to pick up.
    content::UserSongLibrary::Start(game.DataPath());
    menu.ReloadUserBundles();
    // No frame has run since the reload was asked for, so the old list must still be whole,
    // without a gap where the user bundles were.
    EXPECT_EQ(menu.bundleAsyncDatas.size(), 3u);
    content::UserSongLibrary::Wait();
    game.StepFrames(2);
    EXPECT_EQ(menu.listVersion, version + 1);
    ASSERT_EQ(menu.bundleAsyncDatas.size(), 4u);
    EXPECT_EQ(menu.bundleAsyncDatas[2].BundleName, "<color=#9ECBFF>Mine</color>");
    // Added, Plain and Tune: the bundle is listed anew with its old songs too, not only with the
    // one that was added.
    EXPECT_EQ(menu.bundleAsyncDatas[2].songs.size(), 3u);
    EXPECT_EQ(menu.bundleAsyncDatas[3].BundleName, "<color=#9ECBFF>New Pack</color>");

    // Again: still one copy of each.
    content::UserSongLibrary::Start(game.DataPath());
    menu.ReloadUserBundles();
    content::UserSongLibrary::Wait();
    game.StepFrames(2);
    // Two demo and two user bundles; adding to the list instead of replacing would give six.
    EXPECT_EQ(menu.bundleAsyncDatas.size(), 4u);
}

}  // namespace
