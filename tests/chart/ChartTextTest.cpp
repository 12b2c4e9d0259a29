/*
 * Sends chart texts through ParseChart and WriteChart and checks the records, the exact text
 * written and the errors raised. Many tests compare the written text, since it shows defaults,
 * nulls, key order and number digits at once. Failures are checked by their full description,
 * which names either the path of the wrong value or the line and column of broken JSON. The last
 * tests cover the file functions, which must leave anything but a regular file as it was.
 */
#include "chart/ChartText.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "chart/ChartError.h"
#include "support/TempDir.h"

namespace {

using Vyxora::Decimal;
using Vyxora::ParseError;
using Vyxora::Json::NoteApi;
using Vyxora::Json::ParseChart;
using Vyxora::Json::SongApi;
using Vyxora::Json::WriteChart;

// A chart in the loose shape editors write: keys out of order, unknown keys, extra numbers.
constexpr const char* kEditorChart = R"({
  "song": {
    "song": "Duel", "bpm": 150, "speed": 260, "needsVoices": true,
    "player1": "bf", "player2": "dad",
    "validScore": true, "stage": "stage", "events": [[0, [["x", {"deep": [1, 2]}]]]],
    "sectionLengths": [16, 1.50, "x", {"a": [1e2, null]}, []],
    "notes": [
      {"lengthInSteps": 16, "mustHitSection": true, "typeOfSection": 0,
       "sectionNotes": [[500, 0, 0], [62.5, 5, 250, 9]], "bpm": null, "changeBPM": false},
      {"sectionNotes": [], "altAnim": false}
    ],
    "sections": 2
  },
  "bpm": 150,
  "sections": 0,
  "generatedBy": "hand"
})";

// The same chart as the writer must put it: compact, fixed key order, unknown keys gone,
// "sectionLengths" elements unchanged, a null section "bpm" left out, the absent top-level
// "notes" written as null.
constexpr const char* kEditorChartWritten =
    R"({"song":{"player2":"dad","player1":"bf","speed":260,"needsVoices":true,)"
    R"("sectionLengths":[16,1.50,"x",{"a":[1e2,null]},[]],"song":"Duel","notes":[)"
    R"({"mustHitSection":true,"typeOfSection":0,"lengthInSteps":16,"sectionNotes":[[500,0,0],[62.5,5,250,9]],"changeBPM":false},)"
    R"({"mustHitSection":false,"typeOfSection":0,"lengthInSteps":0,"sectionNotes":[]}],"bpm":150,"sections":2},)"
    R"("bpm":150,"sections":0,"notes":null})";

TEST(ChartText, ReadsEveryFieldAndWritesTheCompactFormInKeyOrder) {
    const SongApi::Root root = ParseChart(kEditorChart);
    ASSERT_TRUE(root.song);
    const SongApi& song = *root.song;
    EXPECT_EQ(song.SongSong, "Duel");
    EXPECT_EQ(song.Bpm, 150);
    EXPECT_EQ(song.Speed, 260);
    EXPECT_TRUE(song.NeedsVoices);
    EXPECT_EQ(song.Player1, "bf");
    EXPECT_EQ(song.Player2, "dad");
    EXPECT_EQ(song.Sections, 2);
    ASSERT_TRUE(song.Notes);
    // The sizes are asserted, not merely expected, because the lines after them index into the
    // lists and would read past the end of a shorter one.
    ASSERT_EQ(song.Notes->size(), 2u);
    const NoteApi& first = *(*song.Notes)[0];
    EXPECT_TRUE(first.MustHitSection);
    EXPECT_EQ(first.LengthInSteps, 16);
    // A null "bpm" gives no value, while the false of "changeBPM" is kept as a value. The writer
    // depends on this difference: it leaves out the first and writes the second.
    EXPECT_FALSE(first.Bpm.has_value());
    EXPECT_EQ(first.ChangeBpm, false);
    ASSERT_TRUE(first.sectionNotes);
    ASSERT_EQ(first.sectionNotes->size(), 2u);
    // The second note has four numbers. The extra 9 is kept, or it would be missing when the chart
    // is written back.
    EXPECT_EQ((*first.sectionNotes)[1]->size(), 4u);
    EXPECT_EQ((*first.sectionNotes)[1]->at(0).ToString(), "62.5");
    EXPECT_EQ(root.bpm, 150);
    // The top-level list is absent, which is not the same as an empty one; it is written as null.
    EXPECT_FALSE(root.notes.has_value());

    EXPECT_EQ(WriteChart(root), kEditorChartWritten);
    // Written text is a fixed point.
    EXPECT_EQ(WriteChart(ParseChart(kEditorChartWritten)), kEditorChartWritten);
}

// Missing keys are not errors. Numbers become 0, flags false, and strings, lists and the song
// itself null.
TEST(ChartText, AbsentKeysKeepTheDefaults) {
    const SongApi::Root empty = ParseChart("{}");
    EXPECT_FALSE(empty.song);
    EXPECT_EQ(WriteChart(empty), R"({"song":null,"bpm":0,"sections":0,"notes":null})");

    const SongApi::Root bare = ParseChart(R"({"song":{"notes":[{}]}})");
    // The section was written as {} in the input, yet it comes out with its fixed keys. Its "bpm"
    // and "changeBPM" are the exceptions: without a value they do not appear.
    EXPECT_EQ(WriteChart(bare),
              R"({"song":{"player2":null,"player1":null,"speed":0,"needsVoices":false,"sectionLengths":null,)"
              R"("song":null,"notes":[{"mustHitSection":false,"typeOfSection":0,"lengthInSteps":0,)"
              R"("sectionNotes":null}],"bpm":0,"sections":0},"bpm":0,"sections":0,"notes":null})");
}

TEST(ChartText, NewSongObjectStartsWithNullListsAndNoSections) {
    SongApi::Root root;
    // The first argument is player2 and the second player1, so swapping the two would compile and
    // be noticed only in the written text.
    root.song = SongApi("dad", "bf", 180, true, "Fresh", 120);
    EXPECT_EQ(WriteChart(root),
              R"({"song":{"player2":"dad","player1":"bf","speed":180,"needsVoices":true,"sectionLengths":null,)"
              R"("song":"Fresh","notes":null,"bpm":120,"sections":0},"bpm":0,"sections":0,"notes":null})");
}

TEST(ChartText, NullIsAcceptedWhereTheFormatAllowsIt) {
    const std::string text =
        R"({"song":{"player2":null,"player1":null,"sectionLengths":null,"song":null,)"
        R"("notes":[null,{"sectionNotes":[null,[1,2,3]],"bpm":null,"changeBPM":null},{"sectionNotes":null}]},)"
        R"("notes":null})";
    const SongApi::Root root = ParseChart(text);
    ASSERT_TRUE(root.song && root.song->Notes);
    const auto& sections = *root.song->Notes;
    ASSERT_EQ(sections.size(), 3u);
    // A null section keeps its place in the list as a null pointer, so the sections after it keep
    // their index. Code that walks the list has to check for it.
    EXPECT_EQ(sections[0], nullptr);
    ASSERT_TRUE(sections[1]->sectionNotes);
    // A null note likewise stays in the list as an empty optional; the note [1,2,3] after it
    // remains at index 1.
    EXPECT_FALSE((*sections[1]->sectionNotes)[0].has_value());
    EXPECT_FALSE(sections[1]->Bpm.has_value());
    EXPECT_FALSE(sections[1]->ChangeBpm.has_value());
    EXPECT_FALSE(sections[2]->sectionNotes.has_value());
    // Nulls are written back as null; the two optional section keys are left out.
    EXPECT_EQ(WriteChart(root),
              R"({"song":{"player2":null,"player1":null,"speed":0,"needsVoices":false,"sectionLengths":null,)"
              R"("song":null,"notes":[null,{"mustHitSection":false,"typeOfSection":0,"lengthInSteps":0,)"
              R"("sectionNotes":[null,[1,2,3]]},{"mustHitSection":false,"typeOfSection":0,"lengthInSteps":0,)"
              R"("sectionNotes":null}],"bpm":0,"sections":0},"bpm":0,"sections":0,"notes":null})");
    EXPECT_FALSE(ParseChart(R"({"song":null})").song);
}

TEST(ChartText, NoteValuesSurviveARoundTripExactly) {
    // The values include the largest decimal, 28 places after the point, a negative zero and the
    // trailing zero of 62.50. A double would not hold the long ones exactly.
    const char* values[] = {"62.5",  "0.1", "-0.0", "0.0000000000000000000000000001", "1.2345678901234567890123456789",
                            "500",   "62.50", "79228162514264337593543950335", "1071.42857142857", "-3"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        // The value stands in the place of time, type and length, so a reader that treated one of
        // the three differently would be caught.
        const std::string text = std::string(R"({"song":{"notes":[{"sectionNotes":[[)") + value + "," + value + "," +
                                 value + "]]}]}}";
        const std::string written = WriteChart(ParseChart(text));
        const SongApi::Root again = ParseChart(written);
        const Decimal read = (*(*again.song->Notes)[0]->sectionNotes)[0]->at(0);
        // This checks the number that was read back; the search below checks its digits in the
        // text, where 62.50 must not have become 62.5.
        EXPECT_TRUE(read.IsIdenticalTo(Decimal::Parse(value))) << written;
        EXPECT_NE(written.find(std::string("[[") + value + "," + value + "," + value + "]]"), std::string::npos)
            << written;
    }
    // An exponent is written out in plain notation with the same value.
    const std::string written = WriteChart(ParseChart(R"({"song":{"notes":[{"sectionNotes":[[1e2,1.5E-3,-2.5e-1]]}]}})"));
    // Moving the point gives 1e2 as 100, 1.5E-3 as 0.0015 and -2.5e-1 as -0.25, so the written
    // text holds no exponents.
    EXPECT_NE(written.find("[[100,0.0015,-0.25]]"), std::string::npos) << written;
}

TEST(ChartText, StringsAreWrittenWithStandardEscaping) {
    const SongApi::Root root = ParseChart(R"({"song":{"song":"a\"b\\c\n\u0001\u00e9/\ud83c\udfb5"}})");
    EXPECT_EQ(root.song->SongSong, "a\"b\\c\n\x01\xC3\xA9/\xF0\x9F\x8E\xB5");
    const std::string written = WriteChart(root);
    // Only what JSON requires is escaped again: quotes, backslashes and control characters. The
    // other characters are written as plain UTF-8, and the slash stays bare. The expected text is
    // split in two because hex escapes do not work inside a raw string.
    EXPECT_NE(written.find(R"("song":"a\"b\\c\n\u0001)" "\xC3\xA9/\xF0\x9F\x8E\xB5\""), std::string::npos) << written;
}

TEST(ChartText, ByteOrderMarkIsSkippedOnlyAtTheStart) {
    EXPECT_EQ(ParseChart("\xEF\xBB\xBF{\"bpm\":7}").bpm, 7);
    // A space before the mark is enough to make it an invalid value, since it no longer stands at
    // the start.
    EXPECT_THROW(ParseChart(" \xEF\xBB\xBF{}"), ParseError);
}

TEST(ChartText, UnknownKeysWithDeepValuesAreSkipped) {
    // With 100000 nested arrays, a reader that called itself once per level could run out of
    // stack, even though the value is thrown away.
    const std::string deep(100000, '[');
    const std::string text = R"({"stage":)" + deep + std::string(100000, ']') + R"(,"bpm":3})";
    EXPECT_EQ(ParseChart(text).bpm, 3);
}

struct WrongKindCase {
    const char* json;
    const char* description;
};

TEST(ChartText, AValueOfTheWrongKindFailsTheWholeLoad) {
    // Paths join keys with a dot and put list positions, counted from 0, in brackets. Most
    // integers must fit in 32 bits, so 3000000000 fails, but "sections" has 64 bits and fails only
    // at 9223372036854775808, one above its largest value. Strings under unknown keys such as
    // "stage" are checked as well, though their values are dropped. The last two cases lie just
    // outside an exact decimal: one is too large, the other has 29 places after the point.
    const WrongKindCase cases[] = {
        {R"([])", "a chart must be a JSON object, not an array."},
        {R"("chart")", "a chart must be a JSON object, not a string."},
        {R"({"song":{"speed":"260"}})", "At song.speed: expected an integer, not a string."},
        {R"({"song":{"speed":null}})", "At song.speed: expected an integer, not null."},
        {R"({"song":{"bpm":{}}})", "At song.bpm: expected an integer, not an object."},
        {R"({"bpm":1.5})", "At bpm: expected a whole number, not 1.5."},
        {R"({"bpm":3000000000})", "At bpm: the number 3000000000 does not fit in a 32-bit integer."},
        {R"({"song":{"sections":9223372036854775808})",
         "At song.sections: the number 9223372036854775808 does not fit in a 64-bit integer."},
        {R"({"song":{"needsVoices":1}})", "At song.needsVoices: expected true or false, not a number."},
        {R"({"song":{"player1":5}})", "At song.player1: expected a string or null, not a number."},
        {R"({"song":[]})", "At song: expected the song object or null, not an array."},
        {R"({"song":{"notes":{}}})", "At song.notes: expected an array of sections or null, not an object."},
        {R"({"song":{"notes":[1]}})", "At song.notes[0]: expected a section object or null, not a number."},
        {R"({"song":{"sectionLengths":{}}})", "At song.sectionLengths: expected an array or null, not an object."},
        {R"({"song":{"notes":[{},{"mustHitSection":null}]}})",
         "At song.notes[1].mustHitSection: expected true or false, not null."},
        {R"({"song":{"notes":[{"bpm":"150"}]}})", "At song.notes[0].bpm: expected an integer or null, not a string."},
        {R"({"song":{"notes":[{"changeBPM":0}]}})", "At song.notes[0].changeBPM: expected true, false or null, not a number."},
        {R"({"song":{"notes":[{"sectionNotes":[5]}]}})",
         "At song.notes[0].sectionNotes[0]: expected a note array or null, not a number."},
        {R"({"song":{"notes":[{"sectionNotes":[[1000,1,0,"x"]]}]}})",
         "At song.notes[0].sectionNotes[0][3]: a note holds only numbers, not a string."},
        {R"({"song":{"notes":[{"sectionNotes":[[0,0,0],[1000,null,0]]}]}})",
         "At song.notes[0].sectionNotes[1][1]: a note holds only numbers, not null."},
        {R"({"song":{"notes":[{"sectionNotes":[[1000,[1],0]]}]}})",
         "At song.notes[0].sectionNotes[0][1]: a note holds only numbers, not an array."},
        {R"({"song":{"song":"ok \ud83c\udfb5, not \udfb5"}})",
         "At song.song: a string holds an unpaired surrogate escape (\\uD800-\\uDFFF), which UTF-8 cannot hold."},
        {R"({"song":{"stage":{"x":["\udc00"]}}})",
         "At song.stage: a string holds an unpaired surrogate escape (\\uD800-\\uDFFF), which UTF-8 cannot hold."},
        {R"({"song":{"sectionLengths":[{"\udc00":1}]}})",
         "At song.sectionLengths[0]: a string holds an unpaired surrogate escape (\\uD800-\\uDFFF), which UTF-8 "
         "cannot hold."},
        {R"({"notes":[{"sectionNotes":[[1e29,0,0]]}]})",
         "At notes[0].sectionNotes[0][0]: the number 1e29 is too large for an exact decimal (the limit is "
         "79228162514264337593543950335)."},
        {R"({"notes":[{"sectionNotes":[[0.00000000000000000000000000001,0,0]]}]})",
         "At notes[0].sectionNotes[0][0]: the number 0.00000000000000000000000000001 has more digits than an exact "
         "decimal holds (at most 28 after the point and 29 in all)."},
    };
    for (const WrongKindCase& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            ParseChart(c.json);
            // This line is reached only when ParseChart returned without throwing, which would
            // otherwise pass unnoticed.
            ADD_FAILURE() << "parsed";
        } catch (const ParseError& error) {
            // The whole description is compared, so a change of wording in the reader has to be
            // made here too.
            EXPECT_EQ(error.Description(), c.description);
        }
    }
}

TEST(ChartText, MalformedJsonCarriesTheParsersDescriptionAndPosition) {
    const struct {
        // The text is a std::string so that the case with a zero byte after the chart keeps that
        // byte.
        std::string json;
        const char* description;
        // Lines and columns start at 1, and columns count bytes. In the third line of the second
        // case the comma follows four spaces, "bpm", a colon and a space, which puts it at column
        // 12. The three bytes of a byte order mark count too: x stands at column 11 with the mark
        // and would stand at 8 without it.
        std::size_t line;
        std::size_t column;
    } cases[] = {
        {"", "The document is empty.", 1, 1},
        {"{\n  \"song\": {\n    \"bpm\": ,\n", "Invalid value.", 3, 12},
        {"{\"bpm\":1} {}", "The document root must not be followed by other values.", 1, 11},
        {std::string("{\"bpm\":1}\0", 10), "The document root must not be followed by other values.", 1, 10},
        {"{\"song\":\"\xFF\"}", "Invalid encoding in string.", 1, 10},
        {"{\"song\":\"\xF2", "Invalid encoding in string.", 1, 10},  // truncated at the very end
        {"{\"bpm\":1,}", "Missing a name for object member.", 1, 10},
        {"{\"song\":{\"notes\":[{\"sectionNotes\":[[1 2]]}]}}", "Missing a comma or ']' after an array element.", 1, 39},
        {"{\"bpm\":NaN}", "Invalid value.", 1, 8},
        {"{\"bpm\":01}", "Missing a comma or '}' after an object member.", 1, 9},
        {"{\"song\":{\"notes\":[{\"sectionNotes\":[[1e400,0,0]]}]}}", "Number too big to be stored in double.", 1, 37},
        {"\xEF\xBB\xBF{\"bpm\":x}", "Invalid value.", 1, 11},
        // An escaped line break inside a string is not a line of the text.
        {"{\"song\":{\"song\":\"a\\nb\\nc\"},\n\"bpm\":x}", "Invalid value.", 2, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            ParseChart(c.json);
            ADD_FAILURE() << "parsed";
        } catch (const ParseError& error) {
            EXPECT_EQ(error.Description(), c.description);
            EXPECT_EQ(error.Line(), c.line);
            EXPECT_EQ(error.Column(), c.column);
            // The message of the exception must contain the description; what else it holds is
            // left open here.
            EXPECT_NE(std::string(error.what()).find(c.description), std::string::npos);
        }
    }
}

TEST(ChartText, LoadSongReadsAFileAndNamesItWhenItCannot) {
    testing_support::TempDir dir;
    const auto path = dir.Path() / "chart.json";
    // The mark in front of the text must be skipped for files as it is for strings. The temporary
    // stream closes at the end of the statement, before LoadSong opens the file.
    std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF" << kEditorChart;
    EXPECT_EQ(WriteChart(SongApi::LoadSong(path)), kEditorChartWritten);

    const auto missing = dir.Path() / "missing.json";
    try {
        SongApi::LoadSong(missing);
        ADD_FAILURE() << "loaded";
    } catch (const Vyxora::FileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot read chart file \"" + missing.string() + "\": No such file or directory.");
    }
    // A folder exists but cannot be read as a chart, so it must give the same kind of error as a
    // missing file.
    EXPECT_THROW(SongApi::LoadSong(dir.Path()), Vyxora::FileError);
}

TEST(ChartText, WriteChartFileReplacesTheContentWithoutAByteOrderMark) {
    testing_support::TempDir dir;
    const auto path = dir.Path() / "out.json";
    // The old content is much longer than the new, so a write that did not drop the rest would
    // leave x characters after the {}.
    std::ofstream(path, std::ios::binary) << std::string(4096, 'x');
    Vyxora::Json::WriteChartFile(path, "{}");
    EXPECT_EQ(Vyxora::Json::ReadChartFile(path), "{}");
    // Missing parent folders are not created; the write fails instead.
    EXPECT_THROW(Vyxora::Json::WriteChartFile(dir.Path() / "no" / "such" / "folder.json", "{}"), Vyxora::FileError);
}

TEST(ChartText, WriteChartFileReplacesOnlyARegularFile) {
    testing_support::TempDir dir;
    // A stand-in for "/dev/null" that the test may make: a FIFO, plus a folder and a link.
    const auto fifo = dir.Path() / "pipe";
    // Opening a FIFO for writing normally blocks until something reads from it, so the kind of the
    // path has to be checked before it is opened, or this test would hang.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const auto folder = dir.Path() / "folder.json";
    std::filesystem::create_directory(folder);
    const auto target = dir.Path() / "target.json";
    // The file behind the link gets known content, so a write that followed the link would show.
    std::ofstream(target) << "keep";
    const auto link = dir.Path() / "link.json";
    std::filesystem::create_symlink(target, link);
    for (const auto& path : {fifo, folder, link, std::filesystem::path("/dev/null")}) {
        SCOPED_TRACE(path.string());
        try {
            Vyxora::Json::WriteChartFile(path, "{}");
            // Reaching this line means that the write was let through for this path.
            ADD_FAILURE() << "written";
        } catch (const Vyxora::FileError& error) {
            EXPECT_NE(std::string(error.what()).find("it is not a regular file"), std::string::npos) << error.what();
        }
    }
    // An error alone is not enough: the pipe, the link and the device must still be what they
    // were, because a replacement by renaming would have turned them into regular files.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Vyxora::Json::ReadChartFile(target), "keep");
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    // A refused write must not leave a temporary file in the folder. Each name that contains
    // ".tmp" adds one to the count.
    std::size_t left = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        left += entry.path().filename().string().find(".tmp") != std::string::npos;
    EXPECT_EQ(left, 0u) << "no temporary file is left";
}

}  // namespace
