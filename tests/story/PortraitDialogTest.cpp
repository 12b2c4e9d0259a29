// The portrait-dialog weeks: the Kaldor title card, record choice by name or position, the
// speaker portraits, Brindle's sub-scenes, breaks and transformation.
#include <gtest/gtest.h>

#include "gameplay/CameraMovement.h"
#include "platform/GameObject.h"
#include "platform/animator/StateAnimator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "story/BrindleStoryObject.h"
#include "story/KaldorStoryObject.h"
#include "story/StoryKit.h"
#include "story/VondraStoryObject.h"

namespace {

using namespace story_test;

// Lines are named L0, L1 and so on, all with expression 0. The shared first letter matters: a text
// of just "L" means that some line has shown its first letter, and GapBefore relies on that.
content::KaldorSongData Record(const std::string& asset, int lines, int slot = 0) {
    content::KaldorSongData data;
    data.AssetName = asset;
    for (int i = 0; i < lines; ++i) data.Dialogs.push_back({slot, 0, "L" + std::to_string(i)});
    return data;
}

std::vector<content::PortraitSprite> Expressions(int slots, int each) {
    std::vector<content::PortraitSprite> sets(static_cast<std::size_t>(slots));
    for (auto& set : sets)
        for (int e = 0; e < each; ++e) set.sprites.push_back(Picture("expression"));
    return sets;
}

// Three slots with three expressions each, so valid slots and expressions run from 0 to 2. The
// delay per letter is left at its default, which the timings below show to be 0.05 s.
content::WeekRecord Week(content::CutsceneKind kind, std::vector<content::KaldorSongData> records) {
    content::WeekRecord week;
    week.BundleName = "Test week";
    week.kind = kind;
    week.songDatas = std::move(records);
    week.sprites = Expressions(3, 3);
    return week;
}

// Presses the skip control each frame in which a line is whole, until the song is handed back.
void PlayThrough(StoryKit& kit, story::DialogStoryObject& dialog, double limitSeconds = 60) {
    const double end = kit.SinceMark() + limitSeconds;
    // The count is taken before the loop because it keeps growing over several Inits of one
    // controller. The loop ends at the next start of the song, whatever the count was before.
    const int calls = dialog.StartSongCalls();
    // Running out of time is not reported here. The callers check StartSongCalls afterwards, and
    // that is where a stuck dialog fails.
    while (dialog.StartSongCalls() == calls && kit.SinceMark() < end) {
        // The panel has to be showing as well, because a controller that is not typing may also be
        // in a title card, a break or a transformation.
        if (!dialog.IsTexting() && dialog.StoryPanel->gameObject().ActiveSelf()) kit.PressSkip();
        kit.Step();
    }
}

// The card's 16 letters at 0.1 s each take 1.6 s. It then stays whole for 2 s until 3.6 s, fades,
// and the dialog opens at 5.1 s.
TEST(Kaldor, TheTitleCardTypesForOnePointSixSecondsAndTheFirstLineStartsAtFivePointOne) {
    StoryKit kit({"Kaldor_bramble", "Kaldor_sigmaroad"});
    auto& kaldor = kit.BuildAs<story::KaldorStoryObject>(
        Week(content::CutsceneKind::Kaldor, {Record("Kaldor_bramble", 1), Record("Kaldor_sigmaroad", 2)}));
    kit.Mark();
    kaldor.Init(1);
    EXPECT_FALSE(kaldor.BG_Speech->ActiveSelf());
    EXPECT_TRUE(kaldor.SigmaImage->gameObject().ActiveSelf());
    const std::string card = story::KaldorStoryObject::kTitleCardText;
    // The 1.6 s in the checks below comes from this length, so a changed card text stops the test
    // here and does not fail as a wrong timing.
    ASSERT_EQ(card.size(), 16u);
    for (std::size_t letter = 1; letter <= card.size(); ++letter) {
        // Each letter is checked one frame before it is due and again when due, which pins it to a
        // single frame. For the first letter the text is empty just before 0.1 s and holds one
        // letter at 0.1 s.
        kit.StepTo(0.1 * static_cast<double>(letter) - kFrame);
        EXPECT_EQ(kaldor.SigmaText->text, card.substr(0, letter - 1));
        kit.PressSkip();  // presses during the card are forgotten
        kit.StepTo(0.1 * static_cast<double>(letter));
        EXPECT_EQ(kaldor.SigmaText->text, card.substr(0, letter));
    }
    kit.StepTo(3.6 - kFrame);
    EXPECT_FLOAT_EQ(kaldor.SigmaImage->alpha, 1.0f);
    // Half a second into the fade the exact value would depend on the easing, so it is enough that
    // the alpha has clearly dropped.
    kit.StepTo(3.6 + 0.5);
    EXPECT_LT(kaldor.SigmaImage->alpha, 0.9f) << "the card fades from 3.6 s";
    kit.StepTo(4.7);
    EXPECT_FALSE(kaldor.SigmaImage->gameObject().ActiveSelf()) << "hidden when its fade ends";
    kit.StepTo(5.1 - kFrame);
    EXPECT_FALSE(kaldor.BG_Speech->ActiveSelf());
    kit.StepTo(5.1);
    EXPECT_TRUE(kaldor.BG_Speech->ActiveSelf());
    EXPECT_EQ(kaldor.DialogText->text, "");
    // The line opens empty at 5.1 s, so "L" is due at 5.15 s and "L0" at 5.2 s. Had a press from
    // the card been kept, the line would already be whole here.
    kit.StepTo(5.15);
    EXPECT_EQ(kaldor.DialogText->text, "L") << "the first letter a timeDelay after 5.1 s";
    kit.StepTo(5.3);
    EXPECT_EQ(kaldor.DialogText->text, "L0") << "the presses during the card did not skip the line";
}

// The search in the song's name is case-sensitive: "Kaldor_Sigmaroad" contains the word with a
// capital and opens straight on the dialog.
TEST(Kaldor, OnlyALowerCaseSigmaOpensOnTheCard) {
    // Only the first element names std::pair. It fixes the type of the list, and the braces after
    // it are converted to that type.
    for (const auto& [name, card] : {std::pair{"Kaldor_Sigmaroad", false}, {"Kaldor_sigmaroad", true}, {"Kaldor_bramble", false}}) {
        StoryKit kit({name});
        auto& kaldor = kit.BuildAs<story::KaldorStoryObject>(Week(content::CutsceneKind::Kaldor, {Record(name, 1)}));
        kaldor.Init(0);
        kit.Step();
        EXPECT_EQ(kaldor.SigmaImage->gameObject().ActiveSelf(), card) << name;
    }
}

TEST(PortraitDialogs, TheSpeakerSlotShowsItsExpressionAndTheOthersHide) {
    StoryKit kit({"Kaldor_bramble"});
    content::KaldorSongData data;
    data.AssetName = "Kaldor_bramble";
    // The three lines cover a valid slot with its last expression, a slot past the last one, and a
    // valid slot with an expression its set does not hold. One-letter texts are whole after a
    // single delay, which keeps the times short.
    data.Dialogs = {{1, 2, "a"}, {3, 0, "b"}, {0, 7, "c"}};
    content::WeekRecord week = Week(content::CutsceneKind::Kaldor, {data});
    auto& kaldor = kit.BuildAs<story::KaldorStoryObject>(week);
    kit.Mark();
    kaldor.Init(0);
    kit.StepTo(0.05);
    auto shown = [&] {
        std::vector<bool> out;
        for (const platform::Ref<platform::Image>& slot : kaldor.Portraits) out.push_back(slot->gameObject().ActiveSelf());
        return out;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(kaldor.Portraits[1]->sprite, week.sprites[1].sprites[2]);
    kit.PressSkip();
    // The press is taken on the next frame and the letter follows 0.05 s later, so "b" is due at
    // 0.1 s plus one frame, just inside 0.12 s.
    kit.StepTo(0.12);
    EXPECT_EQ(kaldor.DialogText->text, "b");
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false})) << "charType 3 hides all three and still types";
    // Slot 0 has not spoken yet, so this is the picture it was built with. Expression 7 must leave
    // it in place and not clear it.
    const platform::SpritePtr before = kaldor.Portraits[0]->sprite;
    kit.PressSkip();
    kit.StepTo(0.2);
    EXPECT_EQ(kaldor.DialogText->text, "c");
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(kaldor.Portraits[0]->sprite, before) << "an expression outside the set keeps the last picture";
    EXPECT_NE(kit.Log().find("portrait slot 0 has no expression 7"), std::string::npos);
}

// The same controller is started four times without being rebuilt, so anything an earlier dialog
// leaves behind would show up in the next one.
TEST(Vondra, TakesTheRecordByPositionAndSeesIndexZeroToThreeOnOneController) {
    StoryKit kit;
    content::WeekRecord week = Week(content::CutsceneKind::Vondra, {});
    // Names that match no song: the position decides.
    for (int i = 0; i < 4; ++i) week.songDatas.push_back({"Elsewhere_" + std::to_string(i), {{i % 2, 0, "song " + std::to_string(i)}}});
    auto& vondra = kit.BuildAs<story::VondraStoryObject>(week);
    for (int index = 0; index < 4; ++index) {
        kit.Mark();
        vondra.Init(index);
        // "song 0" has six letters, so at 0.05 s each it is whole at exactly 0.3 s after Init.
        kit.StepTo(0.3);
        EXPECT_EQ(vondra.DialogText->text, "song " + std::to_string(index));
        EXPECT_EQ(vondra.Portraits[static_cast<std::size_t>(index % 2)]->sprite, week.sprites[static_cast<std::size_t>(index % 2)].sprites[0])
            << "Vondra's portraits keep their authored pictures";
        PlayThrough(kit, vondra);
        // The count is a running total over the Inits: 1 after index 0, and 4 after index 3.
        EXPECT_EQ(vondra.StartSongCalls(), index + 1);
    }
    kit.Mark();
    kit.StepTo(3);
    EXPECT_EQ(vondra.StartSongCalls(), 4) << "once per Init";
}

// Song 1 has a record at position 1, but its name is "Elsewhere", so the two kinds that go by name
// must miss it. Vondra goes by position and would find it, so its case asks for index 2, past the
// two records.
TEST(PortraitDialogs, AMissingRecordSkipsTheDialogWithAWarningAndStartsTheSong) {
    struct Case {
        const char* name;
        content::CutsceneKind kind;
        int index;
        const char* warning;
    };
    const Case cases[] = {
        {"Kaldor, no record of that name", content::CutsceneKind::Kaldor, 1, "no dialog for the song \"Week_two\""},
        {"Brindle, no record of that name", content::CutsceneKind::Brindle, 1, "no dialog for the song \"Week_two\""},
        {"Vondra, fewer records than songs", content::CutsceneKind::Vondra, 2, "songDatas holds 2 dialogs, none for song 2"},
        {"Kaldor, an index past the week", content::CutsceneKind::Kaldor, 9, "song 9 is not in the week's song list"},
    };
    for (const Case& c : cases) {
        StoryKit kit;
        auto* controller = dynamic_cast<story::DialogStoryObject*>(
            kit.Build(Week(c.kind, {Record("Week_one", 1), Record("Elsewhere", 1)})));
        ASSERT_NE(controller, nullptr) << c.name;
        controller->Init(c.index);
        // Checked before a single frame is stepped, so the song has to be handed back from within
        // Init itself.
        EXPECT_EQ(controller->StartSongCalls(), 1) << c.name << ": the song starts at once";
        EXPECT_FALSE(controller->StoryPanel->gameObject().ActiveSelf()) << c.name;
        EXPECT_NE(kit.Log().find("Week \"Test week\": " + std::string(c.warning)), std::string::npos) << c.name << kit.Log();
        // A hundred frames more make sure that no script was left running to hand the song back a
        // second time.
        kit.Step(100);
        EXPECT_EQ(controller->StartSongCalls(), 1) << c.name;
    }
}

content::WeekRecord BrindleWeek() {
    content::WeekRecord week = Week(content::CutsceneKind::Brindle, {Record("Brindle_varrow", 2), Record("Brindle_tolvane", 13),
                                                                     Record("Brindle_keshmir", 9), Record("Brindle_orvelle", 12)});
    week.SubObjects = {Picture("sub0"), Picture("sub1"), Picture("sub2")};
    week.OrvelleFrames = std::make_shared<Kinetto::FrameList>(Kinetto::FrameList{Picture("o0"), Picture("o1")});
    week.OrvelleTransform = Clip(4.0);
    return week;
}

const std::vector<std::string> kBrindleSongs = {"Brindle_varrow", "Brindle_tolvane", "Brindle_keshmir", "Brindle_orvelle"};

// The first case puts a named song alone at index 0 and still expects picture 0 and the same delay
// as at index 1, so it is the name that decides and not the position.
TEST(Brindle, TheNamedSongsOpenOnTheirSubScenePicture) {
    struct Case {
        std::vector<std::string> songs;
        int index;
        int picture;       // -1: no sub-scene
        double speechAt;   // when the speech box starts to show
    };
    const Case cases[] = {
        {{"Brindle_tolvane"}, 0, 0, 2.0},
        {kBrindleSongs, 1, 0, 2.0},
        {kBrindleSongs, 2, 1, 2.0},
        {kBrindleSongs, 3, 2, 0.5},
        {kBrindleSongs, 0, -1, 0},
    };
    for (const Case& c : cases) {
        StoryKit kit(c.songs);
        auto& brindle = kit.BuildAs<story::BrindleStoryObject>(BrindleWeek());
        kit.Mark();
        brindle.Init(c.index);
        kit.Step();
        const std::string name = c.songs[static_cast<std::size_t>(c.index)];
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(brindle.SubObjects[static_cast<std::size_t>(i)]->ActiveSelf(), i == c.picture) << name << " picture " << i;
        EXPECT_EQ(brindle.SubOB->gameObject().ActiveSelf(), c.picture >= 0) << name;
        // Without a sub-scene there is no delayed speech box to time, so the case ends here.
        if (c.picture < 0) continue;
        kit.StepTo(c.speechAt - kFrame);
        EXPECT_FALSE(brindle.Speech->gameObject().ActiveSelf()) << name;
        kit.StepTo(c.speechAt);
        EXPECT_TRUE(brindle.Speech->gameObject().ActiveSelf()) << name;
        // The fade lasts 0.5 s, so 0.25 s is half of it. An out-quad ease gives 1 - (1 - 0.5)² =
        // 0.75 there, where a linear fade would give 0.5.
        kit.StepTo(c.speechAt + 0.25);
        EXPECT_NEAR(brindle.Speech->alpha, 0.75f, 0.02f) << name << ": halfway through a half-second out-quad fade";
    }
}

// The time between line `before` becoming whole and line `before + 1` showing its first letter.
double GapBefore(StoryKit& kit, story::BrindleStoryObject& brindle, int line) {
    const std::string whole = "L" + std::to_string(line - 1);
    const std::string next = "L";
    double completeAt = -1;
    while (kit.SinceMark() < 200) {
        // The time is noted and the control pressed once, in the same frame. From then on neither
        // branch presses again, because completeAt is set, and so no press can cut short the break
        // being measured.
        if (!brindle.IsTexting() && brindle.DialogText->text == whole && completeAt < 0) {
            completeAt = kit.SinceMark();
            kit.PressSkip();
        } else if (!brindle.IsTexting() && brindle.StoryPanel->gameObject().ActiveSelf() && completeAt < 0) {
            kit.PressSkip();
        }
        // The step comes between the press and the check, so the result includes the frame that
        // takes the press. The expected values therefore carry a kFrame.
        kit.Step();
        if (completeAt >= 0 && brindle.DialogText->text == next) return kit.SinceMark() - completeAt;
    }
    // Returned when 200 s pass without the line appearing. It lies far from the expected gaps, so
    // the callers' comparison fails.
    return -1;
}

TEST(Brindle, BreaksAwayFromTheSubSceneAtTheirLines) {
    struct Case {
        int index;
        int line;
        double gap;  // press frame + the break's wait + the first letter
    };
    // Without a break the gap would be only kFrame + 0.05. The extra 1.5 s is the break, and the
    // tolerance of 1e-6 leaves no room for a single frame more or less.
    const Case cases[] = {{1, 11, kFrame + 1.5 + 0.05}, {2, 7, kFrame + 1.5 + 0.05}};
    for (const Case& c : cases) {
        StoryKit kit(kBrindleSongs);
        auto& brindle = kit.BuildAs<story::BrindleStoryObject>(BrindleWeek());
        kit.Mark();
        brindle.Init(c.index);
        EXPECT_NEAR(GapBefore(kit, brindle, c.line), c.gap, 1e-6) << kBrindleSongs[static_cast<std::size_t>(c.index)];
        EXPECT_FALSE(brindle.SubOB->gameObject().ActiveSelf()) << "the sub-scene layer stays hidden after the break";
        PlayThrough(kit, brindle);
        EXPECT_EQ(brindle.StartSongCalls(), 1);
    }
}

// The 5.15 s are made of 0.5 + 0.5 + 4.15. The press frame and the 0.05 s to the first letter come
// on top, as in the breaks.
TEST(Brindle, TheTransformationTakesFivePointOneFiveSecondsAndTurnsTheCamera) {
    StoryKit kit(kBrindleSongs);
    // Set to the player beforehand, so that the checks below can only pass if the script turns the
    // camera round.
    kit.Camera().focusOnPlayerOne = true;
    auto& brindle = kit.BuildAs<story::BrindleStoryObject>(BrindleWeek());
    kit.Mark();
    brindle.Init(3);
    EXPECT_NEAR(GapBefore(kit, brindle, 10), kFrame + 0.5 + 0.5 + 4.15 + 0.05, 1e-6);
    EXPECT_FALSE(kit.Camera().focusOnPlayerOne);
    EXPECT_TRUE(brindle.OrvelleAnim->IsInState("Orvelle"));
    PlayThrough(kit, brindle);
    EXPECT_EQ(brindle.StartSongCalls(), 1);
    EXPECT_FALSE(kit.Camera().focusOnPlayerOne) << "the camera faces the opponent when the song starts";
}

TEST(Brindle, ASubScenePictureOutsideTheListShowsNoneAndTheDialogGoesOn) {
    StoryKit kit(kBrindleSongs);
    content::WeekRecord week = BrindleWeek();
    // With one picture left only index 0 is valid, while the song at index 2 opens on picture 1.
    // The mistake is logged once when the week is built and again, in other words, when the dialog
    // opens.
    week.SubObjects.resize(1);
    auto& brindle = kit.BuildAs<story::BrindleStoryObject>(week);
    EXPECT_NE(kit.Log().find("opens on sub-scene picture 1, but SubObjects holds 1"), std::string::npos)
        << "reported when the week loads";
    kit.Mark();
    brindle.Init(2);
    kit.Step();
    // The picture that does exist must not be shown in place of the missing one.
    EXPECT_FALSE(brindle.SubObjects[0]->ActiveSelf());
    EXPECT_NE(kit.Log().find("SubObjects has no picture 1"), std::string::npos);
    PlayThrough(kit, brindle);
    EXPECT_EQ(brindle.StartSongCalls(), 1);
}

}  // namespace
