// The subtitle display on the manual clock at 100 frames a second: its cross-fades against a
// SubRip fixture, the pause, the end, a restart, and the two fixes (every expired subtitle is
// dropped; a stopped run's fades no longer touch the labels).
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Tween.h"
#include "platform/ui/Text.h"
#include "platform/DataFolder.h"
#include "platform/ui/Canvas.h"
#include "platform/video/VideoPlayer.h"
#include "story/SubtitleDisplayer.h"
#include "story/SubtitleOverlay.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"

namespace {

using story::SubtitleDisplayer;

constexpr int kFps = 100;

// What the two labels show in one frame.
struct Look {
    double seconds;
    std::string text, text2;
    float alpha, alpha2;
    bool shown, shown2;
};

class Subtitles : public testing::Test {
protected:
    // Background work awaited: the text is parsed on a worker, and each frame waits for it, so
    // the frames below are exact.
    Subtitles() : game(kFps, testing_support::HeadlessGame::BackgroundWork::Awaited) {
        platform::GameObject& root = game.MakeObject("Subtitles");
        displayer = &root.AddComponent<SubtitleDisplayer>();
        displayer->Text = &game.MakeObject("Text", &root.transform).AddComponent<platform::Text>();
        displayer->Text2 = &game.MakeObject("Text2", &root.transform).AddComponent<platform::Text>();
        displayer->Text->richText = displayer->Text2->richText = true;
        displayer->subtitleName = "fixture.srt";
    }

    Look Now() {
        const platform::Text& a = *displayer->Text;
        const platform::Text& b = *displayer->Text2;
        return {game.engine().TimeSinceStart(), a.text, b.text, a.GetColor().a, b.GetColor().a,
                a.gameObject().ActiveInHierarchy(), b.gameObject().ActiveInHierarchy()};
    }
    // Steps `seconds` of frames, noting every frame.
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * kFps)); ++i) {
            game.StepFrames(1);
            looks.push_back(Now());
        }
    }
    // The first frame at or after `from` that satisfies `test`.
    template <class Test>
    std::optional<Look> First(Test test, double from = 0.0) const {
        for (const Look& look : looks)
            if (look.seconds >= from - 1e-9 && test(look)) return look;
        return std::nullopt;
    }
    bool EverShows(const std::string& text) const {
        return First([&](const Look& l) { return l.text == text || l.text2 == text; }).has_value();
    }

    testing_support::HeadlessGame game;
    SubtitleDisplayer* displayer = nullptr;
    std::vector<Look> looks;
};

const char* const kFixture =
    "1\r\n00:00:00,500 --> 00:00:01,500\r\nOne\r\n\r\n"
    "2\r\n00:00:02,000 --> 00:00:03,000\r\n<color=#ffcc00>Two</color>\r\n";

TEST_F(Subtitles, CrossFadeBetweenTheTwoLabelsAgainstTheFixture) {
    displayer->Subtitle = kFixture;
    displayer->FadeTime = 0.37f;  // used as 0.3
    displayer->StartSubtitles();
    const double start = game.engine().TimeSinceStart();
    Run(5.0);

    // The clock starts with the start, as the video's does: the first subtitle is due 0.5 s
    // later and is found then. It goes into the first label, which was swapped out for the
    // blank subtitle, and is fully shown 0.4 s after the lookup that found it.
    const auto one = First([](const Look& l) { return l.text == "One"; });
    ASSERT_TRUE(one);
    EXPECT_NEAR(one->seconds - start, 0.5, 0.015);
    const auto oneShown = First([](const Look& l) { return l.text == "One" && l.alpha >= 1.0f; });
    ASSERT_TRUE(oneShown);
    EXPECT_NEAR(oneShown->seconds - one->seconds, 0.4, 0.03);
    // Meanwhile the other label (the blank one) has faded out.
    EXPECT_FLOAT_EQ(oneShown->alpha2, 0.0f);
    // The new text starts fading in a third of the fade time after the old one starts out.
    const auto oneRising = First([](const Look& l) { return l.text == "One" && l.alpha > 0.0f; });
    ASSERT_TRUE(oneRising);
    EXPECT_NEAR(oneRising->seconds - one->seconds, 0.1, 0.03);

    // At 1.5 s the gap begins: "One" fades out and is cleared, the empty label fades in.
    const auto gap = First([](const Look& l) { return l.text == "One" && l.alpha < 1.0f; }, oneShown->seconds);
    ASSERT_TRUE(gap);
    EXPECT_NEAR(gap->seconds - start, 1.5, 0.03);
    const auto cleared = First([](const Look& l) { return l.text.empty(); }, gap->seconds);
    ASSERT_TRUE(cleared);
    EXPECT_NEAR(cleared->seconds - gap->seconds, 0.3, 0.03);

    // "Two" with its colour tag, in the first label again (blank, One, blank, Two alternate).
    const auto two = First([](const Look& l) { return l.text == "<color=#ffcc00>Two</color>"; });
    ASSERT_TRUE(two);
    EXPECT_NEAR(two->seconds - start, 2.0, 0.03);

    // At 3 s the subtitles end: logged, both labels fade out together and are hidden.
    const auto hidden = First([](const Look& l) { return !l.shown && !l.shown2; });
    ASSERT_TRUE(hidden);
    EXPECT_NEAR(hidden->seconds - start, 3.0 + 0.3, 0.05);
    EXPECT_NE(game.LogText().find("Subtitles ended"), std::string::npos);
    EXPECT_TRUE(looks.back().text.empty() && looks.back().text2.empty());
    EXPECT_EQ(game.engine().Tweens().ActiveCount(), 0u);
}

TEST_F(Subtitles, PausedHoldsTheClockAndGoesOnFromWhereItStopped) {
    displayer->Subtitle = kFixture;
    displayer->FadeTime = 0.3f;
    displayer->StartSubtitles();
    Run(1.0);  // "One" is up
    ASSERT_EQ(looks.back().text, "One");
    displayer->paused = true;
    Run(3.0);
    EXPECT_EQ(looks.back().text, "One");
    EXPECT_FLOAT_EQ(looks.back().alpha, 1.0f);
    displayer->paused = false;
    const double resumed = game.engine().TimeSinceStart();
    Run(1.0);
    // Half a second of "One" was left when the clock stopped.
    const auto gap = First([](const Look& l) { return l.text == "One" && l.alpha < 1.0f; }, resumed);
    ASSERT_TRUE(gap);
    EXPECT_NEAR(gap->seconds - resumed, 0.5, 0.03);
}

TEST_F(Subtitles, EverySubtitleThatIsOverIsDroppedEvenAfterAStall) {
    // A long fade keeps the display busy for 1.2 s after "A" appears: by the next lookup "B" and
    // "C" are over, so "D" follows "A" directly.
    displayer->Subtitle =
        "1\n00:00:00,000 --> 00:00:01,000\nA\n\n2\n00:00:01,000 --> 00:00:01,100\nB\n\n"
        "3\n00:00:01,100 --> 00:00:01,200\nC\n\n4\n00:00:01,200 --> 00:00:04,000\nD\n";
    displayer->FadeTime = 0.9f;
    displayer->StartSubtitles();
    Run(5.0);
    EXPECT_TRUE(EverShows("A"));
    EXPECT_FALSE(EverShows("B"));
    EXPECT_FALSE(EverShows("C"));
    EXPECT_TRUE(EverShows("D"));
}

TEST_F(Subtitles, EmptySubtitlesEndAtTheFirstLookup) {
    displayer->Subtitle = "";
    displayer->FadeTime = 0.2f;
    displayer->StartSubtitles();
    Run(1.0);
    EXPECT_NE(game.LogText().find("Subtitles ended"), std::string::npos);
    const auto hidden = First([](const Look& l) { return !l.shown && !l.shown2; });
    ASSERT_TRUE(hidden);
    EXPECT_NEAR(hidden->seconds - looks.front().seconds, 0.2, 0.05);
}

TEST_F(Subtitles, StartingAgainBeginsFromTheFirstSubtitleAndTheOldFadesDoNotClearTheNewText) {
    displayer->Subtitle = "1\n00:00:00,000 --> 00:00:01,000\nFirst\n\n2\n00:00:01,000 --> 00:00:09,000\nSecond\n";
    displayer->FadeTime = 0.9f;
    displayer->StartSubtitles();
    // "First" takes the display for 1.2 s (a cross-fade of 0.9 x 4/3), then "Second" replaces it
    // and "First" begins its 0.9 s fade-out.
    Run(1.2 + 0.1);
    // The labels take turns: "First" went on the second label, so "Second" is on the first.
    ASSERT_EQ(looks.back().text, "Second");
    ASSERT_EQ(looks.back().text2, "First");

    // A new start: the new run's "First" is written at once, while the old fade-out would still
    // have 0.8 s to go on its label.
    displayer->FadeTime = 0.1f;
    displayer->StartSubtitles();
    const Look restarted = Now();
    EXPECT_TRUE(restarted.text.empty() && restarted.text2.empty());
    const double from = game.engine().TimeSinceStart();
    Run(1.0);
    const auto first =
        First([](const Look& l) { return l.text == "First" || l.text2 == "First"; }, from + 0.5 / kFps);
    ASSERT_TRUE(first);
    EXPECT_LE(first->seconds - from, 2.0 / kFps + 1e-9) << "within the first two frames";
    // It stays until its end at 1.0 s of the new clock.
    const auto lost = First([](const Look& l) { return l.text != "First" && l.text2 != "First"; }, first->seconds);
    EXPECT_FALSE(lost && lost->seconds < from + 1.0) << "cleared at " << lost->seconds - from << " s";
}

TEST_F(Subtitles, StopLeavesBothLabelsShownEmptyWithNoFadeRunning) {
    displayer->Subtitle = kFixture;
    displayer->FadeTime = 0.3f;
    displayer->StartSubtitles();
    Run(2.15);  // "One" fading out into the gap: a fade no one waits for is running
    displayer->StopSubtitles();
    const Look stopped = Now();
    EXPECT_TRUE(stopped.text.empty() && stopped.text2.empty());
    EXPECT_TRUE(stopped.shown && stopped.shown2);
    EXPECT_EQ(game.engine().Tweens().ActiveCount(), 0u);
    // What authoring writes into a label afterwards stays there.
    displayer->Text->text = "Kept";
    Run(1.0);
    EXPECT_EQ(looks.back().text, "Kept");
    EXPECT_FLOAT_EQ(looks.back().alpha, stopped.alpha);
    EXPECT_EQ(game.LogText().find("Subtitles ended"), std::string::npos);
}

}  // namespace

namespace {

TEST(SubtitleOverlay, ReadsTheSubtitlesNamedAfterTheVideoAndSitsAboveIt) {
    testing_support::HeadlessGame game(60, testing_support::HeadlessGame::BackgroundWork::Awaited);
    testing_support::TempDir folder;
    platform::Files::WriteText(folder.Path() / "intro.srt", "1\n00:00:00,000 --> 00:00:01,000\nHi\n");
    platform::video::SetVideoFolder(folder.Path());
    SubtitleDisplayer& withFile = story::BuildSubtitleOverlay(game.engine(), "intro.mp4");
    EXPECT_TRUE(withFile.Subtitle.empty()) << "read when the subtitles start, not on the main thread now";
    EXPECT_EQ(withFile.subtitleFile, folder.Path() / "intro.srt");
    EXPECT_EQ(withFile.subtitleName, "intro.srt");
    withFile.StartSubtitles();
    ASSERT_TRUE(game.RunUntil([&withFile] { return withFile.Text->text == "Hi" || withFile.Text2->text == "Hi"; }, 60));
    ASSERT_TRUE(withFile.Text && withFile.Text2);
    EXPECT_GT(withFile.gameObject().GetComponent<platform::Canvas>()->sortingOrder,
              platform::video::kVideoCanvasSortingOrder);
    // No file: nothing to show, and a start ends at the first lookup.
    SubtitleDisplayer& without = story::BuildSubtitleOverlay(game.engine(), "outro.mp4");
    EXPECT_TRUE(without.Subtitle.empty());
    without.StartSubtitles();
    game.StepFrames(60);
    EXPECT_NE(game.LogText().find("Subtitles ended"), std::string::npos);
}

TEST(SubtitleOverlay, ASubtitleFileThatCannotBeReadIsAWarningAndTheRunGoesOnWithout) {
    testing_support::HeadlessGame game(60, testing_support::HeadlessGame::BackgroundWork::Awaited);
    testing_support::TempDir folder;
    platform::Files::WriteText(folder.Path() / "gone.srt", "1\n00:00:00,000 --> 00:00:01,000\nHi\n");
    platform::video::SetVideoFolder(folder.Path());
    SubtitleDisplayer& subtitles = story::BuildSubtitleOverlay(game.engine(), "gone.mp4");
    ASSERT_FALSE(subtitles.subtitleFile.empty());
    std::filesystem::remove(folder.Path() / "gone.srt");  // between the scene's making and the video's start
    subtitles.StartSubtitles();
    game.StepFrames(60);
    const std::string log = game.LogText();
    EXPECT_NE(log.find("Warning: Subtitles \"gone.srt\" cannot be read"), std::string::npos) << log;
    EXPECT_NE(log.find("the video plays without subtitles"), std::string::npos) << log;
    EXPECT_NE(log.find("Subtitles ended"), std::string::npos);
}

}  // namespace
