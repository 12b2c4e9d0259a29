// The story screen on the demo content: the week list, the week's text and score, and starting
// a week through the rewarded-ad continuation.
#include <gtest/gtest.h>

#include "ads/AdsOptions.h"
#include "content/MenuAsyncData.h"
#include "content/SceneId.h"
#include "platform/ads/AdNetwork.h"
#include "menu/ButtonLayout.h"
#include "menu/MenuFixture.h"
#include "menu/NewScrollView.h"
#include "menu/OptionsV2.h"
#include "platform/Prefs.h"
#include "platform/scroll/Scroller.h"
#include "platform/ui/Image.h"
#include "platform/render/Image.h"
#include "platform/ui/Text.h"

namespace {

using menu_test::MenuFixture;

const content::StoryMenu& Week(int i) {
    return content::MenuAsyncData::Instance.Get()->storyMenus.at(static_cast<std::size_t>(i));
}

std::string TracksOf(const content::StoryMenu& week) {
    std::string text = "Tracks\n";
    for (const std::string& name : week.SongNames) text += "\n" + name;
    return text;
}

class Story : public MenuFixture {
protected:
    void OpenStory() {
        OpenMenu();
        ASSERT_TRUE(Press("Story Mode"));
        Rest();
    }
    void Rest() { ASSERT_TRUE(game_.RunUntil([this] { return !Menu()->PanelsMoving(); }, 300)); }
    menu::NewScrollView& List() { return *Menu()->story.newListWeek; }
    int WeekIndexOf(const std::string& part) {
        const auto& weeks = content::MenuAsyncData::Instance.Get()->storyMenus;
        for (std::size_t i = 0; i < weeks.size(); ++i) {
            if (weeks[i].BundleName.find(part) != std::string::npos) return static_cast<int>(i);
        }
        return -1;
    }
};

TEST_F(Story, OpeningSelectsTheFirstWeekOnTheMiddleDifficulty) {
    OpenMenu();
    platform::Prefs::Shared().SetInt(Week(0).SaveName + "1", 5000);
    ASSERT_TRUE(Press("Story Mode"));
    Rest();
    menu::MenuV2& menu = *Menu();
    EXPECT_EQ(List().GetContext().SelectedIndex, 0);
    EXPECT_EQ(menu.story.storyObject, &Week(0));
    EXPECT_EQ(menu.story.StoryTracks->text, TracksOf(Week(0)));
    EXPECT_EQ(menu.story.tracks, TracksOf(Week(0)));
    EXPECT_EQ(menu.story.StoryBundleName->text, Week(0).BundleName);
    EXPECT_EQ(menu.story.StoryChar->sprite, Week(0).CharacterStory);
    // The cells made while the story screen was hidden show their weeks' pictures too.
    for (int i = 0; i < List().CellCount(); ++i) {
        auto* cell = static_cast<menu::NewCell*>(List().CellAt(i));
        if (cell->IsVisible()) {
            EXPECT_EQ(cell->image->sprite, Week(cell->Index()).ButtonStory) << cell->Index();
        }
    }
    EXPECT_EQ(Transition().curChartInt, 1);
    EXPECT_EQ(menu.story.DiffSelect->anchoredPosition.y, 0.0f);
    EXPECT_EQ(menu.story.DiffSelect->sizeDelta, (platform::Vector2{350, 50}));
    EXPECT_EQ(menu.story.highScoreSave, Week(0).SaveName + "1");
    EXPECT_EQ(menu.story.StoryScore->text, "Week Score: 5000");

    ASSERT_TRUE(Press("Story Hard"));
    EXPECT_EQ(menu.story.DiffSelect->anchoredPosition.y, -90.0f);
    EXPECT_EQ(menu.story.DiffSelect->sizeDelta, (platform::Vector2{275, 50}));
    EXPECT_EQ(Transition().curChartInt, 2);
    Step(23);
    EXPECT_EQ(menu.story.StoryScore->text, "Week Score: 0");
    ASSERT_TRUE(Press("Story Easy"));
    EXPECT_EQ(menu.story.DiffSelect->anchoredPosition.y, 90.0f);
}

TEST_F(Story, TappingAndScrollingChooseAWeek) {
    OpenStory();
    // A tap on the next week's cell selects it at once and scrolls it into the middle.
    menu::NewCell* next = nullptr;
    for (int i = 0; i < List().CellCount(); ++i) {
        auto* cell = static_cast<menu::NewCell*>(List().CellAt(i));
        if (cell->IsVisible() && cell->Index() == 1) next = cell;
    }
    ASSERT_NE(next, nullptr);
    next->button->OnPointerClick({});
    EXPECT_EQ(Menu()->story.storyObject, &Week(1));
    EXPECT_EQ(Menu()->story.StoryTracks->text, TracksOf(Week(1)));
    Step(25);
    EXPECT_FLOAT_EQ(List().scroller->Position(), 1.0f);

    // A drag that settles on a week selects it without a scroll of its own.
    List().scroller->JumpTo(3);
    Step();
    EXPECT_EQ(List().GetContext().SelectedIndex, 3);
    EXPECT_EQ(Menu()->story.StoryBundleName->text, Week(3).BundleName);
    // Opening story again finds the week chosen.
    ASSERT_TRUE(Press("Story Back"));
    Rest();
    ASSERT_TRUE(Press("Story Mode"));
    EXPECT_EQ(Menu()->story.storyObject, &Week(3));
}

TEST_F(Story, AfterAWeekTheListOpensOnThatWeek) {
    OpenMenu();
    const int played = 4;
    const std::string save = Week(played).SaveName;
    // A week that ended by a quit brings back the main menu, with no results.
    Transition().saveName = save;
    Engine().LoadScene(content::BuildIndex(content::SceneId::Menu));
    Step(2);
    Rest();
    ASSERT_TRUE(Press("Story Mode"));
    Rest();
    EXPECT_EQ(List().GetContext().SelectedIndex, played);
    EXPECT_FLOAT_EQ(List().scroller->Position(), static_cast<float>(played));

    // A finished one opens on its results, and they close to the story screen on that week.
    content::RunSummary run;
    run.week = true;
    run.asset = save;
    run.difficulty = 2;
    Transition().finishedRun = run;
    Engine().LoadScene(content::BuildIndex(content::SceneId::Menu));
    Step(2);
    Rest();
    Menu()->Btn_CloseResults();
    Rest();
    Step(30);
    EXPECT_EQ(List().GetContext().SelectedIndex, played);
    EXPECT_FLOAT_EQ(List().scroller->Position(), static_cast<float>(played));
    ASSERT_TRUE(Press("Story Back"));
    Rest();
    ASSERT_TRUE(Press("Story Mode"));
    Rest();
    EXPECT_EQ(List().GetContext().SelectedIndex, played) << "and again from the main menu";
}

TEST_F(Story, PlayFillsTheStoryListAndStartsAfterTheAd) {
    ads::AdsOptions::OverrideFill(platform::ads::AdFill::None);  // no ad to show: the week starts at once
    OpenStory();
    // The last free-play choice must not leak into the week.
    Transition().packageName = "lumara";
    Transition().curChartInt = 0;
    const int ombrin = WeekIndexOf("Ombrin");
    ASSERT_GE(ombrin, 0);
    List().SelectCell(ombrin);
    ASSERT_TRUE(Press("Story Hard"));
    Transition().curChartInt = 0;  // as free play would have left it
    menu::OptionsV2::arrowPosition = 1;
    ASSERT_TRUE(Press("Story Play"));
    const content::StoryMenu& week = Week(ombrin);
    EXPECT_EQ(Transition().ListStoryAssetName, week.AssetNames);
    EXPECT_EQ(Transition().bundleName, week.BundleName);
    EXPECT_EQ(Transition().saveName, week.SaveName);
    EXPECT_EQ(Transition().curChartInt, 2) << "the difficulty highlighted on this screen";
    EXPECT_EQ(Transition().packageName, "");
    // With no ad the continuation runs at once: the week is on its way.
    EXPECT_TRUE(Transition().isStoryMode);
    EXPECT_EQ(Transition().assetName, week.AssetNames.front());
    EXPECT_TRUE(Transition().CanvasLoading->ActiveSelf());
    // The forced layout is the week's, not the player's.
    EXPECT_EQ(Transition().forcedArrowPosition, 3);
    EXPECT_EQ(menu::OptionsV2::arrowPosition, 1);
    EXPECT_EQ(menu::ArrowPositionInPlay(menu::OptionsV2::arrowPosition), 3);
    Step();
    EXPECT_EQ(Engine().ActiveSceneIndex(), content::BuildIndex(content::SceneId::Song));
    Transition().isStoryMode = false;
    EXPECT_EQ(menu::ArrowPositionInPlay(menu::OptionsV2::arrowPosition), 1) << "free play keeps the player's layout";
}

TEST_F(Story, AWeekWithoutSongsOrNoWeeksAtAllCannotStart) {
    OpenMenu();
    content::MenuAsyncData::Instance.Get()->storyMenus[0].AssetNames.clear();
    ASSERT_TRUE(Press("Story Mode"));
    Rest();
    EXPECT_FALSE(Press("Story Play"));
    Menu()->Btn_StoryPlay();
    EXPECT_FALSE(Transition().CanvasLoading->ActiveSelf());
    ASSERT_TRUE(Press("Story Back"));
    Rest();

    content::MenuAsyncData::Instance.Get()->storyMenus.clear();
    Menu()->story.storyObject = nullptr;
    List().UpdateData({});
    ASSERT_TRUE(Press("Story Mode"));
    Rest();
    EXPECT_EQ(Menu()->story.storyObject, nullptr);
    EXPECT_FALSE(Press("Story Play"));
    Menu()->Btn_StoryPlay();
    Menu()->Btn_DiffSelect(2);
    EXPECT_FALSE(Transition().CanvasLoading->ActiveSelf());
}

}  // namespace

namespace {

TEST_F(Story, AWeekScoreOfSevenDigitsStaysOnOneLine) {
    OpenMenu();
    const std::string week = content::MenuAsyncData::Instance.Get()->storyMenus[0].SaveName;
    platform::Prefs::Shared().SetInt(week + "1", 1234567);
    ASSERT_TRUE(Press("Story Mode"));
    Rest();
    Step(30);  // the count-up
    platform::Text& label = Find<platform::Text>("Week Score");
    ASSERT_EQ(label.text, "Week Score: 1234567");
    // The rows the letters take: the frame with the label and without it differ there.
    media_->DrawFrame();
    const platform::render::DecodedImage with = media_->Device().ReadPixels();
    label.SetEnabled(false);
    media_->DrawFrame();
    const platform::render::DecodedImage without = media_->Device().ReadPixels();
    int top = with.height, bottom = -1;
    for (int y = 0; y < with.height; ++y) {
        for (int x = 0; x < with.width; ++x) {
            const auto a = with.At(x, y), b = without.At(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GE(bottom, top);
    EXPECT_LT(bottom - top, 40) << "a 26-unit font on one line; two would take twice that";
}

}  // namespace
