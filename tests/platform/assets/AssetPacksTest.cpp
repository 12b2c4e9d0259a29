// Asset packs from a pack store written by the test: states, a throttled download with rising
// progress, an install that survives a restart, and downloads that are cancelled or meet a bad
// file and leave nothing installed.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "AssetFixture.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/StaticReset.h"
#include "platform/assets/AssetPacks.h"
#include "platform/assets/Catalogue.h"
#include "support/HeadlessGame.h"

namespace {

namespace fs = std::filesystem;
using namespace assets_test;
using platform::assets::AssetPacks;
using platform::assets::Catalogue;
using platform::assets::PackDownload;
using platform::assets::PackStatus;

// Runs AssetPacks against a pack store and a data folder that belong to one test. FixtureContent's
// packs folder is the store, and HeadlessGame's data folder receives the installs. The constructor
// writes the lumara pack, gives the catalogue its root and clears the bandwidth limit; a test then
// starts downloads, waits with Finish and compares the reported status with the files on disk.
// Catalogue and AssetPacks are reached through statics, so the constructor sets what the tests
// rely on. Tests that must act during a copy first set a low limit.
class AssetPacksTest : public ::testing::Test {
protected:
    AssetPacksTest() {
        // The sizes add up to 40000 + 30000 + 2 = 70002 bytes, the total that the tests expect.
        // Changing a payload here means changing that number too.
        files = {{"audio/songs/Lumara_a/Inst.wav", Payload(40000, 1)},
                 {"audio/songs/Lumara_a/Voices.wav", Payload(30000, 2)},
                 {"catalogue/songs/Lumara_a.json", "{}"}};
        content.WritePack("lumara", files);
        Catalogue::Current().SetContentRoot(content.Root());
        AssetPacks::SetBandwidthLimit(0);
    }

    // Blocks without stepping frames, so the query has to finish on its own. One name is asked
    // for, so its answer is entry 0; at() throws if there is none.
    static PackStatus StatusOf(const std::string& name) {
        auto query = AssetPacks::GetPackStates({name});
        while (!query->IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return query->States().at(0).status;
    }
    // Gives up after 20 seconds, so a stuck download fails the test instead of hanging it. The
    // ASSERT leaves only this helper; the calling test goes on.
    static void Finish(const std::shared_ptr<PackDownload>& download) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!download->IsDone() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(download->IsDone());
    }
    fs::path Installed() const { return game.DataPath() / "packs" / "lumara"; }
    // Nothing of the pack, not even a temporary folder, is left in the data folder.
    void ExpectNothingInstalled() const {
        EXPECT_FALSE(fs::exists(Installed()));
        // is_empty throws for a folder that does not exist, and a download that never got going
        // may not have made packs at all.
        if (fs::exists(game.DataPath() / "packs")) {
            EXPECT_TRUE(fs::is_empty(game.DataPath() / "packs"));
        }
    }

    // Declared first, so the game is built before the content folder and destroyed after it.
    testing_support::HeadlessGame game;
    FixtureContent content;
    std::map<std::string, std::string> files;
};

// Answers come in the order the names were asked. A name with a path step in it gets the same
// Unknown as a name the store lacks, not a failure of the whole query.
TEST_F(AssetPacksTest, StatesOfStorePacksInstalledPacksAndUnknownNames) {
    auto query = AssetPacks::GetPackStates({"lumara", "nosuchpack", "../lumara"});
    ASSERT_TRUE(StepUntil(game, [&] { return query->IsDone(); }));
    ASSERT_EQ(query->States().size(), 3u);
    EXPECT_EQ(query->States()[0].name, "lumara");
    EXPECT_EQ(query->States()[0].status, PackStatus::NotInstalled);
    EXPECT_EQ(query->States()[0].totalBytes, 70002);
    EXPECT_EQ(query->States()[1].status, PackStatus::Unknown);
    EXPECT_EQ(query->States()[2].status, PackStatus::Unknown);
    // Pins the number as well as the name: inserting an enumerator before Completed breaks this.
    EXPECT_EQ(static_cast<int>(PackStatus::Completed), 4);
    EXPECT_EQ(platform::assets::PackStatusName(PackStatus::NotInstalled), "NOT_INSTALLED");
}

TEST_F(AssetPacksTest, DownloadReportsRisingProgressAndInstallsEveryFile) {
    // About half a second, so the copy is watched in flight.
    AssetPacks::SetBandwidthLimit(140000);
    auto download = AssetPacks::Download("lumara");
    // The total is known as soon as Download returns, before the copy has finished.
    EXPECT_EQ(download->TotalBytes(), 70002);
    std::vector<float> seen;
    bool sawDownloading = false;
    while (!download->IsDone()) {
        seen.push_back(download->Progress());
        // Asked only once progress has left 0, when the copy is surely running, and asked again
        // each round until Downloading has been seen.
        if (!sawDownloading && seen.back() > 0.0f) sawDownloading = StatusOf("lumara") == PackStatus::Downloading;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(download->Failed()) << download->Error();
    EXPECT_EQ(download->Progress(), 1.0f);
    EXPECT_TRUE(sawDownloading);
    // Also guards max_element below, whose result must not be dereferenced for an empty vector.
    ASSERT_GT(seen.size(), 5u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // From 10% to 90% of a half-second copy takes about 0.4 s, some 80 polls at 5 ms. Asking for
    // just three leaves room for a slow machine.
    const auto between = std::count_if(seen.begin(), seen.end(), [](float p) { return p > 0.1f && p < 0.9f; });
    EXPECT_GT(between, 2) << "progress should be seen part-way";
    EXPECT_LT(*std::max_element(seen.begin(), seen.end()), 1.0f) << "1 only once installed";

    for (const auto& [path, bytes] : files) EXPECT_EQ(platform::Files::ReadText(Installed() / path), bytes) << path;
    EXPECT_EQ(StatusOf("lumara"), PackStatus::Completed);
    EXPECT_EQ(platform::Files::ListFolders(game.DataPath() / "packs").size(), 1u) << "no temporary folder left";
}

// A pack smaller than one read of the copy: its bar still moves through the paced copy instead
// of standing at the end from the first read on.
TEST_F(AssetPacksTest, ASmallPacksProgressMovesThroughThePacedCopy) {
    // Written after the constructor set the content root, and found without setting it again. At
    // 6000 bytes per second, 3000 bytes take 0.5 s.
    content.WritePack("tiny", {{"catalogue/songs/Tiny.json", Payload(3000, 3)}});
    AssetPacks::SetBandwidthLimit(6000);  // half a second for the one read
    auto download = AssetPacks::Download("tiny");
    std::vector<float> seen;
    while (!download->IsDone()) {
        seen.push_back(download->Progress());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(download->Failed()) << download->Error();
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // Progress that jumped from 0 to 1 with the single read would give no values in this range.
    const auto between = std::count_if(seen.begin(), seen.end(), [](float p) { return p > 0.1f && p < 0.9f; });
    EXPECT_GT(between, 5) << "seen " << seen.size() << " values, the last " << (seen.empty() ? 0.0f : seen.back());
}

TEST_F(AssetPacksTest, AnInstalledPackIsStillInstalledAfterARestart) {
    auto download = AssetPacks::Download("lumara");
    Finish(download);
    ASSERT_FALSE(download->Failed()) << download->Error();

    // A new run of the game: a new catalogue over the same content and data folders.
    Catalogue::ResetCurrent();
    // The new catalogue knows no content root, so it must be set before packs are queried.
    Catalogue::Current().SetContentRoot(content.Root());
    EXPECT_EQ(StatusOf("lumara"), PackStatus::Completed);
    auto again = AssetPacks::Download("lumara");
    // Checked without Finish: for a pack that is already installed, Download has to return a
    // finished handle.
    EXPECT_TRUE(again->IsDone()) << "nothing to copy";
    EXPECT_FALSE(again->Failed());
    EXPECT_EQ(again->Progress(), 1.0f);
}

TEST_F(AssetPacksTest, ACancelledDownloadInstallsNothingAndCanStartAgain) {
    // 70002 bytes at 20000 per second take about 3.5 s, time enough to join and cancel the copy
    // before it ends.
    AssetPacks::SetBandwidthLimit(20000);
    auto download = AssetPacks::Download("lumara");
    while (download->BytesDownloaded() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A second request joins the running download: cancelling it cancels the first.
    AssetPacks::Download("lumara")->Cancel();
    // Waits on the first handle although Cancel was called through the second. A cancelled
    // download counts as failed too, so both flags are set.
    Finish(download);
    EXPECT_TRUE(download->Failed());
    EXPECT_TRUE(download->Cancelled());
    EXPECT_NE(download->Error().find("cancelled"), std::string::npos) << download->Error();
    ExpectNothingInstalled();
    EXPECT_EQ(StatusOf("lumara"), PackStatus::Canceled);

    // Canceled is no final state: a new request starts over, now without the slow limit.
    AssetPacks::SetBandwidthLimit(0);
    auto retry = AssetPacks::Download("lumara");
    Finish(retry);
    EXPECT_FALSE(retry->Failed()) << retry->Error();
    EXPECT_EQ(StatusOf("lumara"), PackStatus::Completed);
}

// Each case replaces the store's file but keeps the manifest, whose size and hash still describe
// the original bytes. Using WritePack here would rewrite the manifest and make the changed file
// valid.
TEST_F(AssetPacksTest, AStoreFileThatDoesNotMatchItsManifestFailsTheWholeInstall) {
    struct Case {
        const char* what;
        std::string bytes;  // replaces Voices.wav in the store
        const char* expected;
    } const cases[] = {
        {"same size, one byte changed", [&] {
             std::string b = files["audio/songs/Lumara_a/Voices.wav"];
             // Flips one bit of a copy. The length stays 30000, so only the hash can tell, and the
             // original in files remains good for the repair at the end.
             b[12345] ^= 0x40;
             return b;
         }(),
         "does not match the SHA-256"},
        {"cut short", files["audio/songs/Lumara_a/Voices.wav"].substr(0, 29000), "has 29000 bytes"},
        {"grown", files["audio/songs/Lumara_a/Voices.wav"] + "x", "larger than"},
    };
    // All cases share one data folder, so this also shows that a failed install does not stop the
    // next attempt.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        content.Write("packs/lumara/audio/songs/Lumara_a/Voices.wav", c.bytes);
        auto download = AssetPacks::Download("lumara");
        Finish(download);
        EXPECT_TRUE(download->Failed());
        EXPECT_FALSE(download->Cancelled());
        EXPECT_NE(download->Error().find("audio/songs/Lumara_a/Voices.wav"), std::string::npos) << download->Error();
        EXPECT_NE(download->Error().find(c.expected), std::string::npos) << download->Error();
        ExpectNothingInstalled();
        EXPECT_EQ(StatusOf("lumara"), PackStatus::Failed);
    }
    // Repaired, it installs.
    content.Write("packs/lumara/audio/songs/Lumara_a/Voices.wav", files["audio/songs/Lumara_a/Voices.wav"]);
    auto download = AssetPacks::Download("lumara");
    Finish(download);
    EXPECT_FALSE(download->Failed()) << download->Error();
}

TEST_F(AssetPacksTest, WhatACrashLeftBehindIsNeitherInstalledNorInTheWay) {
    fs::create_directories(game.DataPath() / "packs" / ".partial-lumara" / "audio");
    // The text is not valid JSON, as if writing had stopped midway; the folder must not be taken
    // for an install.
    platform::Files::WriteText(game.DataPath() / "packs" / ".partial-lumara" / "manifest.json", "half");
    EXPECT_EQ(StatusOf("lumara"), PackStatus::NotInstalled);
    auto download = AssetPacks::Download("lumara");
    Finish(download);
    EXPECT_FALSE(download->Failed()) << download->Error();
    // The old folder has the name a download of lumara uses for its temporary files, so it must be
    // gone after a successful install.
    EXPECT_FALSE(fs::exists(game.DataPath() / "packs" / ".partial-lumara"));
}

TEST_F(AssetPacksTest, AnInstallMissingAFileOrOlderThanTheStoreIsNotCompleted) {
    auto download = AssetPacks::Download("lumara");
    Finish(download);
    ASSERT_EQ(StatusOf("lumara"), PackStatus::Completed);

    // Noticed by the next query in the same run, without a new catalogue.
    fs::remove(Installed() / "audio/songs/Lumara_a/Inst.wav");
    EXPECT_EQ(StatusOf("lumara"), PackStatus::NotInstalled);
    Finish(AssetPacks::Download("lumara"));
    ASSERT_EQ(StatusOf("lumara"), PackStatus::Completed);

    // The store gets a newer pack: the installed copy is out of date until downloaded again.
    files["catalogue/songs/Lumara_a.json"] = R"({"Charts": []})";
    // The JSON grows from 2 to 14 bytes and gets a new hash in the manifest, which the installed
    // copy no longer matches.
    content.WritePack("lumara", files);
    EXPECT_EQ(StatusOf("lumara"), PackStatus::NotInstalled);
    Finish(AssetPacks::Download("lumara"));
    EXPECT_EQ(StatusOf("lumara"), PackStatus::Completed);
    EXPECT_EQ(platform::Files::ReadText(Installed() / "catalogue/songs/Lumara_a.json"), R"({"Charts": []})");
}

TEST_F(AssetPacksTest, NamesAndPathsFromOutsideNeverReachOutOfTheDataFolder) {
    // These are refused before Download returns, so the loop needs no Finish.
    for (const char* name : {"../lumara", "a/b", "", ".partial-lumara", "nosuchpack"}) {
        auto download = AssetPacks::Download(name);
        EXPECT_TRUE(download->IsDone()) << name;
        EXPECT_TRUE(download->Failed()) << name;
        EXPECT_FALSE(download->Error().empty()) << name;
    }
    // A manifest naming a file outside the pack is refused before anything is copied.
    content.Write("secret.txt", "not part of any pack");
    // From packs/evil, two steps up lead to the content root, where secret.txt exists with exactly
    // the 20 bytes listed. A missing file or a wrong size therefore cannot be the reason for the
    // refusal.
    content.Write("packs/evil/manifest.json",
                  R"({"pack": "evil", "files": [{"path": "../../secret.txt", "size": 20, "sha256": ")" +
                      std::string(64, 'a') + R"("}]})");
    auto download = AssetPacks::Download("evil");
    Finish(download);
    EXPECT_TRUE(download->Failed());
    EXPECT_NE(download->Error().find("leaves the pack folder"), std::string::npos) << download->Error();
    EXPECT_FALSE(fs::exists(game.DataPath() / "packs" / "evil"));
    // The same two steps up from the install folder would end here, in the data folder itself.
    EXPECT_FALSE(fs::exists(game.DataPath() / "secret.txt"));
}

TEST_F(AssetPacksTest, ClosingTheCatalogueMidDownloadLeavesNoHalfPack) {
    // About 7 seconds for the whole pack, so the reset falls inside the copy.
    AssetPacks::SetBandwidthLimit(10000);
    auto download = AssetPacks::Download("lumara");
    while (download->BytesDownloaded() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Catalogue::ResetCurrent();
    // No Finish here: ResetCurrent must have ended the download and removed its files by the time
    // it returns.
    EXPECT_TRUE(download->IsDone());
    EXPECT_TRUE(download->Cancelled());
    ExpectNothingInstalled();
}

// Does not use the fixture, whose constructor sets a limit and would hide the default.
TEST(AssetPacksSettings, BandwidthComesFromTheEnvironmentOrTheDefault) {
    ::unsetenv("BEATDUEL_PACK_BANDWIDTH");
    testing_support::HeadlessGame game;
    EXPECT_EQ(AssetPacks::BandwidthLimit(), AssetPacks::kDefaultBandwidthBytesPerSecond);
    AssetPacks::SetBandwidthLimit(5);
    EXPECT_EQ(AssetPacks::BandwidthLimit(), 5);
    // Drops the limit of 5 set above. Without this the set value would still be in force and the
    // variable would not be looked at.
    platform::ResetAllStatics();
    ::setenv("BEATDUEL_PACK_BANDWIDTH", "12345", 1);
    EXPECT_EQ(AssetPacks::BandwidthLimit(), 12345);
    ::unsetenv("BEATDUEL_PACK_BANDWIDTH");
}

}  // namespace

TEST_F(AssetPacksTest, AnInstalledFileDamagedInPlaceIsFoundAtTheNextStartAndReinstalled) {
    Finish(AssetPacks::Download("lumara"));
    ASSERT_EQ(StatusOf("lumara"), PackStatus::Completed);
    // Same size, other bytes: a size check alone would take it.
    std::string damaged = files["audio/songs/Lumara_a/Inst.wav"];
    // Changes one bit and leaves the size at 40000.
    damaged[20000] ^= 0x01;
    platform::Files::WriteText(Installed() / "audio/songs/Lumara_a/Inst.wav", damaged);

    Catalogue::ResetCurrent();
    // Cleared after the old catalogue is gone, so the message found below comes from the new
    // start. StatusOf must run before the log is read.
    platform::Log::ClearRecent();
    Catalogue::Current().SetContentRoot(content.Root());
    EXPECT_EQ(StatusOf("lumara"), PackStatus::NotInstalled);
    EXPECT_NE(platform::Log::Recent().find("\"audio/songs/Lumara_a/Inst.wav\" does not match its SHA-256"), std::string::npos)
        << platform::Log::Recent();
    auto download = AssetPacks::Download("lumara");
    Finish(download);
    EXPECT_FALSE(download->Failed()) << download->Error();
    EXPECT_EQ(platform::Files::ReadText(Installed() / "audio/songs/Lumara_a/Inst.wav"), files["audio/songs/Lumara_a/Inst.wav"]);
    EXPECT_EQ(StatusOf("lumara"), PackStatus::Completed);
}

TEST_F(AssetPacksTest, PackNamesTooLongForTheInstallFoldersAreRefusedWhenTheStoreIsRead) {
    // One name exactly at the limit of 245 bytes and one a single byte over it.
    const std::string fits(245, 'p');
    const std::string tooLong(246, 'q');
    content.WritePack(fits, {{"a.bin", Payload(100, 3)}});
    content.WritePack(tooLong, {{"a.bin", Payload(100, 4)}});
    Catalogue::ResetCurrent();
    Catalogue::Current().SetContentRoot(content.Root());
    auto fine = AssetPacks::Download(fits);
    Finish(fine);
    EXPECT_FALSE(fine->Failed()) << fine->Error();
    auto refused = AssetPacks::Download(tooLong);
    EXPECT_TRUE(refused->IsDone());
    EXPECT_TRUE(refused->Failed());
    EXPECT_NE(refused->Error().find("longer than 245 bytes"), std::string::npos) << refused->Error();
    // To a query, a refused pack looks like one the store does not have.
    EXPECT_EQ(StatusOf(tooLong), PackStatus::Unknown);
}
