// The typewriter line shared by the dialog weeks, on the manual clock: a letter per timeDelay,
// the skip and continue rules, UTF-8 text, the typing sound.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "story/StoryKit.h"
#include "story/VondraStoryObject.h"
#include "support/AllocationCounter.h"

namespace {

using namespace story_test;

content::WeekRecord Dialog(std::vector<std::string> lines, float timeDelay = 0.05f) {
    content::WeekRecord week;
    week.BundleName = "Vondra";
    week.kind = content::CutsceneKind::Vondra;
    week.timeDelay = timeDelay;
    week.typingSound = Clip(1.0);
    content::KaldorSongData data;
    data.AssetName = "Week_one";
    for (std::string& line : lines) data.Dialogs.push_back({static_cast<int>(data.Dialogs.size() % 2), 0, std::move(line)});
    week.songDatas.push_back(data);
    return week;
}

// The label's text after each frame until it holds `full`.
struct Typing {
    std::vector<std::string> texts;  // one per frame
};

class TypewriterTest : public testing::Test {
protected:
    StoryKit kit;
    story::VondraStoryObject* dialog = nullptr;

    void Start(const content::WeekRecord& week) {
        dialog = &kit.BuildAs<story::VondraStoryObject>(week);
        kit.Mark();
        dialog->Init(0);
    }
    const std::string& Text() const { return dialog->DialogText->text; }
};

TEST_F(TypewriterTest, ALetterAppearsEveryTimeDelayWithTheTypingSoundRestartedEachTime) {
    Start(Dialog({"abcd"}));
    for (int letter = 1; letter <= 4; ++letter) {
        kit.StepTo(0.05 * letter - kFrame);
        EXPECT_EQ(Text(), std::string("abcd").substr(0, letter - 1)) << "just before letter " << letter;
        EXPECT_TRUE(dialog->IsTexting());
        kit.StepTo(0.05 * letter);
        EXPECT_EQ(Text(), std::string("abcd").substr(0, letter)) << "letter " << letter;
        EXPECT_TRUE(dialog->audioSourceText->IsPlaying());
        EXPECT_LT(dialog->audioSourceText->Time(), 0.0101) << "the sound starts over with letter " << letter;
    }
    EXPECT_FALSE(dialog->IsTexting());
    kit.StepTo(3.0);
    EXPECT_EQ(Text(), "abcd") << "a complete line waits for a press";
    EXPECT_EQ(dialog->StartSongCalls(), 0);
}

TEST_F(TypewriterTest, SkipRulesPressByPress) {
    struct Case {
        const char* name;
        std::vector<double> pressesAt;  // seconds after Init
        double lineOneComplete;         // when the first line is whole
        double lineTwoStarts;           // when the second line's first letter shows (-1: not by 2 s)
    };
    const Case cases[] = {
        // A press in a wait lets that letter appear (it is the check before the wait) and then
        // fills in the rest in the same frame.
        {"one press during typing completes the line", {0.07}, 0.10, -1},
        {"a second press continues", {0.07, 0.5}, 0.10, 0.5 + 0.05},
        // The second press is kept in isContinue: the wait for it ends in the next frame.
        {"two quick presses complete and continue at once", {0.07, 0.08}, 0.10, 0.10 + kFrame + 0.05},
        {"a press on a whole line continues at once", {0.5}, 0.30, 0.5 + 0.05},
    };
    for (const Case& c : cases) {
        StoryKit caseKit;
        auto& controller = caseKit.BuildAs<story::VondraStoryObject>(Dialog({"abcdef", "xyz"}));
        caseKit.Mark();
        controller.Init(0);
        double complete = -1, second = -1;
        std::size_t next = 0;
        while (caseKit.SinceMark() < 2.0) {
            // A press pushed now is read in the next frame's input.
            if (next < c.pressesAt.size() && caseKit.SinceMark() + kFrame >= c.pressesAt[next] - 1e-9) {
                caseKit.PressSkip();
                ++next;
            }
            caseKit.Step();
            const std::string& text = controller.DialogText->text;
            if (complete < 0 && text == "abcdef") complete = caseKit.SinceMark();
            if (second < 0 && text == "x") second = caseKit.SinceMark();
        }
        EXPECT_NEAR(complete, c.lineOneComplete, 1e-6) << c.name;
        EXPECT_NEAR(second, c.lineTwoStarts, 1e-6) << c.name;
    }
}

TEST_F(TypewriterTest, AnEmptyLineShowsNothingAndWaitsForAPress) {
    Start(Dialog({"", "b"}));
    kit.StepTo(1.0);
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(dialog->IsTexting());
    EXPECT_FALSE(dialog->audioSourceText->IsPlaying()) << "nothing was typed";
    kit.PressSkip();
    kit.Step();
    kit.Mark();
    kit.StepTo(0.05);
    EXPECT_EQ(Text(), "b");
}

TEST_F(TypewriterTest, Utf8TextStepsByCharacterNeverHalfOne) {
    const std::string line = "h\xC3\xA9 \xE2\x9C\x93\xF0\x9D\x84\x9E!";  // h é space ✓ 𝄞 !
    Start(Dialog({line}));
    std::vector<std::string> seen;
    while (kit.SinceMark() < 0.5) {
        kit.Step();
        if (seen.empty() || seen.back() != Text()) seen.push_back(Text());
    }
    const std::vector<std::string> expected = {"",
                                               "h",
                                               "h\xC3\xA9",
                                               "h\xC3\xA9 ",
                                               "h\xC3\xA9 \xE2\x9C\x93",
                                               "h\xC3\xA9 \xE2\x9C\x93\xF0\x9D\x84\x9E",
                                               line};
    EXPECT_EQ(seen, expected);
}

TEST_F(TypewriterTest, TypingALetterAllocatesNothing) {
    std::string line;
    while (line.size() < 600) line += "ab\xC3\xA9\xE2\x9C\x93 ";
    Start(Dialog({line}, 0.01f));  // a letter every frame
    kit.Step(20);
    const std::size_t before = Text().size();
    testing_support::StartCountingAllocations();
    kit.Step(100);
    const long allocations = testing_support::StopCountingAllocations();
    EXPECT_GT(Text().size(), before + 100);
    EXPECT_EQ(allocations, 0);
}

// Pixels of `frame` that differ from `blank`, and of those the ones `final` does not show the same.
struct Reveal {
    int lit = 0;
    int moved = 0;
};

Reveal Compare(const platform::render::DecodedImage& blank, const platform::render::DecodedImage& frame,
               const platform::render::DecodedImage& final) {
    auto far = [](platform::render::Rgba8 a, platform::render::Rgba8 b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 96;
    };
    Reveal reveal;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (!far(frame.At(x, y), blank.At(x, y))) continue;
            ++reveal.lit;
            if (far(frame.At(x, y), final.At(x, y))) ++reveal.moved;
        }
    }
    return reveal;
}

TEST_F(TypewriterTest, ALineThatWrapsIsTypedWhereItEndsUpWithoutAWordJumpingLines) {
    // Long enough for two lines in the speech box; "unbelievably" starts near the end of the first.
    const std::string line =
        "We walked the whole night along the river until the lights were far behind and unbelievably quiet";
    Start(Dialog({line}, 0.01f));  // a letter a frame
    kit.Media().DrawFrame();
    const platform::render::DecodedImage blank = kit.Media().Device().ReadPixels();
    std::vector<platform::render::DecodedImage> typed;
    while (dialog->IsTexting()) {
        kit.Step();
        kit.Media().DrawFrame();
        typed.push_back(kit.Media().Device().ReadPixels());
    }
    ASSERT_EQ(Text(), line);
    const platform::render::DecodedImage& final = typed.back();
    ASSERT_GT(Compare(blank, final, final).lit, 1000);
    for (std::size_t i = 0; i + 1 < typed.size(); ++i) {
        const Reveal reveal = Compare(blank, typed[i], final);
        // Glyphs touching their next neighbour may blend a few pixels differently; a word on the
        // wrong line is hundreds.
        EXPECT_LE(reveal.moved, 12) << "after letter " << i + 1 << " (" << line.substr(0, i + 1) << "): "
                                    << reveal.moved << " of " << reveal.lit << " lit pixels are not where the whole line has them";
    }
}

TEST(Typewriter, CodePointLengths) {
    struct Case {
        std::string text;
        std::size_t at, length;
    };
    const Case cases[] = {
        {"a", 0, 1},
        {"\xC3\xA9", 0, 2},
        {"\xE2\x9C\x93", 0, 3},
        {"\xF0\x9D\x84\x9E", 0, 4},
        {"\xE2\x9C", 0, 2},          // cut short by the end
        {"\xC3" "a", 0, 1},          // a lead without its continuation
        {"\x9C" "a", 0, 1},          // a stray continuation byte
        {"\xFF" "a", 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(story::DialogStoryObject::CodePointLength(c.text, c.at), c.length) << testing::PrintToString(c.text);
}

TEST_F(TypewriterTest, ThePanelClosesOverASecondAndHandsTheSongBackOnce) {
    Start(Dialog({"a"}));
    kit.StepTo(0.1);
    kit.PressSkip();
    kit.Step();
    kit.Mark();
    kit.StepTo(0.5);
    EXPECT_NEAR(dialog->StoryPanel->alpha, 0.5f, 0.02f) << "a linear fade";
    EXPECT_EQ(dialog->StartSongCalls(), 0);
    kit.StepTo(1.0);
    EXPECT_FALSE(dialog->StoryPanel->gameObject().ActiveSelf());
    EXPECT_EQ(dialog->StartSongCalls(), 1);
    kit.StepTo(3.0);
    EXPECT_EQ(dialog->StartSongCalls(), 1);
}

TEST_F(TypewriterTest, APressDuringTheClosingFadeIsForgottenByTheNextRun) {
    Start(Dialog({"a"}));
    kit.StepTo(0.1);
    kit.PressSkip();
    kit.StepTo(0.5);
    kit.PressSkip();
    kit.Step();
    EXPECT_TRUE(dialog->IsContinue());
    kit.StepTo(2.0);
    dialog->Init(0);
    EXPECT_FALSE(dialog->IsContinue());
    kit.Mark();
    kit.StepTo(0.05);
    EXPECT_EQ(Text(), "a");
    EXPECT_TRUE(dialog->StoryPanel->gameObject().ActiveSelf());
}

}  // namespace
