#include "chart/StepFile.h"

#include <gtest/gtest.h>

#include "chart/ChartLimits.h"
#include "chart/StepFileText.h"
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

// A one-chart simfile with the given timing tags and note data.
std::string OneChart(const std::string& timing, const std::string& notes) {
    return "#TITLE:Limits;\n#MUSIC:a.wav;\n" + timing + "\n#NOTES:\n dance-single:\n :\n Hard:\n 5:\n 0,0,0,0,0:\n" + notes + ";\n";
}

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Every chart the converter writes is one the game plays: what would lie outside the game's
// limits is refused with the reason, never written.
TEST(StepFile, RefusesChartsOutsideTheGamesLimits) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;  // empty: converted, and within the limits
    };
    const std::string quarter = "1000\n0100\n0010\n0001\n";
    const Case cases[] = {
        {"an offset that makes every time infinite", OneChart("#OFFSET:-1e308;\n#BPMS:0=1e-300;", quarter), "more than an hour"},
        {"stops that add up to infinity", OneChart("#BPMS:0=120;\n#STOPS:0.5=1e308,0.6=1e308;", quarter), "measure 0: a note comes more than an hour"},
        {"a tempo that puts the second note past an hour", OneChart("#BPMS:0=0.01;", quarter), "more than an hour"},
        {"a note just within the hour", OneChart("#OFFSET:-3599.9;\n#BPMS:0=120;", "1000\n"), ""},
        {"a thousand notes in a measure", OneChart("#BPMS:0=120;", Repeat("1111\n", 250)), ""},
        {"a thousand and one", OneChart("#BPMS:0=120;", Repeat("1111\n", 250) + "1000\n"), "measure 0: more than 1000 notes"},
        {"more measures than an hour holds at the fastest tempo",
         OneChart("#BPMS:0=100000;", Repeat(",", 15000) + "1000\n"), "measure 15000: more than 15000 measures"},
        {"the last measure an hour holds", OneChart("#BPMS:0=100000;", Repeat(",", 14999) + "1000\n"), ""},
        {"two ten-minute holds at 1000 bpm: more hold pieces than a song takes",
         OneChart("#BPMS:0=1000;", "2200\n" + Repeat(",", 2500) + "3300\n"), "the game plays at most 50000"},
        {"an eleven-minute hold, cut to the longest the game plays", OneChart("#BPMS:0=60;", "2000\n,\n" + Repeat(",", 165) + "3000\n"), ""},
        {"a title that is not UTF-8", "#TITLE:Caf\xE9;\n" + OneChart("#BPMS:0=120;", quarter).substr(14), "not UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SimFile file = ParseSimFile(c.text);
        ASSERT_EQ(file.charts.size(), 1u);
        if (*c.reason) {
            try {
                (void)ConvertChart(file.charts[0], file.title);
                ADD_FAILURE() << "converted";
            } catch (const std::runtime_error& error) {
                EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
            }
            continue;
        }
        const ConvertedChart chart = ConvertChart(file.charts[0], file.title);
        for (const auto& issue : Vyxora::CheckChartLimits(chart.json)) ADD_FAILURE() << issue.message;
        EXPECT_FALSE(NotesOf(chart.json).empty());
    }
}

TEST(StepFile, WritesMeasuresUpToTheLastNoteAndCutsOverlongHolds) {
    // Five million empty measures after the last note cost nothing and are not written.
    const SimFile trailing = ParseSimFile(OneChart("#BPMS:0=120;", "1000\n,\n0100\n" + Repeat(",", 5000000)));
    const ConvertedChart chart = ConvertChart(trailing.charts.at(0), trailing.title);
    EXPECT_LT(chart.json.size(), 1000u);
    EXPECT_EQ(Vyxora::VyxSong(chart.json, Vyxora::DataReadType::AsRawJson).Sections.size(), 2u);

    // A hold of 11 minutes (60 bpm, beat 0 to beat 660) plays as the longest the game plays.
    const SimFile hold = ParseSimFile(OneChart("#BPMS:0=60;", "2000\n" + Repeat(",", 165) + "3000\n"));
    const auto notes = NotesOf(ConvertChart(hold.charts.at(0), hold.title).json);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_DOUBLE_EQ(notes[0].lengthMs, Vyxora::ChartLimits::kMaxHoldMs);
}

TEST(StepFileText, ConvertsFromTheFirstEncodingThatReadsTheWholeText) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* encoding;
        std::string text;
    };
    const Case cases[] = {
        {"UTF-8, its byte-order mark dropped", "\xEF\xBB\xBF#TITLE:Caf\xC3\xA9;", "UTF-8", "#TITLE:Caf\xC3\xA9;"},
        {"Shift-JIS", "#TITLE:\x96\xE9\x82\xCC\x89\xCC;", "CP932", "#TITLE:\xE5\xA4\x9C\xE3\x81\xAE\xE6\xAD\x8C;"},
        {"Latin-1 letters that Shift-JIS cannot read", "#TITLE:Caf\xE9 Ol\xE9;", "WINDOWS-1252", "#TITLE:Caf\xC3\xA9 Ol\xC3\xA9;"},
        {"Windows-1252 quotes", "#TITLE:\x93Hi\x94 \xE9;", "WINDOWS-1252", "#TITLE:\xE2\x80\x9CHi\xE2\x80\x9D \xC3\xA9;"},
        {"a byte Windows-1252 lacks", "\xE9 \x81", "ISO-8859-1", "\xC3\xA9 \xC2\x81"},
        {"an encoded surrogate is no UTF-8", "\xED\xA0\x80 \xE9;", "WINDOWS-1252", "\xC3\xAD\xC2\xA0\xE2\x82\xAC \xC3\xA9;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Utf8Text text = ToUtf8(c.bytes);
        EXPECT_EQ(text.encoding, c.encoding);
        EXPECT_EQ(text.text, c.text);
        EXPECT_TRUE(IsUtf8(text.text));
    }
    EXPECT_THROW(ToUtf8("Caf\xE9", {"UTF-8"}), std::runtime_error);
    EXPECT_THROW(ToUtf8("abc", {"NO-SUCH-ENCODING"}), std::runtime_error);
    EXPECT_EQ(ToUtf8("\x96\xE9", {"UTF-8", "ISO-8859-1"}).encoding, "ISO-8859-1");
}

TEST(StepFileText, TellsUtf8AsTheChartReaderTakesItAndCutsBetweenCharacters) {
    const std::pair<std::string, bool> cases[] = {
        {"plain", true},
        {"\xE5\xA4\x9C\xF0\x9F\x8E\xB5", true},  // three and four bytes
        {"\xC0\x80", false},                    // an overlong NUL
        {"\xE0\x80\xAF", false},                // an overlong slash
        {"\xED\xA0\x80", false},                // a surrogate
        {"\xF4\x90\x80\x80", false},            // past U+10FFFF
        {"\xE5\xA4", false},                    // cut short
        {"\x80", false},                        // a lone continuation
    };
    for (const auto& [text, utf8] : cases) EXPECT_EQ(IsUtf8(text), utf8) << text;
    EXPECT_EQ(CutUtf8("ab\xE5\xA4\x9C", 4), "ab");
    EXPECT_EQ(CutUtf8("ab\xE5\xA4\x9C", 5), "ab\xE5\xA4\x9C");
    EXPECT_EQ(CutUtf8("abc", 2), "ab");
}

// The converter's quick look-up of a beat's time agrees with the plain walk over the timing,
// also where changes fall on a note's own beat, share a beat, or lie before beat 0.
TEST(StepFile, NoteTimesAgreeWithTheTimingWalk) {
    const char* timings[] = {
        "#OFFSET:-0.25;\n#BPMS:0=120,1=240,1=60,2.5=90;\n#STOPS:1=0.5,1=0.25,3=1;\n#DELAYS:1=0.125,2=0.5;",
        "#OFFSET:1;\n#BPMS:-4=100,0=200,0.5=50;\n#STOPS:-1=2,0.25=0.1;",
        "#BPMS:0=137.5;\n#DELAYS:0=1,4=1;\n#STOPS:4=1;",
    };
    // Sixteen rows a measure: every quarter of a beat over three measures, a tap on each.
    const std::string notes = Repeat("1000\n", 16) + ",\n" + Repeat("0100\n", 16) + ",\n" + Repeat("0010\n", 16);
    for (const char* timing : timings) {
        SCOPED_TRACE(timing);
        const SimFile file = ParseSimFile(OneChart(timing, notes));
        const auto written = NotesOf(ConvertChart(file.charts.at(0), file.title).json);
        std::vector<double> expected;
        for (int row = 0; row < 48; ++row) {
            const double ms = file.charts[0].timing.SecondsAt(row * 0.25) * 1000.0;
            if (ms >= 0) expected.push_back(ms);
        }
        ASSERT_EQ(written.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(written[i].timeMs, expected[i], 0.0006) << "note " << i;
    }
}

}  // namespace
