/*
 * Checks the way from osu! beatmap text to a playable chart. ParseBeatmap turns text into a
 * Beatmap, ConvertBeatmap turns that into chart JSON plus counts, and NotesOf loads the JSON back
 * through VyxSong, so notes are compared as the chart reader sees them. Several tests share the
 * text from BeatmapText, so changing one of its timing points or hit objects shifts the times,
 * sections and counts they expect. Two tables of bad input check that a std::runtime_error comes
 * out and that its message contains the expected words.
 */
#include "chart/OsuFile.h"

#include <gtest/gtest.h>

#include "chart/ChartLimits.h"
#include "chart/VyxSong.h"

namespace {
using namespace Vyxora::Osu;

// The section is an index into the song's sections, counted from 0, so a note at the right time
// but in the wrong measure still fails.
struct WrittenNote {
    std::size_t section;
    double timeMs;
    int lane;
    double lengthMs;
};

// Flattens the song section by section and keeps the order within each one. Nothing is sorted
// here, so the tests that index the result also check the order the converter wrote.
std::vector<WrittenNote> NotesOf(const std::string& json) {
    std::vector<WrittenNote> notes;
    const Vyxora::VyxSong song(json, Vyxora::DataReadType::AsRawJson);
    for (std::size_t s = 0; s < song.Sections.size(); ++s)
        for (const auto& note : song.Sections[s]->Notes)
            notes.push_back({s, note->Time.ToDouble(), static_cast<int>(note->Type), note->Length.ToDouble()});
    return notes;
}

// A 4-key beatmap written for these tests. 120 bpm from 1000 ms (measures of 2000 ms), a scroll
// speed change at 3000 ms that is no timing, 180 bpm in 3/4 from 5000 ms (measures of 1000 ms),
// 80 bpm from 7000.5 ms (measures of 3000 ms).
std::string BeatmapText(const std::string& header = "osu file format v14", const std::string& mode = "3",
                        const std::string& keys = "4") {
    // The text opens with a UTF-8 byte-order mark, so each test built on it also needs the parser
    // to skip those three bytes before it looks for the format header.
    return "\xEF\xBB\xBF" + header +
           "\n\n[General]\nAudioFilename: tune.wav\nAudioLeadIn: 0\nPreviewTime: 2000\nMode: " + mode +
           "\n\n[Metadata]\nTitle:Fixture Beatmap\nTitleUnicode:Fixture Beatmap \xE2\x98\x85\nArtist:Test Artist\n"
           "Creator:Tester\nVersion:4K Hard\n\n[Difficulty]\nHPDrainRate:7\nCircleSize:" + keys +
           "\nOverallDifficulty:7\n\n[Events]\n// a comment\n0,0,\"bg.png\",0,0\n\n"
           "[TimingPoints]\n1000,500,4,2,0,60,1,0\n3000,-50,4,2,0,60,0,0\n5000,333.333333333333,3,2,0,60,1,0\n"
           "7000.5,750,4,2,0,60,1,0\n\n"
           "[HitObjects]\n"
           "64,192,1000,1,0,0:0:0:0:\n"
           "192,192,1500,1,0,0:0:0:0:\n"
           "320,192,2750.5,5,0,0:0:0:0:\n"
           "448,192,3000,128,0,4000:0:0:0:0:\n"
           "64,192,4999,1,0,0:0:0:0:\n"
           "192,192,5000,128,0,5000:0:0:0:0:\n"
           "320,192,6000,1,0,0:0:0:0:\n"
           "256,192,6500,2,0,B|300:100,1,100\n"
           "448,192,7000.5,1,0,0:0:0:0:\n"
           "64,192,-10,1,0,0:0:0:0:\n"
           "127,192,10000.5,128,0,10250.5:0:0:0:0:\n";
}

TEST(OsuFile, ReadsTheSectionsTheImportNeeds) {
    const Beatmap map = ParseBeatmap(BeatmapText());
    EXPECT_EQ(map.formatVersion, 14);
    EXPECT_EQ(map.audioFilename, "tune.wav");
    EXPECT_EQ(map.mode, 3);
    EXPECT_EQ(map.keys, 4);
    EXPECT_EQ(map.title, "Fixture Beatmap \xE2\x98\x85");  // the Unicode one
    EXPECT_EQ(map.version, "4K Hard");
    EXPECT_EQ(map.creator, "Tester");
    EXPECT_DOUBLE_EQ(map.previewMs, 2000);
    ASSERT_EQ(map.timingPoints.size(), 4u);
    EXPECT_FALSE(map.timingPoints[1].uninherited);
    EXPECT_EQ(map.timingPoints[2].meter, 3);
    // All eleven objects are kept at this stage, the slider and the note at -10 ms included;
    // leaving them out is the conversion's work.
    ASSERT_EQ(map.hitObjects.size(), 11u);
    // The end time shares its field with the sample data: in "4000:0:0:0:0:" it is the part before
    // the first colon.
    EXPECT_DOUBLE_EQ(map.hitObjects[3].endMs, 4000);
    EXPECT_EQ(RefusalReason(map), "");
}

// Times as the beatmap gives them; sections by the measures of the uninherited timing points,
// each of which starts a measure of its own.
TEST(OsuFile, NotesKeepTheirTimesAndFallInTheirMeasures) {
    const ConvertedBeatmap chart = ConvertBeatmap(ParseBeatmap(BeatmapText()), "Fixture");
    const std::vector<WrittenNote> expected = {
        {0, 1000, 0, 0},   {0, 1500, 1, 0},    {0, 2750.5, 2, 0},
        {1, 3000, 3, 1000}, {1, 4999, 0, 0},
        // 5000 starts measure 2 (the 120 bpm part had two); a hold that ends where it starts is a tap.
        {2, 5000, 1, 0},   {3, 6000, 2, 0},
        // The 3/4 part runs 2000.5 ms: two measures and a third cut short, so 7000.5 starts
        // measure 5; 10000.5 is one 3000 ms measure on, and x = 127 is still column 0.
        {5, 7000.5, 3, 0}, {6, 10000.5, 0, 250},
    };
    const auto written = NotesOf(chart.json);
    // Fatal on purpose: the loop below indexes both lists by the same i.
    ASSERT_EQ(written.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(written[i].section, expected[i].section) << "note " << i;
        EXPECT_NEAR(written[i].timeMs, expected[i].timeMs, 0.5) << "note " << i;
        // The tight bound catches lost fractions: 2750.5 rounded to 2751 is off by 0.5, which
        // passes the check above but not this one.
        EXPECT_NEAR(written[i].timeMs, expected[i].timeMs, 0.001) << "note " << i;
        EXPECT_EQ(written[i].lane, expected[i].lane) << "note " << i;
        EXPECT_NEAR(written[i].lengthMs, expected[i].lengthMs, 0.001) << "note " << i;
    }
    // The counts share out the eleven objects: 7 taps, among them the hold at 5000 that ends where
    // it starts, 2 real holds, 1 slider and 1 note before the audio.
    EXPECT_EQ(chart.taps, 7);
    EXPECT_EQ(chart.holds, 2);
    EXPECT_EQ(chart.otherObjects, 1);
    EXPECT_EQ(chart.beforeStart, 1);
    const Vyxora::VyxSong song(chart.json, Vyxora::DataReadType::AsRawJson);
    // The song's tempo is that of the first timing point, 60000 / 500 = 120, although the beatmap
    // goes on at 180 and 80.
    EXPECT_EQ(song.Bpm(), 120);
    EXPECT_EQ(Vyxora::FirstError(Vyxora::CheckChartLimits(chart.json)), nullptr);
}

// With four keys a column is 512 / 4 = 128 wide, so 127 is still lane 0 and 128 is lane 1.
// Positions off either side land in the nearest outer lane.
TEST(OsuFile, ColumnsAreTheShareOfThePlayfield) {
    // The lane has to be limited before it is narrowed to an int, as converting a double that is
    // out of range is undefined in C++.
    const std::string far(70, '9');  // far off the playfield: beyond what an int holds
    const std::pair<std::string, int> cases[] = {{"0", 0},   {"127", 0}, {"128", 1}, {"255", 1}, {"256", 2},     {"384", 3},
                                                 {"511", 3}, {"512", 3}, {"-5", 0},  {far, 3},   {"-" + far, 0}};
    for (const auto& [x, lane] : cases) {
        const std::string text = "osu file format v14\n[General]\nAudioFilename: a.wav\nMode: 3\n[Difficulty]\nCircleSize:4\n"
                                 "[TimingPoints]\n0,500,4,1,0,100,1,0\n[HitObjects]\n" +
                                 x + ",192,100,1,0,0:0:0:0:\n";
        const auto notes = NotesOf(ConvertBeatmap(ParseBeatmap(text), "t").json);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].lane, lane) << "x = " << x;
    }
}

// Beatmaps before format version 5 were timed 24 ms early: every time comes 24 ms later.
TEST(OsuFile, OldFormatVersionsAreShiftedTheirTwentyFourMilliseconds) {
    const Beatmap old = ParseBeatmap(BeatmapText("osu file format v4"));
    // The shift is already in the parsed Beatmap, 1000 + 24, so the conversion must not add it
    // again.
    EXPECT_DOUBLE_EQ(old.timingPoints[0].ms, 1024);
    const auto notes = NotesOf(ConvertBeatmap(old, "t").json);
    // The note at -10 ms now comes at 14 ms, within the audio.
    ASSERT_EQ(notes.size(), 10u);
    // This note stands next to last in the text yet comes out first, and it moves the others up by
    // one: the hold from 3000 is now at index 4.
    EXPECT_NEAR(notes[0].timeMs, 14, 0.001);
    EXPECT_NEAR(notes[1].timeMs, 1024, 0.001);
    EXPECT_NEAR(notes[4].timeMs, 3024, 0.001);
    // Start and end both move by 24 ms, so the length stays 1000.
    EXPECT_NEAR(notes[4].lengthMs, 1000, 0.001);
}

TEST(OsuFile, WhatCannotBePlayedIsRefusedWithTheReason) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    const std::string timing = "[TimingPoints]\n0,500,4,1,0,100,1,0\n";
    // A valid 4-key mania opening, so that a case built on it fails only for the lines added after
    // it.
    const std::string head = "osu file format v14\n[General]\nAudioFilename: a.wav\nMode: 3\n[Difficulty]\nCircleSize:4\n";
    // The last case stays within the hour, so only the measure limit can refuse it: four beats of
    // 0.001 ms make a measure of 0.004 ms, and 3000000 ms would hold 750 million of them.
    const Case cases[] = {
        {"an osu!standard beatmap", BeatmapText("osu file format v14", "0"), "an osu!standard beatmap (Mode 0); only osu!mania 4-key"},
        {"no Mode line", "osu file format v14\n[Difficulty]\nCircleSize:4\n" + timing, "an osu!standard beatmap (Mode 0)"},
        {"a taiko beatmap", BeatmapText("osu file format v14", "1"), "an osu!taiko beatmap (Mode 1)"},
        {"seven keys", BeatmapText("osu file format v14", "3", "7"), "a 7-key beatmap; only 4-key beatmaps are read"},
        {"one key", BeatmapText("osu file format v14", "3", "1"), "a 1-key beatmap"},
        {"no timing point", head + "[HitObjects]\n64,192,100,1,0,0:0:0:0:\n", "no uninherited timing point"},
        {"only inherited points", head + "[TimingPoints]\n0,-100,4,1,0,100,0,0\n", "no uninherited timing point"},
        {"a note past an hour", head + timing + "[HitObjects]\n64,192,3600001,1,0,0:0:0:0:\n", "more than an hour"},
        {"a beat of a microsecond", head + "[TimingPoints]\n0,0.001,4,1,0,100,1,0\n[HitObjects]\n64,192,3000000,1,0,0:0:0:0:\n",
         "measures at most"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)ConvertBeatmap(ParseBeatmap(c.text), "t");
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "converted";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
}

TEST(OsuFile, TextThatIsNoBeatmapNamesTheLine) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "it is empty"},
        {"[General]\nMode: 3\n", "does not start with \"osu file format v\""},
        {"osu file format vX\n", "line 1: the format version \"X\" is not a number"},
        {"osu file format v14\n[General]\nMode: three\n", "line 3: Mode \"three\" is not a number"},
        {"osu file format v14\n[TimingPoints]\n0\n", "line 3: a timing point needs"},
        {"osu file format v14\n[TimingPoints]\n0,0,4,1,0,100,1,0\n", "line 3: a timing point with a beat of 0 ms"},
        {"osu file format v14\n[TimingPoints]\n0,500,0,1,0,100,1,0\n", "line 3: a timing point with 0 beats a measure"},
        {"osu file format v14\n[HitObjects]\n64,192,100\n", "line 3: a hit object needs"},
        {"osu file format v14\n[HitObjects]\n64,192,nan,1,0\n", "line 3: the time \"nan\" is not a number"},
        {"osu file format v14\n[HitObjects]\n64,192,100,128,0\n", "line 3: a hold needs its end time"},
        {"osu file format v14\n[HitObjects]\n64,192,100,1.5,0\n", "line 3: the type \"1.5\" is not a whole number"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        try {
            (void)ParseBeatmap(text);
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
        }
    }
}

}  // namespace
