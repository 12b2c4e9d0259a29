// The scripted scenes timed by the music left: Quillon's close-up, walk-by and appearing
// characters, Ombrin's skin sets, Zanthor's intro and flash. Checktime is set by the test.
#include <gtest/gtest.h>

#include "animation/SpriteAnimator.h"
#include "gameplay/CameraMovement.h"
#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/world/Camera.h"
#include "platform/world/SpriteRenderer.h"
#include "story/OmbrinStoryObject.h"
#include "story/QuillonStoryObject.h"
#include "support/CopyIsolation.h"
#include "story/StoryKit.h"
#include "story/ZanthorStoryObject.h"

namespace {

using namespace story_test;

// Each of the three characters has its own position and layer (-2, -3 and -4), and nine skins
// cover the close-up's index 3. The lists are complete, so the tests built on this week see the
// script without missing data.
content::WeekRecord QuillonWeek() {
    content::WeekRecord week;
    week.BundleName = "Quillon";
    week.kind = content::CutsceneKind::Quillon;
    week.SkinsBF = Skin("neon", 9);
    week.Portrait = Picture("portrait");
    week.DeadPortrait = Picture("dead");
    week.BFScaredAnim = Skin("scared", 1)[0];
    week.Light = Picture("light");
    week.BlueWalk = Picture("walker");
    for (int i = 0; i < 3; ++i) {
        content::SceneAnims character;
        character.anims = std::make_shared<Kinetto::FrameList>(Kinetto::FrameList{Picture("c"), Picture("c")});
        character.pos = {static_cast<float>(i), 1, 0};
        character.scale = {0.5f, 0.5f, 1};
        character.layer = -2 - i;
        week.Characters.push_back(character);
    }
    return week;
}

// The week's templates (the light and the scene animation): a used copy leaves them as they were.
TEST(Quillon, NoListenerOfACopyReachesItsTemplate) {
    StoryKit kit({"Quillon_hush"});
    auto& quillon = kit.BuildAs<story::QuillonStoryObject>(QuillonWeek());
    for (platform::GameObject* original : {quillon.Light.Get(), quillon.SceneAnim.Get()}) {
        ASSERT_NE(original, nullptr);
        for (const std::string& problem : testing_support::CopyTouchesOriginal(kit.Engine(), *original, [&kit] { kit.Step(2); }))
            ADD_FAILURE() << problem;
    }
}

TEST(Quillon, TheOpeningStartsTheSongAtOnceThenTypesItsTwoLinesOnTime) {
    StoryKit kit({"Quillon_hush"});
    const content::WeekRecord week = QuillonWeek();
    auto& quillon = kit.BuildAs<story::QuillonStoryObject>(week);
    // Values unlike the script's own, so that the checks after Init show it has really set the
    // offset and the zoom.
    kit.Camera().playerOneOffset = {7, 7, -10};
    kit.Song().cameras.defaultGameZoom = 4.5f;
    // Counted after the week is built and before Init, so the difference is only what the running
    // script creates.
    const std::size_t objects = kit.Engine().ObjectCount();
    kit.Mark();
    quillon.Init(0);
    // No frame has been stepped yet: the opening runs its first actions inside Init, and the
    // checks down to the object count rely on that.
    EXPECT_EQ(quillon.StartSongCalls(), 1) << "the first step hands the song back";
    EXPECT_FLOAT_EQ(kit.Song().cameras.defaultGameZoom, 2.75f);
    EXPECT_FLOAT_EQ(kit.Song().cameras.mainCamera->orthographicSize, 2.75f);
    EXPECT_EQ(kit.Camera().playerOneOffset.y, -1.5f);
    EXPECT_EQ(kit.Boyfriend().spriteAnimations[3]->Frames, week.SkinsBF[3].anims) << "the close-up skin";
    EXPECT_EQ(kit.Song().stage.boyfriendPortraitNormal, week.Portrait);
    EXPECT_EQ(kit.Opponent().spriteRenderer->GetColor().a, 0) << "the player is alone";
    EXPECT_EQ(kit.Engine().ObjectCount(), objects + 1) << "one copy of the light";
    // Each line appears whole at its time: the text is still empty one frame before 4 s and reads
    // "GF..." at 4 s. At 8 s the object is hidden but keeps its text, so the last row expects the
    // old words.
    const struct {
        double at;
        const char* text;
        bool shown;
    } steps[] = {{4.0 - kFrame, "", true}, {4.0, "GF...", true}, {6.0, "Where are you?", true}, {8.0, "Where are you?", false}};
    for (const auto& step : steps) {
        kit.StepTo(step.at);
        EXPECT_EQ(quillon.BF_text->text, step.text) << step.at;
        EXPECT_EQ(quillon.BF_text->gameObject().ActiveSelf(), step.shown) << step.at;
    }
    kit.StepTo(11.0 - kFrame);
    // Taken one frame before the fade is due, as the value that the alpha at 11.5 s must have
    // fallen below. By 12 s the fade has ended and the cover's object is switched off.
    const float cover = quillon.BlackScreen->GetColor().a;
    kit.StepTo(11.5);
    EXPECT_LT(quillon.BlackScreen->GetColor().a, cover) << "the cover fades from 11 s";
    kit.StepTo(12.0);
    EXPECT_FALSE(quillon.BlackScreen->gameObject().ActiveSelf());
}

// The cover's fade ends by hiding the line too; a line the week no longer has (destroyed while
// the cover fades) is left alone rather than reached through a stale pointer.
TEST(Quillon, TheCoverFadesOutWhenItsLineIsGoneMeanwhile) {
    StoryKit kit({"Quillon_hush"});
    auto& quillon = kit.BuildAs<story::QuillonStoryObject>(QuillonWeek());
    kit.Mark();
    quillon.Init(0);
    // Halfway between the start of the fade at 11 s and its end at 12 s, so the line disappears
    // while the step that would hide it is still to come.
    kit.StepTo(11.5);
    ASSERT_TRUE(quillon.BlackScreen->gameObject().ActiveSelf()) << "the cover is still fading";
    kit.Engine().Destroy(quillon.BF_text->gameObject());
    kit.StepTo(12.5);
    // The controller's reference tests false once its object is destroyed, and that is how the end
    // of the fade can tell that there is nothing left to hide.
    EXPECT_FALSE(quillon.BF_text);
    EXPECT_FALSE(quillon.BlackScreen->gameObject().ActiveSelf()) << "the fade completed";
}

// The close-up is of the player alone, as a stage would frame it: the companion he calls for is
// off stage, and the opponent's sections do not swing the camera to the empty side, until the
// normal view comes back at 183.
TEST(Quillon, TheCloseUpKeepsThePlayerAloneUntilTheNormalView) {
    // The companion is tried both on and off beforehand, because the normal view must restore the
    // state it found. A script that simply switched her on would pass the first round and fail the
    // second.
    for (bool companionInSong : {true, false}) {
        SCOPED_TRACE(companionInSong ? "a song with the companion" : "a song without her");
        StoryKit kit({"Quillon_hush"});
        auto& quillon = kit.BuildAs<story::QuillonStoryObject>(QuillonWeek());
        kit.Companion().gameObject().SetActive(companionInSong);
        // The two offsets differ from each other and from the close-up's, so restoring only one of
        // them, or swapping them, would be noticed.
        const platform::Vector3 one{3, -2, -10}, two{-4, -2, -10};
        kit.Camera().playerOneOffset = one;
        kit.Camera().playerTwoOffset = two;
        // Above the first threshold of 195, so the script stays in the opening and the close-up
        // however many frames are stepped.
        kit.Song().Checktime = 210;
        kit.Mark();
        quillon.Init(0);
        kit.Step();
        const platform::Vector3 closeUp{1, -1.5f, -10};
        EXPECT_FALSE(kit.Companion().gameObject().ActiveSelf());
        EXPECT_EQ(kit.Camera().playerOneOffset, closeUp);
        EXPECT_EQ(kit.Camera().playerTwoOffset, closeUp) << "the opponent's sections keep the close-up";
        // The opening is over at 12 s. After that the script moves only when Checktime is lowered
        // by the test.
        kit.StepTo(12.0);
        // These two steps, the scare and the walk-by, happen within the close-up, so neither may
        // bring back the companion or the opponent's camera offset.
        for (float left : {195.0f, 192.0f}) {
            kit.Song().Checktime = left;
            kit.Step(2);
            EXPECT_FALSE(kit.Companion().gameObject().ActiveSelf()) << left;
            EXPECT_EQ(kit.Camera().playerTwoOffset, closeUp) << left;
        }
        kit.Song().Checktime = 183;
        kit.Step(2);
        EXPECT_EQ(kit.Companion().gameObject().ActiveSelf(), companionInSong) << "back as the song had her";
        EXPECT_EQ(kit.Camera().playerOneOffset, one);
        EXPECT_EQ(kit.Camera().playerTwoOffset, two);
    }
}

// The steps wait until the time left is at or below their mark. With 180 s left the marks 195, 192
// and 183 are already passed, so none is skipped and each takes a frame of its own.
TEST(Quillon, AShortSongRunsTheStepsAboveItsLengthOnConsecutiveFrames) {
    StoryKit kit({"Quillon_hush"});
    const content::WeekRecord week = QuillonWeek();
    auto& quillon = kit.BuildAs<story::QuillonStoryObject>(week);
    // Kept from before Init, because the script replaces these frames at 195 and has to put the
    // same ones back at 183.
    const Kinetto::SharedFrames ownIdle = kit.Boyfriend().spriteAnimations[0]->Frames;
    kit.Song().cameras.defaultGameZoom = 4.5f;
    kit.Song().Checktime = 180;  // a song of three minutes: shorter than 195, 192 and 183
    kit.Mark();
    quillon.Init(0);
    // The opening's waits run on elapsed time and not on the music, so a short song still goes
    // through them before the first mark is looked at.
    kit.StepTo(11.0);
    EXPECT_TRUE(kit.Song().songStarted) << "the count-in of the bare song controller is over";
    kit.Step();  // 195: scared
    EXPECT_FALSE(kit.Song().songStarted);
    EXPECT_EQ(kit.Boyfriend().spriteAnimations[0]->Frames, week.BFScaredAnim.anims);
    EXPECT_EQ(kit.Boyfriend().spriteAnimations[0]->SpriteAnimationType, Kinetto::SpriteAnimationType::PlayOnce);
    kit.Step();  // 192: the walk-by starts
    EXPECT_TRUE(quillon.BlueWalk->gameObject().ActiveSelf());
    kit.Step();  // 183: the normal view
    EXPECT_TRUE(kit.Song().songStarted);
    EXPECT_EQ(kit.Boyfriend().spriteAnimations[0]->SpriteAnimationType, Kinetto::SpriteAnimationType::Looping);
    EXPECT_EQ(kit.Boyfriend().spriteAnimations[0]->Frames, ownIdle) << "the boyfriend's own idle is back";
    // Gives the camera time to get back from the close-up's 2.75 to the 4.5 the song had before
    // Init.
    kit.Step(60);
    EXPECT_FLOAT_EQ(kit.Song().cameras.defaultGameZoom, 4.5f);
    EXPECT_FLOAT_EQ(kit.Song().cameras.mainCamera->orthographicSize, 4.5f);
    // Counted again here, after the copy of the light was made, so that the three objects added
    // below are the characters and nothing else.
    const std::size_t objects = kit.Engine().ObjectCount();
    for (float left : {115.0f, 104.0f, 77.0f}) {
        kit.Song().Checktime = left;
        // Two frames are enough for the script to notice the mark and restart the cover, and too
        // few for a fade of 1.5 s to fall below 0.9.
        kit.Step(2);
        EXPECT_TRUE(quillon.BlackScreen->gameObject().ActiveSelf()) << left << ": the cover comes back";
        EXPECT_GT(quillon.BlackScreen->GetColor().a, 0.9f) << left << ": opaque black, starting its 1.5 s fade";
    }
    EXPECT_EQ(kit.Engine().ObjectCount(), objects + 3) << "three characters appear";
    // The mark at 77 is the last one, so the run has come to its end and is not waiting for a
    // further one.
    EXPECT_FALSE(quillon.ScriptRunning());
}

TEST(ScriptedScenes, EachInitStopsTheRunStillWaitingFromTheSongBefore) {
    StoryKit kit({"Quillon_hush"});
    auto& quillon = kit.BuildAs<story::QuillonStoryObject>(QuillonWeek());
    const std::size_t objects = kit.Engine().ObjectCount();
    quillon.Init(0);
    kit.Step(1200);  // the first run now waits for 195 s left
    quillon.Init(1);
    // With no time left the marks no longer hold anything back, so a run that was still alive
    // would go through to its end. A surviving first run would add three characters of its own,
    // giving 2 + 6 objects and not 2 + 3.
    kit.Song().Checktime = 0;
    kit.Step(1300);
    EXPECT_EQ(kit.Engine().ObjectCount(), objects + 2 + 3) << "two lights, and only the second run's characters";
    // The count goes up once per Init, since each opening hands the song back, including that of
    // the run which was later stopped.
    EXPECT_EQ(quillon.StartSongCalls(), 2);
}

// The 15 skins are three sets of five, at 0 to 4, 5 to 9 and 10 to 14. The script also needs three
// health colours, and the test for missing lists removes entries from both.
content::WeekRecord OmbrinWeek() {
    content::WeekRecord week;
    week.BundleName = "Ombrin";
    week.kind = content::CutsceneKind::Ombrin;
    week.Skins = Skin("set", 15);
    for (int i = 0; i < 6; ++i) week.IconPortrait.push_back(Picture("icon"));
    week.HealthColors = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    return week;
}

TEST(Ombrin, TheOpponentIsHiddenShownAndReskinnedAtItsThresholds) {
    StoryKit kit({"Ombrin_umbra"});
    const content::WeekRecord week = OmbrinWeek();
    auto& ombrin = kit.BuildAs<story::OmbrinStoryObject>(week);
    // Set before Init, which brings the camera in to 2. The check after the loop expects this 4
    // again.
    kit.Song().cameras.defaultGameZoom = 4;
    kit.Song().Checktime = 300;
    ombrin.Init(0);
    EXPECT_EQ(ombrin.StartSongCalls(), 1);
    EXPECT_FLOAT_EQ(kit.Song().cameras.mainCamera->orthographicSize, 2);
    EXPECT_FLOAT_EQ(kit.Camera().playerTwoOffset.x, -5.25f);
    platform::SpriteRenderer& opponent = *kit.Opponent().spriteRenderer;
    // Tells the current set from the frames of the first animation alone, by comparing them with
    // the first skin of each set: entries 0, 5 and 10 give 1, 2 and 3. The song's own frames give
    // 0 and any others -1.
    const auto setOf = [&]() -> int {
        const auto& frames = kit.Opponent().spriteAnimations[0]->Frames;
        for (int set = 0; set < 3; ++set)
            if (frames == week.Skins[static_cast<std::size_t>(set * 5)].anims) return set + 1;
        return frames == kit.Song().songAsyncData->Animations[0].anims ? 0 : -1;
    };
    struct Step {
        float left;
        bool visible;
        int set;  // 0: the song's own skin; -1: the skin before the first set
    };
    // The rows run down in time because the script only waits for the time left to fall. Pairs
    // such as 240 and 239, 170 and 169, or 49 and 48 lie on both sides of a change and pin it to
    // the second.
    const Step steps[] = {{295, false, -1}, {292, true, -1}, {240, true, -1}, {239, false, -1}, {233, true, 1},
                          {170, true, 1},   {169, true, 2},  {121, false, 2}, {113, true, 3},  {49, true, 3},
                          {48, true, 0}};
    for (const Step& step : steps) {
        kit.Song().Checktime = step.left;
        // The script looks at the time left once a frame, so it gets two frames to notice the new
        // value and act on it.
        kit.Step(2);
        // The alpha is only sorted into shown or hidden, with 0.5 as the border.
        EXPECT_EQ(opponent.GetColor().a > 0.5f, step.visible) << step.left;
        EXPECT_EQ(setOf(), step.set) << step.left;
    }
    EXPECT_FLOAT_EQ(kit.Song().cameras.mainCamera->orthographicSize, 4) << "the zoom came back at 292";
    // A second run applies set 1 from exactly its own five skins again.
    kit.Song().Checktime = 300;
    // The script starts over from its first mark, so the time left has to be set back to 300
    // first. At 0 or 48 it would run straight through.
    ombrin.Init(1);
    for (float left : {292.0f, 239.0f, 233.0f}) {
        kit.Song().Checktime = left;
        kit.Step(2);
    }
    EXPECT_EQ(setOf(), 1);
    // If the second run added its skins to those of the first, the list would be longer than five.
    // The check is fatal because the loop below indexes five entries.
    ASSERT_EQ(ombrin.CurrentSet().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(ombrin.CurrentSet()[i].anims, week.Skins[i].anims);
}

TEST(Ombrin, MissingSkinListsAreReportedWhenTheWeekLoadsAndTheSongStillPlays) {
    StoryKit kit({"Ombrin_umbra"});
    content::WeekRecord week = OmbrinWeek();
    // Nine skins leave set 1 whole, set 2 one short and set 3 empty, so both a partly filled and a
    // wholly missing set are tried.
    week.Skins.resize(9);
    week.HealthColors.clear();
    auto& ombrin = kit.BuildAs<story::OmbrinStoryObject>(week);
    EXPECT_NE(kit.Log().find("Week \"Ombrin\": Skins holds 9 entries; the script uses 15"), std::string::npos);
    EXPECT_NE(kit.Log().find("Week \"Ombrin\": HealthColors holds 0 entries; the script uses 3"), std::string::npos);
    ombrin.Init(0);
    // With no time left none of the marks makes the script wait, so 20 frames take it through all
    // its steps, including those whose skins are missing.
    kit.Song().Checktime = 0;
    kit.Step(20);
    EXPECT_EQ(ombrin.StartSongCalls(), 1);
    EXPECT_FALSE(ombrin.ScriptRunning()) << "the run reached its end";
    // The log must be free of script errors, since a run that broke off on a missing entry would
    // also no longer be running.
    EXPECT_EQ(kit.Log().find("Error in"), std::string::npos) << kit.Log();
}

TEST(Zanthor, TheIntroIsTheCountInAndTheOpponentAppearsUnderAFlashAt118) {
    // A length of 150 starts above the mark at 118 and has to wait for it. A length of 100 starts
    // below, so the opponent appears and the flash begins without any waiting.
    for (float length : {150.0f, 100.0f}) {
        StoryKit kit({"Zanthor_rushline"});
        content::WeekRecord week;
        week.BundleName = "Zanthor";
        week.kind = content::CutsceneKind::Zanthor;
        week.video = "no-such-video.mp4";
        week.Intro = Clip(1.6);
        auto& zanthor = kit.BuildAs<story::ZanthorStoryObject>(week);
        kit.Song().Checktime = length;
        zanthor.Init(0);
        kit.Step(3);  // the missing video ends at once
        EXPECT_EQ(zanthor.StartSongCalls(), 1);
        EXPECT_EQ(kit.Song().audio.startSound, week.Intro);
        platform::SpriteRenderer& opponent = *kit.Opponent().spriteRenderer;
        if (length > 118) {
            EXPECT_FLOAT_EQ(opponent.GetColor().a, 0) << "hidden from the start";
            // One second above the mark, and ten frames rather than two, to show that the opponent
            // stays hidden as long as the time is not reached.
            kit.Song().Checktime = 119;
            kit.Step(10);
            EXPECT_FLOAT_EQ(opponent.GetColor().a, 0);
            kit.Song().Checktime = 118;
        }
        // Shared by both lengths: for 150 the time left has just been set to 118, while for 100
        // the script has been past the mark from the start.
        kit.Step(2);
        EXPECT_FLOAT_EQ(opponent.GetColor().a, 1) << length;
        // Together with the two frames above this is about the end of the 0.1 s rise. The
        // tolerance of 0.15 allows for the flash being a frame or so before or after its peak.
        kit.Step(9);
        EXPECT_NEAR(zanthor.image->GetColor().a, 1.0f, 0.15f) << "the flash is in after 0.1 s";
        kit.Step(120);
        EXPECT_FLOAT_EQ(zanthor.image->GetColor().a, 0.0f) << "and out 1.1 s later";
        EXPECT_FALSE(zanthor.ScriptRunning());
    }
}

// Reduced flashing: the same moment only tints the screen, and comes up slowly.
TEST(Zanthor, ReducedFlashingTonesTheFlashDown) {
    // Indexed by the reduced setting, so 0 is the full flash and 1 the reduced one.
    int framesToPeak[2] = {0, 0};
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full");
        StoryKit kit({"Zanthor_rushline"});
        content::WeekRecord week;
        week.BundleName = "Zanthor";
        week.kind = content::CutsceneKind::Zanthor;
        week.video = "no-such-video.mp4";
        auto& zanthor = kit.BuildAs<story::ZanthorStoryObject>(week);
        // Set before Init, so the setting is in place before the script gets to the flash.
        zanthor.settings.reducedFlashing = reduced;
        // Below 118, so the flash comes as soon as the missing video has ended and both rounds
        // reach it after the same few frames.
        kit.Song().Checktime = 100;
        zanthor.Init(0);
        float peak = 0;
        for (int frame = 0; frame < 200; ++frame) {
            kit.Step(1);
            const float alpha = zanthor.image->GetColor().a;
            // Only a higher value counts, so the frame kept is the first one at the peak and not
            // the last one of a flash that stays there for a while.
            if (alpha > peak) {
                peak = alpha;
                framesToPeak[reduced] = frame;
            }
        }
        // Also shows that 200 frames were enough to see the slower flash through to its end, so
        // the peak found is the real one.
        EXPECT_FLOAT_EQ(zanthor.image->GetColor().a, 0) << "gone again";
        if (reduced) {
            EXPECT_NEAR(peak, story::ZanthorStoryObject::kReducedFlashAlpha, 0.02f);
        } else {
            EXPECT_GT(peak, 0.95f);
        }
    }
    // Both counts include the same frames before the flash begins, which pulls the ratio below the
    // four of the rise itself. Asking for three times leaves room for that.
    EXPECT_GE(framesToPeak[1], 3 * framesToPeak[0]) << "and comes up four times as slowly";
}

}  // namespace
