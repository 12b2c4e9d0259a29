// The menu's panel slides, frame by frame at 60 frames a second on the manual clock. A press
// made between frames counts as made in the next frame's input phase, so its tweens first move
// one frame later: frame k after the press shows (k - 1) / 60 s of motion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/AdsOptions.h"
#include "content/SceneId.h"
#include "platform/assets/AssetPacks.h"
#include "platform/ads/AdNetwork.h"
#include "menu/MenuFixture.h"
#include "platform/render/Image.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace {

using menu_test::MenuFixture;

class Panels : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        ads::AdsOptions::OverrideFill(platform::ads::AdFill::All);
        OpenMenu();
    }
    float MainY() { return Menu()->mainMenu.MenuSelection->anchoredPosition.y; }
    float OptionsY() { return Menu()->options.OptionsContainer->anchoredPosition.y; }
    bool MainShown() { return Menu()->mainMenu.Menu->ActiveSelf(); }
    bool OptionsShown() { return Menu()->options.Options->ActiveSelf(); }
    void Rest() { ASSERT_TRUE(game_.RunUntil([this] { return !Menu()->PanelsMoving(); }, 300)); }
};

TEST_F(Panels, OpeningOptionsToTheFrame) {
    const float height = Menu()->mainMenu.MenuSelection->Size().y;
    ASSERT_TRUE(Press("Options"));
    EXPECT_FALSE(Menu()->mainMenu.MenuCanvas->interactable) << "the main menu takes no input from the press on";
    // The main menu waits 0.5 s: frames 1 to 30 show it at rest, frame 31 at the end of the wait
    // (frame times are floats: it may have moved by a hair).
    for (int frame = 1; frame <= 30; ++frame) {
        Step();
        ASSERT_EQ(MainY(), 0.0f) << "frame " << frame;
    }
    Step();
    EXPECT_NEAR(MainY(), 0.0f, 0.01f);
    Step();  // frame 32: moving up
    EXPECT_GT(MainY(), 0.0f);
    EXPECT_LT(MainY(), height + 100.0f);
    Step(28);  // frame 60: 1/60 s short of gone
    EXPECT_TRUE(MainShown());
    EXPECT_FALSE(OptionsShown());
    Step();  // frame 61: 1.0 s of motion: the main menu is gone and back at its place, options start
    EXPECT_FALSE(MainShown());
    EXPECT_EQ(MainY(), 0.0f) << "the hidden panel keeps its resting place";
    EXPECT_TRUE(OptionsShown());
    EXPECT_EQ(OptionsY(), Menu()->options.OptionsContainer->Size().y + 100.0f) << "options start above their place";
    Step();  // frame 62: sliding in
    EXPECT_LT(OptionsY(), Menu()->options.OptionsContainer->Size().y + 100.0f);
    Step(28);  // frame 90: one frame short
    EXPECT_GT(OptionsY(), 0.0f);
    Step();  // frame 91: 1.5 s after the press, resting
    EXPECT_EQ(OptionsY(), 0.0f);
    EXPECT_FALSE(Menu()->PanelsMoving());
}

TEST_F(Panels, ClosingOptionsSlidesOutAtOnceAndTheMainMenuTakesInputAgain) {
    ASSERT_TRUE(Press("Options"));
    Rest();
    ASSERT_TRUE(Press("Options Back"));
    Step(2);
    EXPECT_GT(OptionsY(), 0.0f) << "no delay";
    EXPECT_FALSE(Menu()->mainMenu.MenuCanvas->interactable);
    Step(29);  // 0.5 s of motion: options gone, the main menu starts and takes input
    EXPECT_FALSE(OptionsShown());
    EXPECT_EQ(OptionsY(), 0.0f);
    EXPECT_TRUE(MainShown());
    EXPECT_TRUE(Menu()->mainMenu.MenuCanvas->interactable);
    Rest();
    EXPECT_EQ(MainY(), 0.0f);
}

TEST_F(Panels, PanelsComeBackExactlyWhereTheyRestedAndIgnorePressesWhileMoving) {
    // A resting place other than 0, so a wrong restore shows.
    Menu()->mainMenu.MenuSelection->anchoredPosition.y = 12.5f;
    Menu()->options.OptionsContainer->anchoredPosition.y = -7.25f;
    ASSERT_TRUE(Press("Options"));
    Step(75);  // options half way in
    const float midway = OptionsY();
    ASSERT_GT(midway, -7.25f);
    ASSERT_TRUE(Press("Options Back"));  // ignored: it would remember the midway height
    Rest();
    EXPECT_TRUE(OptionsShown());
    EXPECT_EQ(OptionsY(), -7.25f);
    ASSERT_TRUE(Press("Options Back"));
    Rest();
    EXPECT_EQ(MainY(), 12.5f);
    EXPECT_FALSE(OptionsShown());
    ASSERT_TRUE(Press("Options"));
    Rest();
    EXPECT_EQ(OptionsY(), -7.25f);
}

TEST_F(Panels, TheArrowSettingHidesTheBannerAndReturnsToTheMainMenu) {
    ASSERT_TRUE(Press("Options"));
    Rest();
    EXPECT_TRUE(platform::ads::AdNetwork::Shared().BannerShown());
    ASSERT_TRUE(Press("Arrow Setting"));
    Rest();
    EXPECT_FALSE(platform::ads::AdNetwork::Shared().BannerShown()) << "the bottom of the screen is free";
    EXPECT_TRUE(Menu()->options.ArrowSetting->ActiveSelf());
    EXPECT_FALSE(OptionsShown());
    ASSERT_TRUE(Press("Arrow Setting Back"));
    Rest();
    EXPECT_TRUE(platform::ads::AdNetwork::Shared().BannerShown());
    EXPECT_FALSE(Menu()->options.ArrowSetting->ActiveSelf());
    EXPECT_TRUE(MainShown()) << "back to the main menu, not to options";
    EXPECT_TRUE(Menu()->mainMenu.MenuCanvas->interactable);
}

TEST_F(Panels, FreePlayAndStoryOpenAfterTheSameDelayedSlide) {
    for (const char* open : {"Free Play", "Story Mode"}) {
        ASSERT_TRUE(Press(open));
        Step(60);
        EXPECT_TRUE(MainShown()) << open;
        Step(1);
        EXPECT_FALSE(MainShown()) << open;
        Rest();
        const std::string back = std::string(open) == "Free Play" ? "Free Play Back" : "Story Back";
        ASSERT_TRUE(Press(back));
        Rest();
        EXPECT_TRUE(MainShown());
    }
}

}  // namespace

namespace {

// Whether `r` lies inside `frame` shrunk by `inset`, clear of its rounded corners of `radius`.
bool InsideRoundedFrame(const platform::render::RectF& r, const platform::render::RectF& frame, float inset, float radius) {
    const float left = frame.x + inset, top = frame.y + inset, right = frame.Right() - inset, bottom = frame.Bottom() - inset;
    if (r.x < left || r.y < top || r.Right() > right || r.Bottom() > bottom) return false;
    for (float x : {r.x, r.Right()}) {
        for (float y : {r.y, r.Bottom()}) {
            const float cx = std::clamp(x, left + radius, right - radius), cy = std::clamp(y, top + radius, bottom - radius);
            if (std::hypot(x - cx, y - cy) > radius) return false;
        }
    }
    return true;
}

TEST_F(Panels, TitlesAndCornerButtonsStandInsideTheirPanelsBorder) {
    struct Case {
        const char* opener;  // the main menu's button, then the panel's own
        const char* inner;
        const char* backdrop;
        std::vector<const char*> inside;
    };
    const Case cases[] = {
        {"Free Play", "", "Free Play Backdrop", {"Free Play Title", "Free Play Back", "Play Song"}},
        {"Story Mode", "", "Story Backdrop", {"Week Name", "Story Back", "Story Play"}},
        {"Options", "", "Options Backdrop", {"Options Title", "Controls", "Options Back"}},
        {"Options", "Calibrate Offset", "Calibration Backdrop", {"Calibration Title", "Calibration Back"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.backdrop);
        ASSERT_TRUE(Press(c.opener));
        ASSERT_TRUE(game_.RunUntil([this] { return !Menu()->PanelsMoving(); }, 300));
        if (*c.inner) {
            ASSERT_TRUE(Press(c.inner));
            ASSERT_TRUE(game_.RunUntil([this] { return !Menu()->PanelsMoving(); }, 300));
        }
        // The panel's gold rim runs about 12 units inside its edge and turns round corners of 44.
        const platform::render::RectF frame = Find<platform::RectTransform>(c.backdrop).ScreenRect();
        for (const char* name : c.inside) {
            const platform::render::RectF r = Find<platform::RectTransform>(name).ScreenRect();
            EXPECT_TRUE(InsideRoundedFrame(r, frame, 12, 32))
                << name << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h << " in " << frame.x << "," << frame.y << " "
                << frame.w << "x" << frame.h;
        }
        // Back to the main menu for the next.
        Engine().LoadScene(content::BuildIndex(content::SceneId::Menu));
        Step(2);
        ASSERT_TRUE(game_.RunUntil([this] { return Menu() && !Menu()->PanelsMoving(); }, 300));
    }
    content::RunSummary run;
    run.asset = "Kaldor_bramble";
    Transition().finishedRun = run;
    Engine().LoadScene(content::BuildIndex(content::SceneId::Menu));
    Step(2);
    ASSERT_TRUE(game_.RunUntil([this] { return Menu() && !Menu()->PanelsMoving(); }, 300));
    const platform::render::RectF frame = Find<platform::RectTransform>("Results Backdrop").ScreenRect();
    EXPECT_TRUE(InsideRoundedFrame(Find<platform::RectTransform>("Results Heading").ScreenRect(), frame, 12, 32));
}

}  // namespace

namespace {

class BannerOrder : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        ads::AdsOptions::OverrideFill(platform::ads::AdFill::All);
        OpenMenu();
        ASSERT_TRUE(game_.RunUntil([] { return platform::ads::AdNetwork::Shared().BannerShown(); }, 300));
    }
    void Rest() { ASSERT_TRUE(game_.RunUntil([this] { return !Menu()->PanelsMoving(); }, 300)); }
    platform::render::DecodedImage Frame() {
        media_->DrawFrame();
        return media_->Device().ReadPixels();
    }
    // How much the banner changes the frame, summed over the pixels of `area` (the banner's
    // own rectangle when empty): the frame with it against the frame without it.
    long BannerShows(platform::render::RectF area = {}) {
        platform::GameObject& banner = Object("Ad Banner");
        const platform::render::RectF own = banner.GetComponent<platform::RectTransform>()->ScreenRect();
        if (area.w <= 0) area = own;
        const platform::render::DecodedImage with = Frame();
        banner.SetActive(false);
        const platform::render::DecodedImage without = Frame();
        banner.SetActive(true);
        long change = 0;
        const int x0 = static_cast<int>(std::max(area.x, own.x)), x1 = static_cast<int>(std::min(area.Right(), own.Right()));
        const int y0 = static_cast<int>(std::max(area.y, own.y)), y1 = static_cast<int>(std::min(area.Bottom(), own.Bottom()));
        for (int y = std::max(0, y0); y < std::min(with.height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(with.width, x1); ++x) {
                const auto a = with.At(x, y), b = without.At(x, y);
                change += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            }
        return change;
    }
    // A panel's rectangle within its rim: the picture has a clear margin round its edge.
    platform::render::RectF InsideOf(const std::string& name) {
        const platform::render::RectF r = Find<platform::RectTransform>(name).ScreenRect();
        return {r.x + 8, r.y + 8, r.w - 16, r.h - 16};
    }
};

TEST_F(BannerOrder, TheBannerStaysUnderPanelsThatCoverTheScreenAndUnderTheLoadingScreen) {
    const long onTheMainMenu = BannerShows();
    ASSERT_GT(onTheMainMenu, 0) << "the main menu shows it";

    ASSERT_TRUE(Press("Options"));
    Rest();
    EXPECT_EQ(BannerShows(InsideOf("Options Backdrop")), 0) << "the options panel covers it";
    ASSERT_TRUE(Press("Options Back"));
    Rest();

    // The download pop-up's shade dims it, as everything under the pop-up.
    ASSERT_TRUE(Press("Extras"));
    Step(2);
    ASSERT_NE(Engine().FindObject("Download Panel (open)"), nullptr);
    EXPECT_LT(BannerShows(), onTheMainMenu / 2);
    if (platform::GameObject* popup = Engine().FindObject("Download Panel (open)")) Engine().Destroy(*popup);
    Step(2);

    Transition().CanvasLoading->SetActive(true);
    EXPECT_EQ(BannerShows(), 0) << "the loading screen hides it whole";
    Transition().CanvasLoading->SetActive(false);

    content::RunSummary run;
    run.asset = "Kaldor_bramble";
    Transition().finishedRun = run;
    Engine().LoadScene(content::BuildIndex(content::SceneId::Menu));
    Step(2);
    Rest();
    ASSERT_TRUE(Engine().FindObject("Results Screen"));
    EXPECT_EQ(BannerShows(InsideOf("Results Backdrop")), 0) << "the results panel covers it";
}

}  // namespace

namespace {

TEST_F(BannerOrder, ThePacksBannerIsNotServedOnceThePackIsInstalled) {
    // Each new banner (the menu asks for one each time it is built) shows the next picture.
    const auto shown = [this](int banners) {
        std::vector<std::string> pictures;
        for (int i = 0; i < banners; ++i) {
            ads::AdsManager::Instance.Get()->ShowBanner();
            Step(2);
            pictures.push_back(platform::ads::AdNetwork::Shared().ShownBannerPicture());
        }
        return pictures;
    };
    const std::string pack = "art/ads/banner_pack.png";
    const std::vector<std::string> before = shown(4);
    EXPECT_NE(std::find(before.begin(), before.end(), pack), before.end()) << "the pack is not installed yet";

    platform::assets::AssetPacks::SetBandwidthLimit(0);
    auto download = platform::assets::AssetPacks::Download("lumara");
    download->Wait();
    ASSERT_FALSE(download->Failed());
    for (const std::string& picture : shown(4)) {
        EXPECT_FALSE(picture.empty()) << "another banner shows";
        EXPECT_NE(picture, pack);
    }
}

}  // namespace

namespace {

TEST_F(Panels, TheResultsFiguresEachTakeALineOfTheirOwn) {
    content::RunSummary run;
    run.asset = "Kaldor_bramble";
    run.misses = 14;
    run.strayPresses = 14;
    run.judgedNotes = 21;
    run.accuracy = 94.05;
    Transition().finishedRun = run;
    Engine().LoadScene(content::BuildIndex(content::SceneId::Menu));
    Step(2);
    Rest();
    // The rows a label's letters take: the frame with it and without it differ there.
    const auto rows = [this](const std::string& name) {
        platform::Text& label = Find<platform::Text>(name);
        media_->DrawFrame();
        const platform::render::DecodedImage with = media_->Device().ReadPixels();
        label.SetEnabled(false);
        media_->DrawFrame();
        const platform::render::DecodedImage without = media_->Device().ReadPixels();
        label.SetEnabled(true);
        std::pair<int, int> span{with.height, -1};
        for (int y = 0; y < with.height; ++y)
            for (int x = 0; x < with.width; ++x) {
                const auto a = with.At(x, y), b = without.At(x, y);
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60)
                    span = {std::min(span.first, y), std::max(span.second, y)};
            }
        return span;
    };
    std::pair<int, int> above{-1, -1};
    for (const char* name : {"Results Misses", "Results Misses Not Notes", "Results Max Combo", "Results Accuracy"}) {
        const auto span = rows(name);
        ASSERT_GE(span.second, span.first) << name << " shows nothing";
        EXPECT_LT(span.second - span.first, 40) << name << " takes more than a line";
        EXPECT_GT(span.first, above.second) << name << " runs into the line above";
        above = span;
    }
}

}  // namespace
