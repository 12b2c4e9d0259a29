// Every dialog week passed with a gamepad alone, in the song scene of a real window (the dummy
// video driver in tests): the pad's A goes through SDL's own event queue, as a real pad's does,
// and nothing else is pressed. Enter does the same from the keyboard.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>

#include "content/WeekRecord.h"
#include "gameplay/Song.h"
#include "platform/GameObject.h"
#include "platform/render/InputEvent.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "story/CutsceneFactory.h"
#include "story/DialogStoryObject.h"
#include "story/StoryKit.h"
#include "story/WeekLayouts.h"
#include "support/game/SongFixture.h"
#include "support/PadEvents.h"

namespace {

using testing_support::FixtureSong;
using testing_support::SongSession;

// Used both as the chart's asset name and as the record's AssetName, because some of the weeks
// find their dialog by the song's name and the two strings have to match.
constexpr const char* kSong = "Week_song";

// The chart has its one note at 9000 and the music lasts 12 seconds. The tests here end at the
// start of the song or earlier, so nothing has to be played.
FixtureSong LongSong() {
    FixtureSong song;
    song.assetName = kSong;
    song.charts = {testing_support::MakeChart(100, 1, {{true, {{9000, 0, 0}}}})};
    song.musicSeconds = 12.0;
    return song;
}

// The first number picks the speaker and the second the expression. The speaker changes on the
// second line and back on the third, so a passed dialog has also been through both speakers.
std::vector<content::Speech> Lines() { return {{0, 0, "First line"}, {1, 0, "Second line"}, {0, 0, "Third line"}}; }

// Kaldor, Vondra and Brindle read the same kind of record, so one maker serves all three and only
// the kind differs. Three sets of one picture are enough, because Lines() uses slots 0 and 1 with
// expression 0.
content::WeekRecord PortraitWeek(content::CutsceneKind kind) {
    content::WeekRecord week;
    week.kind = kind;
    // At 0.02 s a letter the longest line, "Second line" with 11 letters, needs about 0.22 s. A
    // slower rate would make more of PassDialog's presses land on a line that is still typing and
    // raise the number needed.
    week.timeDelay = 0.02f;
    week.typingSound = story_test::Clip(0.05);
    week.sprites.resize(3);
    for (auto& set : week.sprites) set.sprites = {story_test::Picture("face")};
    content::KaldorSongData data;
    data.AssetName = kSong;
    data.Dialogs = Lines();
    week.songDatas = {data};
    return week;
}

// The picture comes first and shows for 0.3 s, then one speech entry holds all three lines. The
// script therefore has to get from a picture to a dialog before the presses have any lines to step
// through.
content::WeekRecord TavishWeek() {
    content::WeekRecord week;
    week.kind = content::CutsceneKind::Tavish;
    week.timeDelay = 0.02f;
    week.typingSound = story_test::Clip(0.05);
    content::VisualNovel picture;
    picture.visualType = content::VisualType::ImageOnly;
    picture.imageOnlysprite = story_test::Picture("scene");
    picture.timeShow = 0.3f;
    content::VisualNovel speech;
    speech.visualType = content::VisualType::Speech;
    speech.audioText = story_test::Clip(0.05);
    // Tavish's dialog data stores the speaker as a flag, so charType 1 becomes true and 0 becomes
    // false.
    for (const content::Speech& line : Lines()) speech.dialogDatas.push_back({line.content, line.charType == 1});
    content::SongVisual song;
    song.visualNovels = {picture, speech};
    week.songs = {song};
    return week;
}

// The clip and picture lists are filled with stand-alone test assets, so the only asset this
// record lacks is the video.
content::WeekRecord ZorvikWeek() {
    content::WeekRecord week;
    week.kind = content::CutsceneKind::Zorvik;
    week.timeDelay = 0.02f;
    week.video = "no-such-video.mp4";  // the script warns and goes on to the dialog
    week.audioClips = {story_test::Clip(0.05), story_test::Clip(0.05), story_test::Clip(0.05),
                       story_test::Clip(0.05), story_test::Clip(0.05)};
    week.GFSprite = {story_test::Picture("gf"), story_test::Picture("gf"), story_test::Picture("gf")};
    week.DialogSprite = {story_test::Picture("box"), story_test::Picture("box"), story_test::Picture("box"),
                         story_test::Picture("box"), story_test::Picture("box")};
    // Any charType other than 0 becomes the boyfriend and 0 becomes the enemy, so the three lines
    // go enemy, boyfriend, enemy.
    for (const content::Speech& line : Lines())
        week.DialogData.push_back({line.content, line.charType ? content::CharType::boyfriend : content::CharType::enemy});
    return week;
}

using testing_support::PushPad;

// The record is held as a function, so each run of PassDialog makes its own and no test sees a
// record that an earlier one used. The build member is the real builder of the week under test.
struct Week {
    const char* name;
    std::function<content::WeekRecord()> record;
    story::CutsceneFactory::Builder build;
};

// A new dialog week is covered by both the pad and the Enter test as soon as it has a row here.
// Its record must hold at least three lines, since both tests demand three presses or more.
const Week kWeeks[] = {
    {"Kaldor", [] { return PortraitWeek(content::CutsceneKind::Kaldor); }, story::BuildKaldor},
    {"Vondra", [] { return PortraitWeek(content::CutsceneKind::Vondra); }, story::BuildVondra},
    {"Brindle", [] { return PortraitWeek(content::CutsceneKind::Brindle); }, story::BuildBrindle},
    {"Tavish", TavishWeek, story::BuildTavish},
    {"Zorvik", ZorvikWeek, story::BuildZorvik},
};

enum class Press { PadA, Enter };

// Plays the week's cutscene in the song scene, pressing only `press` whenever the dialog waits,
// and returns how many presses it took for the song to start (-1: it never did).
int PassDialog(const Week& week, Press press) {
    const content::WeekRecord record = week.record();
    // Both values are captured by copy in the lambda below, so the registered builder does not
    // depend on this function's locals still being alive.
    const story::CutsceneFactory::Builder build = week.build;
    SongSession session({LongSong()}, 60, 0.5, platform::media::Display::Window);
    // The fixture's week is a Vondra one; it is built as the week under test instead.
    story::CutsceneFactory::Register(content::CutsceneKind::Vondra,
                                     [record, build](const content::WeekRecord&, platform::Transform& parent) {
                                         // The record handed in by the factory is ignored and the
                                         // captured one is built in its place, under the parent
                                         // the song scene supplies.
                                         return build(record, parent);
                                     });
    // A missing gamepad device would otherwise show up only as a dialog that never moves. EXPECT
    // is used because the fatal ASSERT macros cannot be used in a function that returns a value.
    EXPECT_NE(session.Media().GetGamepads(), nullptr);
    // A week that fails to start gives the same -1 as a song that never starts, so callers need to
    // check for one failure value only.
    if (!session.StartWeek("Week", "week", {kSong})) return -1;
    gameplay::Song& song = *session.Song();
    int presses = 0;
    // The limit is 1800 turns of the loop, which turns a stuck dialog into a failed test and not a
    // hang. A turn with a press steps two frames, so slightly more frames than that can pass.
    for (int frame = 0; frame < 60 * 30 && !song.songStarted; ++frame) {
        auto* dialog = session.Engine().FindObject("Story Panel");
        // This does not ask whether the line is whole: on every twentieth turn with the panel
        // showing, a press is made. One that lands on a typing line merely completes it, so the
        // count can exceed the number of lines but should not fall below it.
        const bool waiting = dialog && dialog->ActiveInHierarchy() && frame % 20 == 0;
        if (waiting) {
            ++presses;
            if (press == Press::PadA) {
                PushPad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
                // A frame runs between the press and the release, so that the two are not handled
                // in the same frame. The step after this block then takes in the release.
                session.Game().StepFrames(1);
                PushPad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A);
            } else {
                using platform::render::InputEventType;
                using platform::render::Key;
                session.Media().PushEvent(platform::render::KeyEvent(InputEventType::KeyDown, Key::Enter));
                session.Game().StepFrames(1);
                session.Media().PushEvent(platform::render::KeyEvent(InputEventType::KeyUp, Key::Enter));
            }
        }
        session.Game().StepFrames(1);
    }
    return song.songStarted ? presses : -1;
}

// Three lines need at least one press each to be left behind, hence the lower limit of 3. A result
// of -1 fails both checks, and the second message then tells a stuck dialog from one that was cut
// short.
TEST(PadDialog, EveryDialogWeekIsPassedWithThePadsAAlone) {
    for (const Week& week : kWeeks) {
        SCOPED_TRACE(week.name);
        const int presses = PassDialog(week, Press::PadA);
        EXPECT_GE(presses, 3) << "the song started before the dialog was read";
        EXPECT_NE(presses, -1) << "the pad could not get past the dialog";
    }
}

TEST(PadDialog, EveryDialogWeekIsPassedWithEnterAlone) {
    for (const Week& week : kWeeks) {
        SCOPED_TRACE(week.name);
        // The one check covers both failures, since -1 is also less than 3.
        EXPECT_GE(PassDialog(week, Press::Enter), 3);
    }
}

// One press is one step: a press while a line types completes it, the next one goes on, so
// three lines typed out in full take three presses, never two (a press counted twice).
TEST(PadDialog, OnePressOfEnterOrAIsOneStepOfTheDialog) {
    for (Press press : {Press::PadA, Press::Enter}) {
        SCOPED_TRACE(press == Press::PadA ? "pad" : "Enter");
        SongSession session({LongSong()}, 60, 0.5, platform::media::Display::Window);
        story::CutsceneFactory::Register(content::CutsceneKind::Vondra,
                                         [](const content::WeekRecord&, platform::Transform& parent) {
                                             return story::BuildVondra(PortraitWeek(content::CutsceneKind::Vondra), parent);
                                         });
        ASSERT_TRUE(session.StartWeek("Week", "week", {kSong}));
        // "First line" has 10 letters at 0.02 s each, about 0.2 s, so 60 frames leave ample time.
        // The line must be whole here, or the press below would complete it and not move on.
        session.Game().StepFrames(60);  // the first line is whole
        auto* panel = session.Engine().FindObject("Story Panel");
        ASSERT_NE(panel, nullptr);
        // The controller sits on the parent of the panel, so it is reached from the panel through
        // its transform.
        auto* dialog = panel->transform.Parent()->gameObject().GetComponent<story::DialogStoryObject>();
        ASSERT_NE(dialog, nullptr);
        // Fatal on purpose: the rest of the test means nothing if the line is still typing when
        // the key goes down.
        ASSERT_FALSE(dialog->IsTexting());
        auto* text = session.Engine().FindObject("Dialog Text")->GetComponent<platform::Text>();
        EXPECT_EQ(text->text, "First line");
        if (press == Press::PadA) {
            PushPad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
            // The button stays down for two frames before it is released, so the press is also
            // seen as held and not only as just pressed.
            session.Game().StepFrames(2);
            PushPad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A);
        } else {
            using platform::render::InputEventType;
            using platform::render::Key;
            session.Media().PushEvent(platform::render::KeyEvent(InputEventType::KeyDown, Key::Enter));
            session.Game().StepFrames(2);
            session.Media().PushEvent(platform::render::KeyEvent(InputEventType::KeyUp, Key::Enter));
        }
        // Gives the second line time to type out in full, so the whole text can be compared.
        session.Game().StepFrames(60);
        EXPECT_EQ(text->text, "Second line") << "one press, one line on";
        EXPECT_FALSE(dialog->IsContinue());
        // The Next control holds the selection, which is what Enter and the pad's A act on in a
        // menu driven without a pointer.
        EXPECT_EQ(platform::Navigation::Selected(), session.Engine().FindObject("Next")->GetComponent<platform::PointerTarget>());
    }
}

}  // namespace
