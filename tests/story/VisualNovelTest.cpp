// The visual-novel week (picture, speech and animation steps, the opponent's fade before the
// fourth song) and the character dialog after a video with its five speaker kinds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "animation/SpriteAnimator.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/world/SpriteRenderer.h"
#include "platform/video/VideoPlayer.h"
#include "story/StoryKit.h"
#include "story/SubtitleDisplayer.h"
#include "story/TavishStoryObject.h"
#include "story/ZorvikStoryObject.h"

namespace {

using namespace story_test;
using content::VisualNovel;
using content::VisualType;

// The fields that belong to the other step kinds keep their defaults. In the timelines below a
// picture step lasts its seconds plus a one-second fade, so 0.5 takes 1.5 s.
VisualNovel ImageStep(platform::SpritePtr picture, float seconds) {
    VisualNovel step;
    step.visualType = VisualType::ImageOnly;
    step.imageOnlysprite = std::move(picture);
    step.timeShow = seconds;
    return step;
}

// Every frame gets its own Picture call although the name is the same: the pacing test tells
// frames apart by comparing sprite handles, so one shared picture would make its "not yet shown"
// check fail.
VisualNovel AnimationStep(int frames, content::AudioClipPtr sound) {
    VisualNovel step;
    step.visualType = VisualType::Animation;
    for (int i = 0; i < frames; ++i) step.animsprites.push_back(Picture("frame"));
    step.audioAnim = std::move(sound);
    return step;
}

// Makes one dialog line for each flag, in order. The text follows from the flag ("me" for true,
// "you" for false), so a test can work out the expected text from the same list of speakers.
VisualNovel SpeechStep(std::vector<bool> speakers) {
    VisualNovel step;
    step.visualType = VisualType::Speech;
    step.enemyAvar = Picture("enemy");
    step.bfAvar = Picture("bf");
    step.dialogBox = Picture("box");
    step.audioText = Clip(0.2);
    step.colorText = {10, 20, 30, 255};
    for (bool isBF : speakers) step.dialogDatas.push_back({isBF ? "me" : "you", isBF});
    return step;
}

// The outer list is indexed by song and the inner one holds that song's steps: {{step}} is one
// song with one step, and {{}, {}, {}, {}} is four songs with none.
content::WeekRecord Tavish(std::vector<std::vector<VisualNovel>> songs) {
    content::WeekRecord week;
    week.BundleName = "Tavish";
    week.kind = content::CutsceneKind::Tavish;
    week.timeDelay = 0.04f;
    for (auto& steps : songs) week.songs.push_back({std::move(steps)});
    return week;
}

// With a sound, the clip's length is divided by the number of frames: 3.0 s / 20 = 0.15 s each.
// The wait comes before the picture, so picture f is due at perFrame * (f + 1), and even the first
// one is absent at the start.
TEST(Tavish, AnAnimationStepIsPacedByItsSoundOrByTheFixedDelay) {
    struct Case {
        const char* name;
        int frames;
        double soundSeconds;  // 0: no sound
        double perFrame;      // a wait ends in the first frame at or past its time: 0.075 s is 8 frames at 100 fps
    };
    const Case cases[] = {{"20 frames over a 3-second sound", 20, 3.0, 0.15}, {"no sound", 20, 0, 0.08}};
    for (const Case& c : cases) {
        StoryKit kit;
        const VisualNovel step = AnimationStep(c.frames, c.soundSeconds > 0 ? Clip(c.soundSeconds) : nullptr);
        auto& tavish = kit.BuildAs<story::TavishStoryObject>(Tavish({{step}}));
        kit.Mark();
        tavish.Init(0);
        EXPECT_TRUE(tavish.AnimationGroup->ActiveSelf()) << c.name;
        for (int f = 0; f < c.frames; ++f) {
            const double at = c.perFrame * (f + 1);
            // Checking one frame early and then on time pins the change to a single frame: with
            // the sound, picture 1 must be missing at 0.29 s and present at 0.30 s.
            kit.StepTo(at - kFrame);
            EXPECT_NE(tavish.animImage->sprite, step.animsprites[static_cast<std::size_t>(f)]) << c.name << " frame " << f;
            kit.StepTo(at);
            EXPECT_EQ(tavish.animImage->sprite, step.animsprites[static_cast<std::size_t>(f)]) << c.name << " frame " << f;
        }
        // The fade starts as the last picture appears, with no further wait: with the sound at 3.0
        // s, half gone at 3.5 and hidden at 4.0; without it at 1.6, 2.1 and 2.6 s.
        const double fadeFrom = c.perFrame * c.frames;
        kit.StepTo(fadeFrom + 0.5);
        EXPECT_NEAR(tavish.animImage->GetColor().a, 0.5f, 0.02f) << c.name << ": a linear fade";
        kit.StepTo(fadeFrom + 1.0);
        EXPECT_FALSE(tavish.AnimationGroup->ActiveSelf()) << c.name;
    }
}

// With no frames there is nothing to spread the clip over, and its two seconds must not hold the
// step either: waiting for the sound would move the song's start from 2 s to 4 s.
TEST(Tavish, AnAnimationStepWithASoundAndNoFramesFadesAtOnce) {
    StoryKit kit;
    auto& tavish = kit.BuildAs<story::TavishStoryObject>(Tavish({{AnimationStep(0, Clip(2.0))}}));
    kit.Mark();
    tavish.Init(0);
    kit.StepTo(0.5);
    EXPECT_NEAR(tavish.animImage->GetColor().a, 0.5f, 0.02f);
    kit.StepTo(2.0);
    EXPECT_EQ(tavish.StartSongCalls(), 1) << "the fade (1 s) and the panel's close (1 s), no division by zero";
}

TEST(Tavish, RepeatedPictureAndAnimationStepsShowTheirElementAgain) {
    StoryKit kit;
    const platform::SpritePtr first = Picture("first"), second = Picture("second");
    auto& tavish = kit.BuildAs<story::TavishStoryObject>(
        Tavish({{ImageStep(first, 0.5f), AnimationStep(2, nullptr), ImageStep(second, 0.5f), AnimationStep(2, nullptr)}}));
    kit.Mark();
    tavish.Init(0);
    // Two frames without a sound really take 0.16 s at this frame rate, so the second picture
    // starts at 2.66 s. The check at 2.75 s falls inside its half second at full alpha, before its
    // fade.
    kit.StepTo(1.5 + 0.15 + 1.0 + 0.1);  // the first picture, the first animation, into the second picture
    EXPECT_TRUE(tavish.ImageOnly->gameObject().ActiveSelf());
    EXPECT_EQ(tavish.ImageOnly->sprite, second);
    EXPECT_FLOAT_EQ(tavish.ImageOnly->GetColor().a, 1.0f) << "the first step left it at alpha 0";
    // The second animation starts at about 4.16 s and begins to fade at 4.32 s, so 4.25 s lies
    // between its first and second picture, while alpha must still be 1.
    kit.StepTo(1.5 + 0.15 + 1.0 + 1.5 + 0.1);
    EXPECT_TRUE(tavish.animImage->gameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(tavish.animImage->GetColor().a, 1.0f);
}

TEST(Tavish, SpeechShowsExactlyOneAvatarPerLineInTheStepsColours) {
    StoryKit kit;
    const VisualNovel step = SpeechStep({true, false, true});
    auto& tavish = kit.BuildAs<story::TavishStoryObject>(Tavish({{step}}));
    kit.Mark();
    tavish.Init(0);
    // The list must match the flags given to SpeechStep. Going back to the first speaker on the
    // third line also proves that an avatar hidden once is shown again.
    for (bool isBF : {true, false, true}) {
        // The longest text, "you", needs 3 * 0.04 = 0.12 s and 15 frames give 0.15 s. The line has
        // to be whole before the press below, because a press during typing only completes it and
        // the loop would fall one line behind.
        kit.Step(15);  // a line types in at most 0.12 s
        EXPECT_EQ(tavish.BoyfriendAvar->gameObject().ActiveSelf(), isBF);
        EXPECT_EQ(tavish.EnemyAvar->gameObject().ActiveSelf(), !isBF);
        EXPECT_EQ(tavish.txt_Dialog->text, isBF ? "me" : "you");
        EXPECT_EQ(tavish.dialogBox->sprite, step.dialogBox);
        EXPECT_EQ(tavish.BoyfriendAvar->sprite, step.bfAvar);
        EXPECT_EQ(tavish.audioSourceText->clip, step.audioText);
        EXPECT_FLOAT_EQ(tavish.txt_Dialog->GetColor().r, 10 / 255.0f);
        kit.PressSkip();
        kit.Step();
    }
    kit.Step(110);
    EXPECT_EQ(tavish.StartSongCalls(), 1);
    EXPECT_FALSE(tavish.EnemyAvar->gameObject().ActiveSelf());
}

// Song indexes count from zero, so 3 is the fourth song and 2 is the control case that must leave
// the opponent alone.
TEST(Tavish, BeforeTheFourthSongTheOpponentFadesOnceSixSecondsAreLeft) {
    for (int index : {2, 3}) {
        StoryKit kit;
        auto& tavish = kit.BuildAs<story::TavishStoryObject>(Tavish({{}, {}, {}, {}}));
        // A time far above the threshold keeps the fade from starting while the panel closes,
        // which the 150 frames (1.5 s) below leave room for.
        kit.Song().Checktime = 100;
        tavish.Init(index);
        kit.Step(150);
        EXPECT_EQ(tavish.StartSongCalls(), 1);
        platform::SpriteRenderer& opponent = *kit.Opponent().spriteRenderer;
        // 7 is just above the 6.9 limit, so half a second at this value must change nothing for
        // either index.
        kit.Song().Checktime = 7;
        kit.Step(50);
        EXPECT_FLOAT_EQ(opponent.GetColor().a, 1.0f) << index;
        kit.Song().Checktime = 6;  // 6.9 or less
        kit.Step(100);
        if (index == 3) {
            EXPECT_GT(opponent.GetColor().a, 0.0f);
            EXPECT_LT(opponent.GetColor().a, 1.0f) << "a two-second fade";
            // Together with the 100 frames before, this makes 2.01 s, one frame past the end of
            // the two-second fade.
            kit.Step(101);
            EXPECT_FLOAT_EQ(opponent.GetColor().a, 0.0f);
        } else {
            EXPECT_FLOAT_EQ(opponent.GetColor().a, 1.0f) << "only before the fourth song";
        }
        EXPECT_FALSE(tavish.ScriptRunning());
    }
}

// The week has an entry for song 0 only, and Init asks for song 1. No frame is stepped, so the
// song must be started from within Init itself.
TEST(Tavish, ASongWithoutStepsStartsWithAWarning) {
    StoryKit kit;
    auto& tavish = kit.BuildAs<story::TavishStoryObject>(Tavish({{}}));
    tavish.Init(1);
    EXPECT_EQ(tavish.StartSongCalls(), 1);
    EXPECT_NE(kit.Log().find("Week \"Tavish\": songs holds 1 entries, none for song 1"), std::string::npos);
}

// The video name matches no file, so the dialog tests reach the dialog without playing anything.
// Three boxes and three clips serve five speakers, because the girlfriend kinds share the middle
// slot and differ only in their picture.
content::WeekRecord Zorvik() {
    content::WeekRecord week;
    week.BundleName = "Zorvik";
    week.kind = content::CutsceneKind::Zorvik;
    week.video = "no-such-video.mp4";
    week.audioClips = {Clip(0.1), Clip(0.1), Clip(0.1)};
    week.DialogSprite = {Picture("box0"), Picture("box1"), Picture("box2")};
    week.GFSprite = {Picture("gf0"), Picture("gf1"), Picture("gf2")};
    using content::CharType;
    // The expected table in the next test follows this order row by row; change both together.
    for (CharType type : {CharType::enemy, CharType::girlfriend, CharType::girlfriend2, CharType::girlfriend3, CharType::boyfriend})
        week.DialogData.push_back({"line", type});
    return week;
}

TEST(Zorvik, EachSpeakerKindHasItsAvatarBoxAndTypingSound) {
    StoryKit kit;
    const content::WeekRecord week = Zorvik();
    auto& zorvik = kit.BuildAs<story::ZorvikStoryObject>(week);
    zorvik.Init(0);
    kit.Step(3);  // a missing video counts as played
    EXPECT_NE(kit.Log().find("the video \"no-such-video.mp4\" could not be played"), std::string::npos);
    struct Expect {
        bool bf, zorvik, gf;
        int slot, gfPicture;
    };
    // The slot picks both the dialog box and the typing sound. A gfPicture of -1 marks a row
    // without a girlfriend, and the check below skips it because -1 cast to size_t would index far
    // outside GFSprite.
    const Expect expected[] = {{false, true, false, 0, -1}, {false, false, true, 1, 0}, {false, false, true, 1, 1},
                               {false, false, true, 1, 2},  {true, false, false, 2, -1}};
    for (const Expect& e : expected) {
        // The four letters of "line" must be typed within these 0.3 s, so that the press moves on
        // to the next speaker instead of completing the current line.
        kit.Step(30);
        EXPECT_EQ(zorvik.BFAvar->ActiveSelf(), e.bf);
        EXPECT_EQ(zorvik.ZorvikAvar->ActiveSelf(), e.zorvik);
        EXPECT_EQ(zorvik.GFAvar->gameObject().ActiveSelf(), e.gf);
        EXPECT_EQ(zorvik.DialogBox->sprite, week.DialogSprite[static_cast<std::size_t>(e.slot)]);
        EXPECT_EQ(zorvik.audioSourceText->clip, week.audioClips[static_cast<std::size_t>(e.slot)]);
        if (e.gfPicture >= 0) {
            EXPECT_EQ(zorvik.GFAvar->sprite, week.GFSprite[static_cast<std::size_t>(e.gfPicture)]);
        }
        kit.PressSkip();
        kit.Step();
    }
    kit.Step(110);
    EXPECT_EQ(zorvik.StartSongCalls(), 1);
    // The same dialog again before the next song.
    zorvik.Init(1);
    kit.Step(35);
    EXPECT_TRUE(zorvik.StoryPanel->gameObject().ActiveSelf());
    EXPECT_EQ(zorvik.DialogText->text, "line");
}

TEST(Zorvik, TheWeeksSubtitlesShowOverItsVideo) {
    const char* content = std::getenv("BEATDUEL_DEMO_CONTENT");
    if (!content || !std::filesystem::is_regular_file(std::filesystem::path(content) / "videos" / "apple.mp4"))
        GTEST_SKIP() << "no demo videos";
    StoryKit kit;
    platform::video::SetVideoFolder(std::filesystem::path(content) / "videos");
    content::WeekRecord week = Zorvik();
    week.video = "apple.mp4";
    // The cue runs to 9 s, well past the end of the four-second video, so labels found empty after
    // 5.5 s were cleared by the video's end and not by the cue running out.
    week.subtitles = "1\n00:00:00,000 --> 00:00:09,000\nOver the orchard\n";
    auto& zorvik = kit.BuildAs<story::ZorvikStoryObject>(week);
    zorvik.Init(0);
    kit.Step(150);  // the two opening fades, then the first subtitle
    platform::GameObject* root = kit.Engine().FindObject("Subtitles apple.mp4");
    ASSERT_NE(root, nullptr);
    auto* subtitles = root->GetComponent<story::SubtitleDisplayer>();
    ASSERT_NE(subtitles, nullptr);
    // The first subtitle takes the second label; the first is left to fade the one before.
    EXPECT_EQ(subtitles->Text2->text, "Over the orchard");
    EXPECT_EQ(subtitles->Text->text, "");
    EXPECT_FALSE(zorvik.StoryPanel->gameObject().ActiveSelf()) << "the dialog waits for the video";
    kit.Step(400);  // the video (4 s) ends: the subtitles stop and the dialog opens
    // Joining both labels checks them at once, whichever of the two held the text.
    EXPECT_EQ(subtitles->Text->text + subtitles->Text2->text, "");
    EXPECT_TRUE(zorvik.StoryPanel->gameObject().ActiveSelf());
}

TEST(Zorvik, ShortArraysSkipTheDialogWithAWarning) {
    StoryKit kit;
    content::WeekRecord week = Zorvik();
    // One missing picture is enough to give up the whole dialog, even for the speakers whose art
    // is complete.
    week.GFSprite.pop_back();
    auto& zorvik = kit.BuildAs<story::ZorvikStoryObject>(week);
    EXPECT_NE(kit.Log().find("GFSprite holds 2 entries; the script uses 3"), std::string::npos) << "when the week loads";
    zorvik.Init(0);
    // Five frames are 0.05 s, too short for a one-second panel close, so the song has to start
    // directly.
    kit.Step(5);
    EXPECT_EQ(zorvik.StartSongCalls(), 1);
    EXPECT_NE(kit.Log().find("the song starts without its dialog"), std::string::npos);
}

}  // namespace
