// `beatduel content check|list` on the demo content and on a damaged copy of it, the demo's
// catalogue as the menu sees it, its asset pack installed the way the game installs it, and the
// command's usage errors.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/ContentCommand.h"
#include "chart/BundleConversion.h"
#include "content/ContentLoader.h"
#include "content/MenuAsyncData.h"
#include "platform/DataFolder.h"
#include "platform/assets/AssetPacks.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::assets::AssetPacks;
using platform::assets::Catalogue;
using platform::assets::PackStatus;

// The environment's demo content, else this build's (which tests/content/CMakeLists.txt names).
fs::path DemoContent() {
    // The pointer is tested before it is read because getenv gives null for an unset variable. A
    // variable that is set but empty also falls through to the build's folder.
    if (const char* path = std::getenv("BEATDUEL_DEMO_CONTENT"); path && *path) return path;
    return BEATDUEL_DEFAULT_CONTENT;
}

// This is a macro because GTEST_SKIP returns from the function it is written in; inside a helper
// it would leave only the helper and the test would run on. It expands to a bare if, whose
// semicolon the caller supplies.
#define REQUIRE_DEMO_CONTENT()                                                          \
    if (DemoContent().empty() || !fs::exists(DemoContent() / "catalogue/keys.json")) \
    GTEST_SKIP() << "no demo content at " << DemoContent()

struct CommandRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the command in this process with string streams in place of the console, so a test can
// compare the status and both outputs. The arguments start at the action, without a program name.
CommandRun Content(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = app::RunContentCommand(args, out, err);
    return {status, out.str(), err.str()};
}

// Changes the first occurrence only. The ASSERT leaves just this helper, so when the text is
// absent the file stays as it was, the failure is recorded and the calling test goes on.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = platform::Files::ReadText(file);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << file;
    text.replace(at, from.size(), to);
    platform::Files::WriteText(file, text);
}

TEST(ContentCommand, CheckPassesOnTheDemoContent) {
    REQUIRE_DEMO_CONTENT();
    testing_support::HeadlessGame game;
    const CommandRun run = Content({"check", DemoContent().string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The leading comma and space matter: a bare "0 problems" would also match inside "10
    // problems".
    EXPECT_NE(run.out.find(", 0 problems"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" 2 packs, "), std::string::npos) << run.out;  // a bundle's songs and the extras
}

TEST(ContentCommand, CheckNamesTheFileOfEveryBreakInADamagedCopy) {
    REQUIRE_DEMO_CONTENT();
    testing_support::HeadlessGame game;
    testing_support::TempDir temp;
    const fs::path copy = temp.Path() / "content";
    // The damage is done to a copy, so the demo content that the other tests share stays intact.
    // Without the recursive option the contents of nested folders would be left out.
    fs::copy(DemoContent(), copy, fs::copy_options::recursive);

    // An opponent with four animations: the last entry is dropped.
    {
        const fs::path file = copy / "catalogue/songs/Kaldor_cinder.json";
        rapidjson::Document record;
        record.Parse(platform::Files::ReadText(file).c_str());
        ASSERT_TRUE(record.IsObject());
        auto& animations = record["Animations"];
        // Pins the starting count, since the expected message depends on it: five entries less the
        // popped one give the "holds 4 entries" looked for below.
        ASSERT_EQ(animations.Size(), 5u);
        animations.PopBack();
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        record.Accept(writer);
        platform::Files::WriteText(file, text.GetString());
    }
    // The brackets are left open, so this is not complete JSON. The chart is the third of its
    // song, hence Charts[2] in the expected line, which stops before the parser's own wording.
    platform::Files::WriteText(copy / "charts/Tavish_mistral/hard.json", "{\"song\": {\"notes\": [");
    Replace(copy / "catalogue/menu.json", "\"<color=#FF6B6B>Kaldor</color>\"", "\"Kaldor\"");
    // The record remains valid JSON of the right shape; only the file it points to is absent, so
    // the check has to look on disk to notice.
    Replace(copy / "catalogue/songs/Vondra_lumen.json", "\"Inst\": \"audio/songs/Vondra_lumen/Inst.ogg\"",
            "\"Inst\": \"audio/songs/Vondra_lumen/Missing.ogg\"");
    // The manifest still lists the old size, so the shortened file disagrees with it. The 1000
    // returns in the expected message.
    fs::resize_file(copy / "packs/lumara/audio/songs/Lumara_tidewell/Voices.ogg", 1000);
    // Week records: a dialog under another song's name, a missing video, a kind no controller has.
    Replace(copy / "catalogue/weeks/Kaldor.json", "\"AssetName\": \"Kaldor_cinder\"", "\"AssetName\": \"Kaldor_cindr\"");
    Replace(copy / "catalogue/weeks/Zorvik.json", "\"video\": \"apple.mp4\"", "\"video\": \"pear.mp4\"");
    Replace(copy / "catalogue/weeks/Tavish.json", "\"kind\": \"tavish\"", "\"kind\": \"tavsh\"");

    // The folder goes in through --content here, while the test above passes it as a plain
    // argument, so both ways of naming it are covered.
    const CommandRun run = Content({"check", "--content", copy.string()});
    EXPECT_EQ(run.status, 1) << run.out;
    // The eight edits above give one line each. The closing ", 8 problems" therefore also proves
    // that no single break is reported twice and that the untouched content adds nothing.
    const std::vector<std::string> expected = {
        "catalogue/songs/Kaldor_cinder.json: Animations holds 4 entries; the opponent needs at least five",
        "charts/Tavish_mistral/hard.json: Charts[2]: ",
        "catalogue/menu.json: bundleAsyncDatas[0].BundleName \"Kaldor\" does not wrap a name in a tag",
        "catalogue/songs/Vondra_lumen.json: Inst: \"audio/songs/Vondra_lumen/Missing.ogg\" does not exist",
        "packs/lumara/manifest.json: asset pack \"lumara\": \"audio/songs/Lumara_tidewell/Voices.ogg\" has 1000 bytes",
        "catalogue/weeks/Kaldor.json: no dialog for the song \"Kaldor_cinder\"",
        "catalogue/weeks/Zorvik.json: the video \"pear.mp4\" is missing",
        "catalogue/weeks/Tavish.json: kind: names no cutscene controller: \"tavsh\"",
        ", 8 problems",
    };
    for (const auto& line : expected) EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

// With --data, the player's songs that cannot be played are named: song folders left out of
// free play, and songs an earlier conversion left behind (with the reason it gave).
TEST(ContentCommand, CheckNamesTheSongsAConversionLeftBehind) {
    REQUIRE_DEMO_CONTENT();
    testing_support::TempDir data;
    // Parent folders are made first because an ofstream does not create them. The stream is a
    // temporary, so the file is flushed and closed when the statement ends, before the conversion
    // reads it.
    auto write = [&](const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    };
    write(data.Path() / "Songs" / "Pack" / "Bad" / "meta.json", "{no");
    write(data.Path() / "Songs" / "Pack" / "Bad" / "Chart.json", "{}");
    // The position of this call decides the two outcomes: "Bad" is already there and fails with a
    // reason, while "Old" is written afterwards and so has no attempt to report.
    Vyxora::BundleConversion(data.Path()).RunToEnd();
    write(data.Path() / "Songs" / "Later" / "Old" / "Chart.json", "{}");  // come since: never tried
    const CommandRun run = Content({"check", "--content", DemoContent().string(), "--data", data.Path().string()});
    // The demo content alone gives status 0, as the first test shows, so the 1 here comes from the
    // player's songs.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("NewBundles/Pack/Bad: not converted: meta.json cannot be read: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Songs/Later/Old: not converted: not converted yet (beatduel migrate converts it)"), std::string::npos)
        << run.out;
    // Both songs count as waiting, the one whose conversion failed as well as the one that has not
    // been tried.
    EXPECT_NE(run.out.find("0 playable, 0 left out, 2 waiting for conversion"), std::string::npos) << run.out;
}

TEST(ContentCommand, ListShowsEachBundleWithItsSongsAndEachWeek) {
    REQUIRE_DEMO_CONTENT();
    testing_support::HeadlessGame game;
    const CommandRun run = Content({"list"});  // the build's demo content by default
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* part : {"Free play: 10 bundles", "Brindle_tolvane", "Tolvane", "Lumara_tidewell", "lumara",
                             "Easy, Normal, Hard", "Story: 8 weeks", "(save name weekKaldor)", "Kaldor_sigmaroad"}) {
        EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
    }
    // Bundle names in the catalogue carry colour tags, which the listing has to strip before it
    // prints them.
    EXPECT_EQ(run.out.find("<color"), std::string::npos) << "names are printed plain\n" << run.out;
    EXPECT_NE(run.out.find("0. Kaldor  (3 songs)"), std::string::npos) << run.out;
}

TEST(ContentCommand, BadUsageSaysHowToUseIt) {
    // The statuses separate two kinds of failure: 2 for a command line that makes no sense, 1 for
    // a well-formed command whose folder cannot be used.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    } const cases[] = {
        {{}, 2, "say check or list"},
        {{"polish"}, 2, "unknown action \"polish\""},
        {{"check", "a", "b"}, 2, "too many arguments"},
        {{"list", "--content"}, 2, "--content needs a folder"},
        {{"check", "/no/such/folder"}, 1, "is not a folder"},
    };
    for (const auto& c : cases) {
        const CommandRun run = Content(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // Asking for help is not a usage error, so it ends with 0.
    EXPECT_EQ(Content({"--help"}).status, 0);
}

// The demo as the game meets it on first start: the menu fills from the catalogue, the packed
// bundle's pack is not installed, a download installs it and its songs load.
TEST(DemoCatalogue, TheMenuFillsAndThePackedBundleInstallsOnDemand) {
    REQUIRE_DEMO_CONTENT();
    testing_support::HeadlessGame game;
    // The folder is chosen before the component is added, because the component's lists are read
    // right after AddComponent with no update in between.
    content::UseContentFolder(DemoContent());
    auto& menu = game.MakeObject("menu data").AddComponent<content::MenuAsyncData>();
    ASSERT_TRUE(menu.loadError.empty()) << menu.loadError;
    ASSERT_GE(menu.bundleAsyncDatas.size(), 3u);
    // The loops keep the last packed song they meet; which one it is does not matter, as long as
    // there is one to install and load.
    std::string packed;
    std::size_t largest = 0;
    for (const auto& bundle : menu.bundleAsyncDatas) {
        largest = std::max(largest, bundle.songs.size());
        for (const auto& song : bundle.songs) {
            if (!song.packName.empty()) packed = song.assetName;
        }
    }
    EXPECT_GT(largest, 12u);
    // Guards the next statement, which looks this key up and dereferences the result without a
    // test.
    ASSERT_FALSE(packed.empty());
    const std::string pack = Catalogue::Current().FindKey(packed)->pack;

    auto query = AssetPacks::GetPackStates({pack});
    while (!query->IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // This has to be asked before the download below, after which the pack would no longer count
    // as not installed.
    EXPECT_EQ(query->States().at(0).status, PackStatus::NotInstalled);

    AssetPacks::SetBandwidthLimit(0);
    auto download = AssetPacks::Download(pack);
    download->Wait();
    ASSERT_FALSE(download->Failed()) << download->Error();
    // The load comes only after the download has succeeded; a packed song whose pack is absent
    // fails with a "not installed" error.
    auto song = Catalogue::Current().LoadAsync<content::SongAsyncData>(packed);
    song->Wait();
    ASSERT_FALSE(song->Failed()) << song->Error();
    EXPECT_EQ(song->Result()->Charts.size(), 3u);
}

}  // namespace
