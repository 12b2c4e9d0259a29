/*
 * Runs the conversion of old song bundles over generated folder trees and checks the files, counts
 * and reports it leaves. Songs start in Songs, are moved to NewBundles, get a new chart name and
 * meta there, and then go on into Bundles. A song that fails or finds its place taken stays in
 * NewBundles, where a later run picks it up. The free functions tested beside it say whether a run
 * is needed, whether anything changed since the last one, and which songs wait. All state between
 * runs is on disk, so a new BundleConversion on the same folder continues the work.
 */
#include "chart/BundleConversion.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "OldBundleTree.h"
#include "chart/ChartError.h"
#include "chart/SongMetaJson.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;
using testing_support::AddOldSong;
using testing_support::ChartFor;
using testing_support::OldMeta;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;
using Vyxora::BundleConversion;

// Lists one level only, sorted because directory order is not fixed. A missing folder and an empty
// one both give an empty list, so checks that must tell them apart use fs::exists.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    if (!fs::exists(folder)) return names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps the order in which the failures were reported, so comparing the result also checks that
// order.
std::vector<std::string> FailedPlaces(const Vyxora::ConversionSummary& summary) {
    std::vector<std::string> places;
    for (const auto& failure : summary.failures) places.push_back(failure.what);
    return places;
}

TEST(StripIllegalCharacters, RemovesTheNineCharacters) {
    // Nine separators between ten letters: each forbidden character is dropped without a
    // replacement.
    EXPECT_EQ(Vyxora::StripIllegalCharacters("a?b<c>d:e\"f/g\\h|i*j"), "abcdefghij");
    EXPECT_EQ(Vyxora::StripIllegalCharacters("?<>:\"/\\|*"), "");
    EXPECT_EQ(Vyxora::StripIllegalCharacters("Hard"), "Hard");
}

TEST(ChartFileNameFor, StripsLowersAndRefusesUnsafeNames) {
    struct Case {
        std::string difficulty;
        std::optional<std::string> file;
    };
    const Case cases[] = {
        {"Hard", "Chart-hard.json"},
        {"Hard*", "Chart-hard.json"},
        {"H:ard", "Chart-hard.json"},
        {"??**", "Chart-.json"},
        {"", "Chart-.json"},
        {"../../x", std::nullopt},
        {"..", std::nullopt},
        {"a..b", std::nullopt},
        {"Tab\there", std::nullopt},
        {"line\nbreak", std::nullopt},
        {std::string(64, 'x'), "Chart-" + std::string(64, 'x') + ".json"},
        {std::string(65, 'x'), std::nullopt},
        {"Über Hard", "Chart-Über hard.json"},
    };
    for (const auto& c : cases) EXPECT_EQ(Vyxora::ChartFileNameFor(c.difficulty), c.file) << c.difficulty;
}

// The edge cases of the conversion, over one generated old tree.
TEST(BundleConversion, ConvertsEveryOldSongAndMovesBundles) {
    TempDir dir;
    const fs::path data = dir.Path();
    // The three difficulties "Hard", "Hard*" and "H:ard" must all end in the same chart file name,
    // while "?*" and a missing difficulty leave the name part empty.
    AddOldSong(data, "Pack", "Plain", OldMeta("Plain", "Hard"));
    AddOldSong(data, "Pack", "Starred", OldMeta("Starred", "Hard*"));
    AddOldSong(data, "Pack", "Colon", OldMeta("Colon", "H:ard"));
    AddOldSong(data, "Pack", "Nothing", OldMeta("Nothing", "?*"));
    AddOldSong(data, "Pack", "NoName", OldMeta("NoName", std::nullopt));
    AddOldSong(data, "Other", "NoMeta", std::nullopt);
    // A song folder with nothing in it, to be counted as skipped and not as a failure.
    fs::create_directories(data / "Songs" / "Other" / "Empty");

    BundleConversion conversion(data);
    std::vector<std::string> texts;
    std::vector<float> fills;
    // One song or move may take several steps, so a text is stored only when it differs from the
    // last. The list then holds each phase once, in the order it was shown.
    while (conversion.Step()) {
        if (texts.empty() || texts.back() != conversion.Text()) texts.push_back(conversion.Text());
        fills.push_back(conversion.Fill());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{Vyxora::kTextMoving, Vyxora::kTextConverting, Vyxora::kTextFinishing}));
    EXPECT_FLOAT_EQ(conversion.Fill(), 1.0f);

    const auto& summary = conversion.Summary();
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(summary.failures.empty()) << summary.failures.front().reason;
    // The five songs of Pack are converted. NoMeta and Empty from Other fall under the next two
    // counts, and the two bundles are Pack and Other.
    EXPECT_EQ(summary.songsConverted, 5);
    EXPECT_EQ(summary.songsWithoutMeta, 1);
    EXPECT_EQ(summary.foldersSkipped, 1);
    EXPECT_EQ(summary.bundlesMoved, 2);
    EXPECT_TRUE(summary.oldFolderRemoved);
    EXPECT_FALSE(fs::exists(data / "Songs"));
    EXPECT_TRUE(Names(data / "NewBundles").empty());

    const fs::path pack = data / "Bundles" / "Pack";
    for (const char* song : {"Plain", "Starred", "Colon"}) {
        EXPECT_EQ(Names(pack / song), (std::vector<std::string>{"Chart-hard.json", "meta.json", "meta.v1.json"})) << song;
        // The chart is renamed, not rewritten: its content has to be the same byte for byte.
        EXPECT_EQ(ReadFile(pack / song / "Chart-hard.json"), ChartFor(song));
    }
    EXPECT_EQ(Names(pack / "Nothing"), (std::vector<std::string>{"Chart-.json", "meta.json", "meta.v1.json"}));
    EXPECT_EQ(Names(pack / "NoName"), (std::vector<std::string>{"Chart-.json", "meta.json", "meta.v1.json"}));
    // The chart author lands under "Song Character"; difficulties and stage are null; the old
    // meta is kept whole.
    EXPECT_EQ(ReadFile(pack / "Plain" / "meta.json"),
              "{\"Song Name\":\"Plain\",\"Song Character\":\"Charter of Plain\",\"Song Difficulties\":null,"
              "\"Song Description\":\"About Plain\",\"Stage\":null}");
    EXPECT_EQ(ReadFile(pack / "Plain" / "meta.v1.json"), OldMeta("Plain", "Hard"));
    // A chart without a meta keeps its old name and moves with its bundle.
    EXPECT_EQ(Names(data / "Bundles" / "Other" / "NoMeta"), (std::vector<std::string>{"Chart.json"}));
}

// A failing song is skipped and reported and stays in NewBundles; every other song of its
// bundle goes on into Bundles. The game does not ask again until a leftover changes, and a
// second run after the fix takes it into the bundle beside the others.
TEST(BundleConversion, LeavesOnlyTheFailingSongsBehindAndTakesThemOnceMended) {
    TempDir dir;
    const fs::path data = dir.Path();
    AddOldSong(data, "Broken", "Good", OldMeta("Good", "Easy"));
    // Not valid JSON, so this song fails while its meta is read.
    AddOldSong(data, "Broken", "Bad", "{not json");
    // The escape is valid JSON, so this meta can be read. It puts a control character into the
    // difficulty, and the song fails later, when the chart file name is made.
    AddOldSong(data, "Unsafe", "Control", "{\"songName\":\"Control\",\"difficultyName\":\"bad\\u0001name\"}");
    AddOldSong(data, "Fine", "Song", OldMeta("Song", "Normal"));
    ASSERT_TRUE(Vyxora::HasSomethingNewToConvert(data));

    BundleConversion first(data);
    first.RunToEnd();
    // The places are under NewBundles, not Songs, because the move comes before the conversion.
    EXPECT_EQ(FailedPlaces(first.Summary()),
              (std::vector<std::string>{"NewBundles/Broken/Bad", "NewBundles/Unsafe/Control"}));
    EXPECT_NE(first.Summary().failures[0].reason.find("meta.json cannot be read"), std::string::npos);
    EXPECT_NE(first.Summary().failures[1].reason.find("no safe file name"), std::string::npos);
    EXPECT_EQ(first.Summary().songsLeftBehind, 2);
    // Unsafe is missing since its only song failed; Broken is there because Good went on without
    // Bad.
    EXPECT_EQ(Names(data / "Bundles"), (std::vector<std::string>{"Broken", "Fine"}));
    EXPECT_EQ(Names(data / "Bundles" / "Broken" / "Good"),
              (std::vector<std::string>{"Chart-easy.json", "meta.json", "meta.v1.json"}));
    EXPECT_EQ(Names(data / "NewBundles" / "Broken"), (std::vector<std::string>{"Bad"}));
    EXPECT_EQ(Names(data / "NewBundles" / "Unsafe"), (std::vector<std::string>{"Control"}));
    // The old folder goes even after failures, as the failed songs already lie in NewBundles.
    EXPECT_FALSE(fs::exists(data / "Songs"));
    // Two different questions: this one is true as long as a bundle waits, the next only when
    // something has changed since the last run. Asking just this one at a start would bring the
    // conversion up each time for songs that cannot be converted.
    EXPECT_TRUE(Vyxora::NeedsBundleConversion(data)) << "migrate still has something to try";
    EXPECT_FALSE(Vyxora::HasSomethingNewToConvert(data)) << "nothing the last run did not try";
    const auto waiting = Vyxora::SongsWaitingForConversion(data);
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(waiting[0].what, "NewBundles/Broken/Bad");
    EXPECT_NE(waiting[0].reason.find("meta.json cannot be read"), std::string::npos) << waiting[0].reason;
    // Told once at a start, then not again.
    EXPECT_EQ(Vyxora::TakeUntoldLeftovers(data).size(), 2u);
    EXPECT_TRUE(Vyxora::TakeUntoldLeftovers(data).empty());
    EXPECT_FALSE(Vyxora::HasSomethingNewToConvert(data));

    // Rewriting the meta in place is enough to be noticed; the song does not have to be moved or
    // renamed.
    WriteFile(data / "NewBundles" / "Broken" / "Bad" / "meta.json", OldMeta("Bad", "Hard"));
    EXPECT_TRUE(Vyxora::HasSomethingNewToConvert(data)) << "a mended song is new";
    WriteFile(data / "NewBundles" / "Unsafe" / "Control" / "meta.json", OldMeta("Control", "Hard"));
    BundleConversion second(data);
    second.RunToEnd();
    EXPECT_TRUE(second.Summary().failures.empty());
    // Only the two mended songs are counted; Good and Song were finished by the first run.
    EXPECT_EQ(second.Summary().songsConverted, 2);
    EXPECT_EQ(Names(data / "Bundles"), (std::vector<std::string>{"Broken", "Fine", "Unsafe"}));
    EXPECT_EQ(Names(data / "Bundles" / "Broken"), (std::vector<std::string>{"Bad", "Good"}));
    // The second run adds to the bundle without touching the song already there, so the backup
    // still holds the old meta.
    EXPECT_EQ(ReadFile(data / "Bundles" / "Broken" / "Good" / "meta.v1.json"), OldMeta("Good", "Easy"));
    EXPECT_FALSE(Vyxora::NeedsBundleConversion(data));
    EXPECT_FALSE(Vyxora::HasSomethingNewToConvert(data));
    EXPECT_FALSE(fs::exists(data / "NewBundles" / Vyxora::kLeftBehindRecord)) << "nothing left, nothing recorded";
}

// Bundles merge song by song into bundles of the same name; only a song whose place is taken
// stays where it is, reported. Songs goes only once empty (a loose file keeps it).
TEST(BundleConversion, MergesSongBySongAndKeepsASongWhosePlaceIsTaken) {
    TempDir dir;
    const fs::path data = dir.Path();
    AddOldSong(data, "Taken", "A", OldMeta("A", "Hard"));
    AddOldSong(data, "Taken", "B", OldMeta("B", "Hard"));
    AddOldSong(data, "Free", "C", OldMeta("C", "Hard"));
    // The bundle exists already with a song of the player's own, so B has to be merged in beside
    // it.
    WriteFile(data / "Bundles" / "Taken" / "Mine" / "meta.json", "{}");
    // Takes the place the old song A needs, with a content of its own to show whether it gets
    // overwritten.
    WriteFile(data / "Bundles" / "Taken" / "A" / "meta.json", "{\"Song Name\":\"the player's A\"}");
    WriteFile(data / "Songs" / "notes.txt", "the player's own file");
    // An earlier run's leftover of the same bundle waits in NewBundles.
    WriteFile(data / "NewBundles" / "Free" / "D" / "Chart.json", ChartFor("D"));

    BundleConversion conversion(data);
    conversion.RunToEnd();
    const auto& summary = conversion.Summary();
    // Only A is reported. Its bundle's name being in use is no failure, as the clash is judged for
    // each song.
    EXPECT_EQ(FailedPlaces(summary), (std::vector<std::string>{"NewBundles/Taken/A"}));
    ASSERT_EQ(summary.failures.size(), 1u);
    EXPECT_NE(summary.failures[0].reason.find("Bundles/Taken/A\" exists already"), std::string::npos) << summary.failures[0].reason;
    EXPECT_EQ(Names(data / "Bundles" / "Taken"), (std::vector<std::string>{"A", "B", "Mine"}));
    EXPECT_EQ(ReadFile(data / "Bundles" / "Taken" / "A" / "meta.json"), "{\"Song Name\":\"the player's A\"}");
    EXPECT_EQ(Names(data / "NewBundles" / "Taken"), (std::vector<std::string>{"A"}));
    // C comes from Songs and D from the earlier leftover; both arrive in one bundle though they
    // started in different folders.
    EXPECT_EQ(Names(data / "Bundles" / "Free"), (std::vector<std::string>{"C", "D"}));
    // A loose file belongs to no bundle, so it is neither moved nor deleted. It is listed by name
    // and keeps Songs in place.
    EXPECT_EQ(summary.leftInOldFolder, (std::vector<std::string>{"notes.txt"}));
    EXPECT_EQ(ReadFile(data / "Songs" / "notes.txt"), "the player's own file");
    EXPECT_FALSE(Vyxora::HasSomethingNewToConvert(data));
    // Freeing the place is a change too.
    fs::rename(data / "Bundles" / "Taken" / "A", data / "Bundles" / "Taken" / "A (mine)");
    // The leftover itself has not changed here, only its destination, so the check has to look at
    // Bundles as well as at the waiting song.
    EXPECT_TRUE(Vyxora::HasSomethingNewToConvert(data));
}

// The states an interrupted run can leave a song in, resumed by a second run.
TEST(BundleConversion, ResumesSongsLeftHalfWay) {
    TempDir dir;
    const fs::path data = dir.Path();
    // The songs are put straight into NewBundles, with no Songs folder, as if the move had
    // finished before the run broke off.
    const fs::path waiting = data / "NewBundles" / "Pack";
    // Renamed, meta not yet written.
    WriteFile(waiting / "Renamed" / "Chart-hard.json", ChartFor("Renamed"));
    // The meta is still in the old form but Chart.json is gone, so a second run must accept the
    // new chart name as work already done.
    WriteFile(waiting / "Renamed" / "meta.json", OldMeta("Renamed", "Hard"));
    // Backup written, not yet renamed.
    WriteFile(waiting / "Backed" / "Chart.json", ChartFor("Backed"));
    WriteFile(waiting / "Backed" / "meta.json", OldMeta("Backed", "Hard"));
    // The backup exists while the meta is still old, so finding one cannot be taken as a sign that
    // the song is finished.
    WriteFile(waiting / "Backed" / "meta.v1.json", OldMeta("Backed", "Hard"));
    // Done.
    WriteFile(waiting / "Done" / "Chart-hard.json", ChartFor("Done"));
    // The form of this meta marks the song as done; there is no backup beside it, and none is
    // needed.
    WriteFile(waiting / "Done" / "meta.json", "{\"Song Name\":\"Done\",\"Song Character\":null,\"Song Difficulties\":null,"
                                              "\"Song Description\":null,\"Stage\":null}");
    ASSERT_TRUE(Vyxora::NeedsBundleConversion(data));

    BundleConversion conversion(data);
    conversion.RunToEnd();
    EXPECT_TRUE(conversion.Summary().failures.empty());
    // The two half-done songs count as converted in this run and the finished one separately,
    // though all three are moved into Bundles.
    EXPECT_EQ(conversion.Summary().songsConverted, 2);
    EXPECT_EQ(conversion.Summary().songsAlreadyConverted, 1);
    for (const char* song : {"Renamed", "Backed", "Done"}) {
        const fs::path folder = data / "Bundles" / "Pack" / song;
        EXPECT_EQ(ReadFile(folder / "Chart-hard.json"), ChartFor(song)) << song;
        EXPECT_EQ(Vyxora::DetectMetaForm(ReadFile(folder / "meta.json")), Vyxora::MetaForm::Current) << song;
    }
    // Renamed started without a backup, so the resumed run has to save the old meta before it
    // writes the new one.
    EXPECT_EQ(ReadFile(data / "Bundles" / "Pack" / "Renamed" / "meta.v1.json"), OldMeta("Renamed", "Hard"));
}

TEST(SongMetaJson, ReadsBothFormsAndTellsThemApart) {
    const auto old = Vyxora::ReadSongMeta(OldMeta("X", "Hard"));
    EXPECT_EQ(old.songName, "X");
    EXPECT_EQ(old.difficultyName, "Hard");
    EXPECT_FLOAT_EQ(old.difficultyColor.r, 1.0f);
    EXPECT_EQ(old.formatVersion, 2);
    // An empty object is accepted, and the missing version reads as 2.
    EXPECT_EQ(Vyxora::ReadSongMeta("{}").formatVersion, 2);
    // An explicit null leaves the optional without a value, where a number in the same place is an
    // error.
    EXPECT_FALSE(Vyxora::ReadSongMeta("{\"songName\":null}").songName);
    // Well-formed JSON of the wrong shape gives a ChartError, and text that breaks off gives a
    // ParseError.
    EXPECT_THROW(Vyxora::ReadSongMeta("{\"songName\":3}"), Vyxora::ChartError);
    EXPECT_THROW(Vyxora::ReadSongMeta("[1]"), Vyxora::ChartError);
    EXPECT_THROW(Vyxora::ReadSongMeta("{"), Vyxora::ParseError);

    Vyxora::SongMetaV2 meta;
    meta.songName = "S";
    meta.difficulties = std::vector<std::string>{"easy", "hard"};
    const std::string written = Vyxora::WriteSongMetaV2(meta);
    // Fields without a value are written as null, not left out, and the keys have a fixed order,
    // so the text can be compared exactly.
    EXPECT_EQ(written, "{\"Song Name\":\"S\",\"Song Character\":null,\"Song Difficulties\":[\"easy\",\"hard\"],"
                       "\"Song Description\":null,\"Stage\":null}");
    EXPECT_EQ(Vyxora::ReadSongMetaV2(written).difficulties, meta.difficulties);
    EXPECT_EQ(Vyxora::DetectMetaForm(written), Vyxora::MetaForm::Current);
    EXPECT_EQ(Vyxora::DetectMetaForm(OldMeta("X", "Hard")), Vyxora::MetaForm::Old);
    // Without any key to go by, the meta counts as old, so a song with an empty meta is still
    // converted.
    EXPECT_EQ(Vyxora::DetectMetaForm("{}"), Vyxora::MetaForm::Old);
}

}  // namespace

namespace {

// What opens the conversion screen at start.
TEST(NeedsBundleConversion, OnlyBundlesInTheOldOrTheTemporaryFolderCount) {
    struct Case {
        const char* name;
        std::vector<std::string> folders;
        std::vector<std::string> files;
        bool needed;
    };
    // What counts is a folder inside Songs or NewBundles. Either one being there but empty is not
    // enough, nor is a loose file, and Bundles is not looked at.
    const Case cases[] = {
        {"nothing", {}, {}, false},
        {"an empty old folder", {"Songs"}, {}, false},
        {"a loose file only", {"Songs"}, {"Songs/readme.txt"}, false},
        {"an old bundle", {"Songs/Pack"}, {}, true},
        {"a bundle left half way", {"NewBundles/Pack"}, {}, true},
        {"converted bundles only", {"Bundles/Pack", "NewBundles"}, {}, false},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so that folders from one do not decide the next.
        TempDir dir;
        for (const auto& folder : c.folders) fs::create_directories(dir.Path() / folder);
        for (const auto& file : c.files) WriteFile(dir.Path() / file, "x");
        EXPECT_EQ(Vyxora::NeedsBundleConversion(dir.Path()), c.needed) << c.name;
    }
}

}  // namespace
