// What every week controller owes the song: one hand-back per Init, the dialog panel closed
// when it does, and a song that starts even when the week's authoring lacks what the script
// needs.
#include <gtest/gtest.h>

#include <functional>

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "story/DialogStoryObject.h"
#include "story/StoryKit.h"

namespace {

using namespace story_test;
using content::CutsceneKind;

// Each record holds a portrait slot, an expression and a text for every line. Slots 0 and 1 with
// expressions 0 and 1 fit the two-picture sets that Complete gives each slot, so loading has
// nothing to report. The last line has an empty text, so a controller must also get past a line
// with no letters to type.
content::KaldorSongData Lines(const std::string& asset) {
    return {asset, {{0, 0, "one"}, {1, 1, "two"}, {2, 0, ""}}};
}

// A small but complete record of each kind for a week of four songs.
content::WeekRecord Complete(CutsceneKind kind) {
    // These must match the song names of a default StoryKit, because the Kaldor and Brindle weeks
    // look up their record by song name. A different spelling here would turn a complete week into
    // one with missing dialog.
    const std::vector<std::string> songs = {"Week_one", "Week_two", "Week_three", "Week_four"};
    content::WeekRecord week;
    week.BundleName = std::string(content::CutsceneKindName(kind));
    week.kind = kind;
    // A short delay between letters keeps the many full runs within the fixed frame count of
    // RunOnce.
    week.timeDelay = 0.02f;
    week.video = "missing.mp4";
    week.sprites.resize(3);
    // Two expressions per set is a number the tests rely on: the case with expression 5 expects
    // the report to say that the slot "has 2".
    for (auto& set : week.sprites) set.sprites = {Picture("a"), Picture("b")};
    for (const std::string& song : songs) week.songDatas.push_back(Lines(song));
    week.SubObjects = {Picture("s0"), Picture("s1"), Picture("s2")};
    for (int i = 0; i < 4; ++i) {
        content::VisualNovel picture;
        picture.visualType = content::VisualType::ImageOnly;
        picture.timeShow = 0.2f;
        content::VisualNovel speech;
        speech.visualType = content::VisualType::Speech;
        speech.dialogDatas = {{"hi", true}, {"yo", false}};
        content::VisualNovel unknown;
        unknown.visualType = static_cast<content::VisualType>(7);  // skipped
        week.songs.push_back({{picture, speech, unknown}});
    }
    // The list sizes from here on are the smallest the scripts accept where a damage case removes
    // one entry: Zorvik needs three sounds, Quillon three characters and Ombrin six icons.
    // Shrinking a list here makes the complete week fail too.
    week.audioClips = {Clip(0.1), Clip(0.1), Clip(0.1)};
    week.GFSprite = {Picture("g0"), Picture("g1"), Picture("g2")};
    week.DialogSprite = {Picture("d0"), Picture("d1"), Picture("d2")};
    week.DialogData = {{"z", content::CharType::enemy}, {"b", content::CharType::boyfriend}};
    week.SkinsBF = Skin("bf", 9);
    week.BFScaredAnim = Skin("scared", 1)[0];
    week.Characters.resize(3);
    // Every character gets a frame list of its own. The lists are held by shared pointer, so with
    // one common list, clearing the frames of Characters[1] in a damage case would empty all
    // three.
    for (auto& character : week.Characters)
        character.anims = std::make_shared<Kinetto::FrameList>(Kinetto::FrameList{Picture("c")});
    week.OrvelleFrames = std::make_shared<Kinetto::FrameList>(Kinetto::FrameList{Picture("o")});
    week.Skins = Skin("skin", 15);
    for (int i = 0; i < 6; ++i) week.IconPortrait.push_back(Picture("icon"));
    week.HealthColors = {{}, {}, {}};
    week.Intro = Clip(0.5);
    return week;
}

// The list is kept by hand, so a new kind is covered by the hand-back test only once it is added
// here.
const CutsceneKind kAllKinds[] = {CutsceneKind::Kaldor, CutsceneKind::Vondra,  CutsceneKind::Brindle, CutsceneKind::Tavish,
                                  CutsceneKind::Zorvik, CutsceneKind::Quillon, CutsceneKind::Ombrin,  CutsceneKind::Zanthor};

// Plays one Init to its hand-back, pressing the skip control whenever a line is whole, with the
// song's remaining time running down so scripted scenes reach their ends.
void RunOnce(StoryKit& kit, story::AbstractStoryObject& controller, int index) {
    // Null for a controller without a dialog; such a controller gets no key presses and runs on
    // time alone.
    auto* dialog = dynamic_cast<story::DialogStoryObject*>(&controller);
    // The count adds up over the controller's life, so the hand-back of this Init shows as a rise
    // above the value from before it.
    const int before = controller.StartSongCalls();
    kit.Song().Checktime = 300;
    controller.Init(index);
    // The loop does not stop at the hand-back. Running all 6000 frames gives a faulty second
    // hand-back time to happen, and the callers' exact counts would then catch it.
    for (int frame = 0; frame < 6000; ++frame) {
        if (dialog && !dialog->IsTexting() && dialog->StoryPanel->gameObject().ActiveSelf() && frame % 7 == 0) kit.PressSkip();
        // The song's time runs only after the hand-back, one unit a frame, so 300 reaches 0 after
        // 300 frames. A hand-back later than about frame 5700 would leave the countdown
        // unfinished, and a script waiting for its end would still be running.
        if (controller.StartSongCalls() > before && kit.Song().Checktime > 0) kit.Song().Checktime -= 1;
        kit.Step();
    }
}

// One controller serves all four songs, as in a real week, so state left by one Init can spoil the
// next. The expected count therefore grows: after Init(2) it is 3.
TEST(WeekControllers, EveryKindHandsTheSongBackExactlyOncePerInitOverAFourSongWeek) {
    for (CutsceneKind kind : kAllKinds) {
        const std::string name(content::CutsceneKindName(kind));
        StoryKit kit;
        story::AbstractStoryObject* controller = kit.Build(Complete(kind));
        ASSERT_NE(controller, nullptr) << name;
        for (int index = 0; index < 4; ++index) {
            RunOnce(kit, *controller, index);
            EXPECT_EQ(controller->StartSongCalls(), index + 1) << name << " after Init(" << index << ")";
            EXPECT_FALSE(controller->ScriptRunning()) << name << " run " << index << " is over";
            if (auto* dialog = dynamic_cast<story::DialogStoryObject*>(controller)) {
                EXPECT_FALSE(dialog->StoryPanel->gameObject().ActiveSelf()) << name << ": the panel closed";
            }
        }
        // The only warning: the videos are not there (a missing video counts as played).
        std::string log = kit.Log();
        // Each pass cuts one whole line from the copy. With line breaks at 10 and 50 around the
        // match, it erases 40 characters from 11, which takes the closing break too. For a match
        // in the first line, rfind gives npos, and npos + 1 wraps to 0, the start of the log.
        for (std::size_t at; (at = log.find("could not be played")) != std::string::npos;) log.erase(log.rfind('\n', at) + 1, log.find('\n', at) - log.rfind('\n', at));
        EXPECT_EQ(log.find("Week \""), std::string::npos) << name << " warned about complete authoring:\n" << log;
        EXPECT_EQ(kit.Log().find("Error in"), std::string::npos) << name << ":\n" << kit.Log();
    }
}

// The first controller plays songs 0 and 1 before it goes. If progress through the week outlived
// it, for example in a static, the second controller would not begin cleanly at song 0.
TEST(WeekControllers, AfterARestartANewControllerStartsAgainAtTheFirstSong) {
    for (CutsceneKind kind : {CutsceneKind::Vondra, CutsceneKind::Tavish}) {
        StoryKit kit;
        const content::WeekRecord week = Complete(kind);
        story::AbstractStoryObject* first = kit.Build(week);
        RunOnce(kit, *first, 0);
        RunOnce(kit, *first, 1);
        // The restart reloads the song scene: the old controller goes, a new one is made.
        kit.Engine().Destroy(first->gameObject());
        // A frame passes between the removal of the old controller and the building of the new
        // one, so the two are not handled in the same frame.
        kit.Step();
        story::AbstractStoryObject* second = kit.Build(week);
        RunOnce(kit, *second, 0);
        EXPECT_EQ(second->StartSongCalls(), 1);
    }
}

TEST(WeekControllers, AuthoringThatLacksWhatTheScriptIndexesStillStartsTheSong) {
    struct Case {
        const char* name;
        CutsceneKind kind;
        std::function<void(content::WeekRecord&)> damage;
        const char* reported;  // when the week loads, "" for nothing
    };
    // Entries are mostly dropped from the end, so the first songs stay intact and the fourth is
    // the one that lacks data: popping songDatas leaves "Week_four" without a record. Clearing the
    // list leaves none, and the report then names "Week_one".
    const Case cases[] = {
        {"Kaldor without a record", CutsceneKind::Kaldor, [](auto& w) { w.songDatas.pop_back(); }, "no dialog for the song \"Week_four\""},
        {"Brindle without a record", CutsceneKind::Brindle, [](auto& w) { w.songDatas.clear(); }, "no dialog for the song \"Week_one\""},
        {"Vondra with three records", CutsceneKind::Vondra, [](auto& w) { w.songDatas.pop_back(); }, "songDatas holds 3 entries; the script uses 4"},
        {"Tavish with three entries", CutsceneKind::Tavish, [](auto& w) { w.songs.pop_back(); }, "songs holds 3 entries; the script uses 4"},
        {"Zorvik with two sounds", CutsceneKind::Zorvik, [](auto& w) { w.audioClips.pop_back(); }, "audioClips holds 2 entries; the script uses 3"},
        {"Quillon with two characters", CutsceneKind::Quillon, [](auto& w) { w.Characters.pop_back(); }, "Characters holds 2 entries; the script uses 3"},
        {"Quillon with a character without frames", CutsceneKind::Quillon, [](auto& w) { w.Characters[1].anims->clear(); },
         "Characters[1] has no frames"},
        {"Ombrin with five icons", CutsceneKind::Ombrin, [](auto& w) { w.IconPortrait.pop_back(); }, "IconPortrait holds 5 entries; the script uses 6"},
        {"Kaldor with an expression past its set", CutsceneKind::Kaldor, [](auto& w) { w.songDatas[3].Dialogs[0].index = 5; },
         "line 0 of \"Week_four\" shows expression 5 of portrait slot 0, which has 2"},
    };
    for (const Case& c : cases) {
        StoryKit kit;
        // The week is built afresh for every case, since the damage edits it in place, including
        // frame lists behind shared pointers.
        content::WeekRecord week = Complete(c.kind);
        c.damage(week);
        story::AbstractStoryObject* controller = kit.Build(week);
        ASSERT_NE(controller, nullptr) << c.name;
        // Checked before any Init, so the message must come from loading the week and not from the
        // script running into the gap.
        EXPECT_NE(kit.Log().find("Week \"" + week.BundleName + "\": " + c.reported), std::string::npos) << c.name << "\n" << kit.Log();
        for (int index = 0; index < 4; ++index) RunOnce(kit, *controller, index);
        EXPECT_EQ(controller->StartSongCalls(), 4) << c.name;
        EXPECT_EQ(kit.Log().find("Error in"), std::string::npos) << c.name << ":\n" << kit.Log();
    }
}

}  // namespace
