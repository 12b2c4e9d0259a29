/*
 * Checks that chart JSON turns into sections and notes, that edits reach the JSON record behind
 * them, and that saving writes both back out. Most tests pass raw JSON to FromJson and read the
 * Sections and Notes lists the constructor builds. The section tests use a fixture that keeps the
 * shared record at hand, because an edit has to change the note list and the record's arrays
 * together. The save tests change the note objects first, then compare the written file, since
 * saving takes its numbers from those objects. Failures are matched by exception type and, for the
 * fixed messages, by their whole text.
 */
#include "chart/VyxSong.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>

#include "chart/ChartError.h"
#include "chart/ChartText.h"
#include "chart/NotePlacement.h"
#include "support/TempDir.h"

namespace {

using Vyxora::Decimal;
using Vyxora::NoteSide;
using Vyxora::NoteType;
using Vyxora::VyxNote;
using Vyxora::VyxSection;
using Vyxora::VyxSong;
namespace Json = Vyxora::Json;

// Parsing and wrapping both happen in the constructor, so a bad chart throws from this call. The
// failure tests therefore put the call itself inside a lambda.
VyxSong FromJson(const std::string& json) { return VyxSong(json, VyxSong::DataReadType::AsRawJson); }

// A chart with one note per section, whose type and owner are under test.
std::string OneNoteChart(const char* rawType, bool mustHit) {
    // The type is pasted in as bare JSON number text, so "2.9" or "-0.5" reaches the reader
    // exactly as spelled. For example, ("5", false) gives a section with mustHitSection false and
    // the single array [1000,5,0].
    return std::string(R"({"song":{"bpm":120,"speed":100,"notes":[{"mustHitSection":)") + (mustHit ? "true" : "false") +
           R"(,"sectionNotes":[[1000,)" + rawType + ",0]]}]}}";
}

// Runs the action and compares the whole message, not a fragment. The catch takes Error and types
// derived from it; an exception of another type passes through and fails the test in GoogleTest's
// own handler.
template <typename Error>
void ExpectError(const std::function<void()>& action, const std::string& message) {
    try {
        action();
        // Reached only when the action returned normally. ADD_FAILURE is not fatal, so the
        // remaining expectations of the calling test still run.
        ADD_FAILURE() << "no error, expected: " << message;
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), message);
    }
}

TEST(VyxSong, LaneAndSideFollowTheTypeAndTheSectionOwner) {
    // The lane is the type's remainder by 4, and a negative remainder means no playable note.
    // Types below 4 belong to the section's owner and types from 4 up to the other side: 10 in an
    // opponent section gives 10 % 4 = 2 for the player. The remainder keeps the sign, so -5 gives
    // -1 and no note, while -4 gives 0 and stays with the owner. Fractions are cut toward zero
    // before that, so -0.5 is type 0 and 3.99 is type 3.
    const struct {
        const char* rawType;
        bool mustHit;
        int type;
        int lane;  // -1: no playable note
        NoteSide side;
    } cases[] = {
        {"0", true, 0, 0, NoteSide::Player},      {"1", false, 1, 1, NoteSide::Opponent},
        {"3", true, 3, 3, NoteSide::Player},      {"4", true, 4, 0, NoteSide::Opponent},
        {"5", true, 5, 1, NoteSide::Opponent},    {"5", false, 5, 1, NoteSide::Player},
        {"7", false, 7, 3, NoteSide::Player},     {"8", true, 8, 0, NoteSide::Opponent},
        {"9", true, 9, 1, NoteSide::Opponent},    {"10", false, 10, 2, NoteSide::Player},
        {"11", false, 11, 3, NoteSide::Player},   {"2.9", true, 2, 2, NoteSide::Player},
        {"5.9", false, 5, 1, NoteSide::Player},   {"3.99", false, 3, 3, NoteSide::Opponent},
        {"-0.5", true, 0, 0, NoteSide::Player},   {"4.5", true, 4, 0, NoteSide::Opponent},
        {"-1", true, -1, -1, NoteSide::Player},   {"-1.5", false, -1, -1, NoteSide::Player},
        {"-5", true, -5, -1, NoteSide::Player},   {"-4", false, -4, 0, NoteSide::Opponent},
        {"2147483647", true, 2147483647, 3, NoteSide::Opponent},
    };
    for (const auto& c : cases) {
        // Names the row in each failure message, since the loop reports all rows from the same
        // source lines.
        SCOPED_TRACE(std::string(c.rawType) + (c.mustHit ? " in a player section" : " in an opponent section"));
        // The song must be a named local: section and note below are references into objects that
        // its lists own.
        const VyxSong song = FromJson(OneNoteChart(c.rawType, c.mustHit));
        const VyxSection& section = *song.Sections.at(0);
        const VyxNote& note = *section.Notes.at(0);
        EXPECT_EQ(static_cast<int>(note.Type), c.type);
        const auto placement = Vyxora::PlaceNote(note.Type, section.MustHitSection());
        // In rows without a lane the side column is a filler value and is not compared.
        if (c.lane < 0) {
            EXPECT_FALSE(placement.has_value());
        } else {
            // Fatal, because the next lines dereference the placement. A failure here leaves the
            // whole test, so later rows do not run.
            ASSERT_TRUE(placement.has_value());
            EXPECT_EQ(placement->lane, c.lane);
            EXPECT_EQ(placement->side, c.side);
        }
    }
}

TEST(VyxSong, WrapsTheSongSectionsAndNotes) {
    // The second section leaves out mustHitSection and must read as false, and the third note
    // carries a fourth number.
    const VyxSong song = FromJson(
        R"({"song":{"song":"Duel","bpm":150,"speed":260,"needsVoices":true,"player1":"bf","player2":"dad","notes":[)"
        R"({"mustHitSection":true,"sectionNotes":[[500,0,0],[62.5,5,250],[1000,1,0,7]]},{"sectionNotes":[]}]}})");
    EXPECT_EQ(song.SongName(), "Duel");
    EXPECT_EQ(song.Bpm(), 150);
    EXPECT_EQ(song.Speed(), 260);
    EXPECT_TRUE(song.NeedVoices());
    EXPECT_EQ(song.Player1(), "bf");
    EXPECT_EQ(song.Player2(), "dad");
    ASSERT_EQ(song.Sections.size(), 2u);
    EXPECT_TRUE(song.Sections[0]->MustHitSection());
    EXPECT_FALSE(song.Sections[1]->MustHitSection());
    EXPECT_TRUE(song.Sections[1]->Notes.empty());
    const auto& notes = song.Sections[0]->Notes;
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_TRUE(notes[1]->Time.IsIdenticalTo(Decimal::Parse("62.5")));
    // RDown is type 5, the counterpart of Down (type 1) on the other side: both fall in lane 1,
    // since 5 % 4 = 1.
    EXPECT_EQ(notes[1]->Type, NoteType::RDown);
    EXPECT_EQ(notes[1]->Length, Decimal(250));
    // Numbers after the third are ignored.
    EXPECT_EQ(notes[2]->Time, Decimal(1000));
    EXPECT_EQ(notes[2]->Type, NoteType::Down);
    EXPECT_EQ(notes[2]->Length, Decimal(0));

    // An empty "notes" array is a valid song without sections. A missing array is an error, as the
    // next test shows.
    EXPECT_TRUE(FromJson(R"({"song":{"notes":[]}})").Sections.empty());
}

TEST(VyxSong, ConstructionFailsWithTheFixedMessages) {
    // A missing "song" member and an explicit null are reported with the same message.
    ExpectError<Vyxora::NullReferenceError>([] { FromJson("{}"); }, "The chart has no \"song\" object.");
    ExpectError<Vyxora::NullReferenceError>([] { FromJson(R"({"song":null})"); }, "The chart has no \"song\" object.");
    ExpectError<Vyxora::NullReferenceError>([] { FromJson(R"({"song":{"bpm":1}})"); },
                                            "The song has no \"notes\" array.");
    // A null section is reported without its index, unlike a section that exists but lacks its
    // array.
    ExpectError<Vyxora::NullReferenceError>([] { FromJson(R"({"song":{"notes":[{"sectionNotes":[]},null]}})"); },
                                            "Song Root is null.");
    // A good section comes first so that the reported index can differ from 0. Sections and notes
    // are both counted from zero in the messages.
    ExpectError<Vyxora::NullReferenceError>([] { FromJson(R"({"song":{"notes":[{"sectionNotes":[]},{}]}})"); },
                                            "Section 1 has no \"sectionNotes\" array.");
    ExpectError<Vyxora::NullReferenceError>([] { FromJson(R"({"song":{"notes":[{"sectionNotes":[[0,0,0],null]}]}})"); },
                                            "Note 1 of section 0 is null.");
    // Fewer than three numbers is an error, while more than three is accepted.
    ExpectError<Vyxora::IndexOutOfRangeError>([] { FromJson(R"({"song":{"notes":[{"sectionNotes":[[1000,1]]}]}})"); },
                                              "Note 0 of section 0 has 2 numbers; a note needs time, type and length.");
    // 2147483648 is one above the largest 32-bit integer. The largest one itself, 2147483647, is
    // accepted in the lane table above.
    ExpectError<Vyxora::OverflowError>(
        [] { FromJson(R"({"song":{"notes":[{"sectionNotes":[[1000,2147483648,0]]}]}})"); },
        "The value 2147483648 is outside the 32-bit integer range.");
    // A section built directly from a null record reports the same text as a null entry in a
    // chart.
    ExpectError<Vyxora::NullReferenceError>([] { VyxSection section(nullptr); }, "Song Root is null.");
    // Reading errors pass through unchanged.
    EXPECT_THROW(FromJson(R"({"song":{"notes":[{"sectionNotes":[[1000,1,0,"x"]]}]}})"), Vyxora::ParseError);
    // A path that cannot be read fails in the constructor too, so no half-loaded song is left to
    // handle.
    EXPECT_THROW(VyxSong("/no/such/chart.json", VyxSong::DataReadType::AsLocalFile), Vyxora::FileError);
}

TEST(VyxSong, NoteTypeIsTheIntegerPartAndConvertsBackAsAWholeNumber) {
    // Time and length keep their spelling through the round trip, including the trailing zero of
    // 62.50 and the sign of -0.0. The type does not: 2.9 becomes 2 and is written back as "2".
    const VyxNote note(Decimal::Parse("62.50"), Decimal::Parse("2.9"), Decimal::Parse("-0.0"));
    EXPECT_EQ(note.Type, NoteType::Up);
    const Json::NoteArray array = note.ConvertToNote();
    ASSERT_EQ(array.size(), 3u);
    EXPECT_EQ(array[0].ToString(), "62.50");
    EXPECT_EQ(array[1].ToString(), "2");
    EXPECT_EQ(array[2].ToString(), "-0.0");
    // The value is one below the smallest 32-bit integer, so the range is checked at the lower end
    // as well.
    EXPECT_THROW(VyxNote(Decimal(0), Decimal::Parse("-2147483649"), Decimal(0)), Vyxora::OverflowError);
}

// A section record the test can look into, wrapped as the chart would wrap it.
struct SectionFixture {
    // The same object the section edits, so a test can see changes that the section writes through
    // to it.
    std::shared_ptr<Json::NoteApi> record;
    std::unique_ptr<VyxSection> section;

    explicit SectionFixture(const char* sectionNotes) {
        // The notes stand at the top level of this text, without a "song" object around them,
        // because a single section record is all that is needed from it.
        const Json::SongApi::Root root =
            Json::ParseChart(std::string(R"({"notes":[{"sectionNotes":)") + sectionNotes + "}]}");
        // Copying the shared pointer keeps the record alive after the local root is gone. It must
        // be set before the section is built from it.
        record = (*root.notes)[0];
        section = std::make_unique<VyxSection>(record);
    }

    // The record's note arrays as compact text.
    std::string Arrays() const {
        Json::SongApi::Root root;
        // The record is shared, not copied, into a fresh root, so the text shows its state at the
        // time of the call.
        root.notes.emplace().push_back(record);
        const std::string text = Json::WriteChart(root);
        // The 15 skipped characters are the length of "sectionNotes": with its quotes and colon.
        // The cut ends at the brackets that close section, list and root, so a member written
        // after sectionNotes would end up in the result.
        const auto start = text.find("\"sectionNotes\":") + 15;
        return text.substr(start, text.find("}]}", start) - start);
    }
};

TEST(VyxSection, AddNoteAppendsToTheNotesAndTheRecord) {
    SectionFixture f("[[0,0,0]]");
    // The type 6.5 is cut to 6 when the note is built, so the record receives 6 and not the
    // original fraction.
    const auto note = std::make_shared<VyxNote>(Decimal(250), Decimal::Parse("6.5"), Decimal(100));
    f.section->AddNote(note);
    // Compares pointers: the section must hold this very note, not a copy of it.
    EXPECT_EQ(f.section->Notes.back(), note);
    EXPECT_EQ(f.Arrays(), "[[0,0,0],[250,6,100]]");
    ExpectError<Vyxora::NullReferenceError>([&] { f.section->AddNote(nullptr); }, "NewNote is null.");
    // The rejected null must not have been appended, so the count stays at the original note plus
    // the one added.
    EXPECT_EQ(f.section->Notes.size(), 2u);
}

TEST(VyxSection, ModifyNoteReplacesByIdentityAndChangesNothingWhenItFails) {
    SectionFixture f("[[0,0,0],[100,1,0,9]]");
    const auto original = f.section->Notes[1];
    // Equal in every value but a different object. Passing it must fail, which shows that the
    // lookup goes by pointer.
    const auto equalButOther = std::make_shared<VyxNote>(*original);
    const auto replacement = std::make_shared<VyxNote>(Decimal(150), Decimal(3), Decimal(50));
    // A snapshot of the pointers, compared after the failed calls to show that no entry was
    // replaced.
    const std::vector<std::shared_ptr<VyxNote>> notesBefore = f.section->Notes;

    ExpectError<Vyxora::NullReferenceError>([&] { f.section->ModifyNote(nullptr, replacement); }, "ToModify is null.");
    EXPECT_THROW(f.section->ModifyNote(equalButOther, replacement), Vyxora::IndexOutOfRangeError);
    // The note to replace is valid here, so this failure comes from the replacement. Neither list
    // may have changed by then.
    EXPECT_THROW(f.section->ModifyNote(original, nullptr), Vyxora::NullReferenceError);
    EXPECT_EQ(f.section->Notes, notesBefore);
    EXPECT_EQ(f.Arrays(), "[[0,0,0],[100,1,0,9]]");

    EXPECT_EQ(f.section->ModifyNote(original, replacement), replacement);
    EXPECT_EQ(f.section->Notes[1], replacement);
    // The array is rebuilt from the replacement's three values, so the old fourth number 9
    // disappears.
    EXPECT_EQ(f.Arrays(), "[[0,0,0],[150,3,50]]");
}

TEST(VyxSection, RemoveNotePicksTheLastExactMatchOfTimeAndType) {
    // The two lists are searched differently. The note list drops the object passed in, while the
    // record drops the last array whose time and type equal the note's. Length is not compared,
    // which is why an array with length 50 goes for a note of length 0.
    SectionFixture f("[[100,1,0],[200,1,0],[100.0,1,50],[100,2,0]]");
    const auto first = f.section->Notes[0];
    f.section->RemoveNote(first);
    // [100.0,1,50] equals time 100 and type 1 exactly and is the last such array.
    EXPECT_EQ(f.Arrays(), "[[100,1,0],[200,1,0],[100,2,0]]");
    ASSERT_EQ(f.section->Notes.size(), 3u);
    // The object passed in must be gone from the note list, whichever array was dropped from the
    // record.
    EXPECT_EQ(std::find(f.section->Notes.begin(), f.section->Notes.end(), first), f.section->Notes.end());

    // Time 200 matches one array and type 2 another, but none both: nothing changes.
    const auto mismatch = std::make_shared<VyxNote>(Decimal(200), Decimal(2), Decimal(0));
    ExpectError<Vyxora::ChartError>([&] { f.section->RemoveNote(mismatch); }, "Note not found!");
    EXPECT_EQ(f.Arrays(), "[[100,1,0],[200,1,0],[100,2,0]]");
    EXPECT_EQ(f.section->Notes.size(), 3u);
    ExpectError<Vyxora::NullReferenceError>([&] { f.section->RemoveNote(nullptr); }, "RemoveNote is null.");
}

TEST(VyxSection, RemoveNoteComparesTheRawTypeNotItsIntegerPart) {
    // The note reads type 1 from 1.5, but the array still says 1.5, which is not 1.
    SectionFixture f("[[100,1.5,0]]");
    // The note is found in the note list, but no array has type 1, so the call fails and leaves
    // the record alone.
    ExpectError<Vyxora::ChartError>([&] { f.section->RemoveNote(f.section->Notes[0]); }, "Note not found!");
    EXPECT_EQ(f.Arrays(), "[[100,1.5,0]]");
}

TEST(VyxSection, MustHitSectionWritesThroughToTheRecord) {
    SectionFixture f("[]");
    f.section->SetMustHitSection(true);
    // Read from the record rather than through the section's getter, which proves that the setter
    // reached the shared object.
    EXPECT_TRUE(f.record->MustHitSection);
}

class SaveSongTest : public testing::Test {
protected:
    // Must be declared before out, whose initialiser asks it for the path; members are initialised
    // in declaration order.
    testing_support::TempDir dir;
    std::filesystem::path out = dir.Path() / "saved.json";
};

TEST_F(SaveSongTest, RebuildsEveryNoteFromTheNoteObjectsAndPrintsProgress) {
    // The input holds details that saving must not carry over: a fractional type, a fourth number,
    // a section tempo of 90 and an unknown "stage" member.
    VyxSong song = FromJson(
        R"({"song":{"bpm":150,"speed":260,"notes":[)"
        R"({"mustHitSection":true,"sectionNotes":[[500,2.9,0,7],[62.5,5,250]],"bpm":90,"stage":1},)"
        R"({"sectionNotes":[]}]},"bpm":1})");
    // Changed on the note object alone; the record's array still says 250 until the save rebuilds
    // it.
    song.Sections[0]->Notes[1]->Length = Decimal::Parse("125.25");
    song.SetSongName("Renamed");
    std::ostringstream progress;
    song.SaveSong(out, progress);
    EXPECT_EQ(progress.str(), "Compiling song...\nSection 0\nCompiling note 0\nCompiling note 1\nSection 1\n"
                              "Compiled! Saving to " + out.string() + "\n");
    // Compares the complete text, so member order and written defaults are part of the check. Both
    // sections get the song's tempo of 150, even the one that had none, while the outer "bpm" of 1
    // stays. The first array shrinks from [500,2.9,0,7] to [500,2,0].
    EXPECT_EQ(Json::ReadChartFile(out),
              R"({"song":{"player2":null,"player1":null,"speed":260,"needsVoices":false,"sectionLengths":null,)"
              R"("song":"Renamed","notes":[{"mustHitSection":true,"typeOfSection":0,"lengthInSteps":0,)"
              R"("sectionNotes":[[500,2,0],[62.5,5,125.25]],"bpm":150},{"mustHitSection":false,"typeOfSection":0,)"
              R"("lengthInSteps":0,"sectionNotes":[],"bpm":150}],"bpm":150,"sections":0},"bpm":1,"sections":0,)"
              R"("notes":null})");
}

TEST_F(SaveSongTest, NoteArraysBeyondTheNotesStayAsTheyAre) {
    VyxSong song = FromJson(R"({"song":{"bpm":100,"notes":[{"sectionNotes":[[1,1,0],[2,2.5,0,9]]}]}})");
    // Leaves one note object for two arrays. Saving rewrites as many arrays as there are notes, so
    // the second keeps its 2.5 and its fourth number.
    song.Sections[0]->Notes.pop_back();
    std::ostringstream progress;
    song.SaveSong(out, progress);
    EXPECT_NE(Json::ReadChartFile(out).find(R"("sectionNotes":[[1,1,0],[2,2.5,0,9]])"), std::string::npos);
}

TEST_F(SaveSongTest, FailsBeforeWritingWhenTheListsDoNotMatch) {
    VyxSong song = FromJson(R"({"song":{"notes":[{"sectionNotes":[]},{"sectionNotes":[]}]}})");
    // The record still has two sections while the list has one. This mismatch is an error, unlike
    // surplus note arrays.
    song.Sections.pop_back();
    std::ostringstream progress;
    EXPECT_THROW(song.SaveSong(out, progress), Vyxora::IndexOutOfRangeError);
    // The missing file shows that the error came before anything was opened for writing.
    EXPECT_FALSE(std::filesystem::exists(out));

    VyxSong more = FromJson(R"({"song":{"notes":[{"sectionNotes":[]}]}})");
    // The opposite case to surplus arrays: a note without an array to write into has no slot in
    // the record.
    more.Sections[0]->Notes.push_back(std::make_shared<VyxNote>(Decimal(0), Decimal(0), Decimal(0)));
    EXPECT_THROW(more.SaveSong(out, progress), Vyxora::IndexOutOfRangeError);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(SaveSongTest, ReadsBackFromAFileItWrote) {
    // 0.1 has no exact binary form, so it shows that times survive as decimals. The length 1e2
    // must come back identical to 100.
    VyxSong song = FromJson(R"({"song":{"bpm":128,"speed":90,"notes":[{"sectionNotes":[[0.1,9,1e2]]}]}})");
    std::ostringstream progress;
    song.SaveSong(out, progress);
    const VyxSong again(out.string(), VyxSong::DataReadType::AsLocalFile);
    EXPECT_EQ(again.Bpm(), 128);
    const VyxNote& note = *again.Sections.at(0)->Notes.at(0);
    EXPECT_TRUE(note.Time.IsIdenticalTo(Decimal::Parse("0.1")));
    EXPECT_EQ(note.Type, static_cast<NoteType>(9));
    EXPECT_TRUE(note.Length.IsIdenticalTo(Decimal(100)));
}

}  // namespace
