#include "chart/StepFile.h"

#include <gtest/gtest.h>

#include "chart/VyxSong.h"

namespace {
using namespace Vyxora::StepMania;

struct WrittenNote {
    double timeMs;
    int lane;
    double lengthMs;
};

std::vector<WrittenNote> NotesOf(const std::string& json) {
    std::vector<WrittenNote> notes;
    const Vyxora::VyxSong song(json, Vyxora::DataReadType::AsRawJson);
    for (const auto& section : song.Sections) {
        EXPECT_TRUE(section->MustHitSection());
        for (const auto& note : section->Notes)
            notes.push_back({note->Time.ToDouble(), static_cast<int>(note->Type), note->Length.ToDouble()});
    }
    return notes;
}

std::string Rows(int count, const std::vector<std::pair<int, std::string>>& filled) {
    std::vector<std::string> rows(static_cast<std::size_t>(count), "0000");
    for (const auto& [row, cells] : filled) rows[static_cast<std::size_t>(row)] = cells;
    std::string text;
    for (const auto& row : rows) text += row + "\n";
    return text;
}

// Beat 0 at 1 s; 120 bpm, 180 from beat 8, 90 from beat 12; a 0.5 s stop on beat 6 and a
// 0.125 s one on beat 10; measures of 4, 8, 12, 192, 16, 24, 48, 64 and 96 rows.
std::string SimFileText() {
    const std::string hard =
        Rows(4, {{0, "1000"}, {1, "0100"}, {2, "0010"}, {3, "0001"}}) + ",\n" +
        Rows(8, {{0, "2000"}, {4, "3000"}, {5, "0001"}, {7, "0M00"}}) + ",\n" +
        Rows(12, {{0, "0100"}, {1, "0010"}, {6, "4000"}, {9, "3000"}, {11, "000L"}}) + ",\n" +
        Rows(192, {{1, "1000"}, {96, "0110"}, {191, "0001"}}) + ",\n" +
        Rows(16, {{3, "0001"}}) + ",\n" + Rows(24, {{1, "0010"}}) + ",\n" + Rows(48, {{1, "0100"}}) + ",\n" +
        Rows(64, {{1, "1000"}}) + ",\n" + Rows(96, {{1, "0001"}});
    return "// a fixture written for these tests\n"
           "#TITLE:Fixture Song;\n#ARTIST:Test Artist;\n#CREDIT:Tester;\n#MUSIC:song.ogg;\n#OFFSET:-1.000;\n"
           "#BPMS:0.000=120.000,\n8.000=180.000,12.000=90.000;\n#STOPS:6.000=0.500,10.000=0.125;\n"
           "#NOTES:\n     dance-single:\n     :\n     Hard:\n     9:\n     0.5,0.5,0.5,0.5,0.5:\n" + hard + ";\n"
           "#NOTES:\n     dance-single:\n     :\n     Easy:\n     2:\n     0,0,0,0,0:\n1000\n0000\n0000\n0000\n;\n"
           "#NOTES:\n     dance-double:\n     :\n     Medium:\n     5:\n     0,0,0,0,0:\n10000000\n;\n";
}

// Seconds of a beat, worked out by hand from the tempo map above.
double Late(double beatsAfter12) { return 5.5 + 4.0 / 3.0 + 0.125 + beatsAfter12 * 2.0 / 3.0; }

TEST(StepFile, ReadsTagsChartsAndTiming) {
    const SimFile file = ParseSimFile(SimFileText());
    EXPECT_EQ(file.title, "Fixture Song");
    EXPECT_EQ(file.artist, "Test Artist");
    EXPECT_EQ(file.credit, "Tester");
    EXPECT_EQ(file.music, "song.ogg");
    EXPECT_DOUBLE_EQ(file.timing.offsetSeconds, -1.0);
    ASSERT_EQ(file.timing.bpms.size(), 3u);
    EXPECT_DOUBLE_EQ(file.timing.bpms[1].beat, 8.0);
    EXPECT_DOUBLE_EQ(file.timing.bpms[1].value, 180.0);
    ASSERT_EQ(file.timing.stops.size(), 2u);
    ASSERT_EQ(file.charts.size(), 3u);
    EXPECT_EQ(file.charts[0].difficulty, "Hard");
    EXPECT_EQ(file.charts[1].difficulty, "Easy");
    EXPECT_EQ(file.charts[2].stepsType, "dance-double");
    EXPECT_THROW(ConvertChart(file.charts[2], file.title), std::runtime_error);
}

TEST(StepFile, EveryNoteLandsAtItsBeatsTime) {
    const SimFile file = ParseSimFile(SimFileText());
    const ConvertedChart chart = ConvertChart(file.charts[0], file.title);
    const std::vector<WrittenNote> expected = {
        // 4 rows: quarter beats 0-3.
        {1000.0, 0, 0}, {1500.0, 1, 0}, {2000.0, 2, 0}, {2500.0, 3, 0},
        // 8 rows: a hold from beat 4 to beat 6 (the stop on 6 comes after notes on it); beat 6.5.
        {3000.0, 0, 1000.0}, {4750.0, 3, 0},
        // 12 rows: beat 8 and 8 1/3 at 180 bpm; a roll from beat 10 (before its stop) to 11.
        {5500.0, 1, 0}, {1000.0 * (5.5 + 1.0 / 9.0), 2, 0},
        {1000.0 * (5.5 + 2.0 / 3.0), 0, 1000.0 * (1.0 / 3.0 + 0.125)},
        // 192 rows: beat 12 + 1/48, 14 (a jump) and 16 - 1/48, at 90 bpm.
        {1000.0 * Late(1.0 / 48.0), 0, 0}, {1000.0 * Late(2.0), 1, 0}, {1000.0 * Late(2.0), 2, 0},
        {1000.0 * Late(4.0 - 1.0 / 48.0), 3, 0},
        // 16, 24, 48, 64 and 96 rows: the second row of each.
        {1000.0 * Late(4.75), 3, 0}, {1000.0 * Late(8.0 + 1.0 / 6.0), 2, 0},
        {1000.0 * Late(12.0 + 1.0 / 12.0), 1, 0}, {1000.0 * Late(16.0 + 1.0 / 16.0), 0, 0},
        {1000.0 * Late(20.0 + 1.0 / 24.0), 3, 0},
    };
    const std::vector<WrittenNote> written = NotesOf(chart.json);
    ASSERT_EQ(written.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(written[i].timeMs, expected[i].timeMs, 0.5) << "note " << i;
        EXPECT_NEAR(written[i].timeMs, expected[i].timeMs, 0.001) << "note " << i;  // written to the microsecond
        EXPECT_EQ(written[i].lane, expected[i].lane) << "note " << i;
        EXPECT_NEAR(written[i].lengthMs, expected[i].lengthMs, 0.002) << "note " << i;
    }
    EXPECT_EQ(chart.taps, 16);
    EXPECT_EQ(chart.holds, 2);
    EXPECT_EQ(chart.rolls, 1);
    EXPECT_EQ(chart.mines, 1);
    EXPECT_EQ(chart.lifts, 1);
    // One section per measure, the tempo of the start.
    const Vyxora::VyxSong song(chart.json, Vyxora::DataReadType::AsRawJson);
    EXPECT_EQ(song.Sections.size(), 9u);
    EXPECT_EQ(song.Bpm(), 120);
    EXPECT_EQ(song.SongName(), "Fixture Song");

    const ConvertedChart easy = ConvertChart(file.charts[1], file.title);
    ASSERT_EQ(NotesOf(easy.json).size(), 1u);
    EXPECT_DOUBLE_EQ(NotesOf(easy.json)[0].timeMs, 1000.0);
}

// An .ssc chart with timing of its own, a delay, and notes before the audio starts.
TEST(StepFile, SscChartsKeepTheirOwnTiming) {
    const std::string text =
        "#VERSION:0.83;\n#TITLE:Split;\n#MUSIC:a.wav;\n#OFFSET:0.000;\n#BPMS:0.000=60.000;\n"
        "#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:Challenge;\n#METER:10;\n"
        "#NOTES:\n1000\n0100\n0000\n0000\n;\n"
        "#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:Edit;\n#DESCRIPTION:My Edit;\n"
        "#OFFSET:0.250;\n#BPMS:0.000=120.000;\n#DELAYS:1.000=0.400;\n#NOTES:\n1000\n0100\n0010\n0000\n;\n";
    const SimFile file = ParseSimFile(text);
    ASSERT_EQ(file.charts.size(), 2u);
    EXPECT_EQ(file.charts[0].difficulty, "Challenge");
    EXPECT_EQ(file.charts[1].description, "My Edit");

    const auto song = NotesOf(ConvertChart(file.charts[0], file.title).json);
    ASSERT_EQ(song.size(), 2u);
    EXPECT_DOUBLE_EQ(song[0].timeMs, 0.0);
    EXPECT_DOUBLE_EQ(song[1].timeMs, 1000.0);

    // Beat 0 at -0.25 s is before the audio: left out and counted. The delay on beat 1 comes
    // before the notes on it.
    const ConvertedChart own = ConvertChart(file.charts[1], file.title);
    EXPECT_EQ(own.beforeStart, 1);
    const auto edit = NotesOf(own.json);
    ASSERT_EQ(edit.size(), 2u);
    EXPECT_NEAR(edit[0].timeMs, -250.0 + 500.0 + 400.0, 0.001);
    EXPECT_NEAR(edit[1].timeMs, -250.0 + 1000.0 + 400.0, 0.001);
}

TEST(StepFile, RefusesWhatItCannotTime) {
    EXPECT_THROW(ParseSimFile("#TITLE:x;\n#NOTES:dance-single::Hard:1:0:\n1000\n;"), std::runtime_error);  // no #BPMS
    EXPECT_THROW(ParseSimFile("#BPMS:0=120,4=-120;"), std::runtime_error);  // a warp
    EXPECT_THROW(ParseSimFile("#BPMS:0=abc;"), std::runtime_error);
    EXPECT_THROW(ParseSimFile("#BPMS:0=120;\n#STOPS:2=-1;"), std::runtime_error);
    const SimFile bad = ParseSimFile("#BPMS:0=120;\n#NOTES:dance-single::Hard:1:0:\n10000\n;");
    EXPECT_THROW(ConvertChart(bad.charts.at(0), "x"), std::runtime_error);
    // A value missing its ';' ends at the next tag line.
    const SimFile loose = ParseSimFile("#TITLE:Loose\n#BPMS:0=150;\n");
    EXPECT_EQ(loose.title, "Loose");
    EXPECT_DOUBLE_EQ(loose.timing.bpms.at(0).value, 150.0);
}

}  // namespace
