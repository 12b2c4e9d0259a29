// Every label of the free-play, story and results screens against what is drawn behind its
// letters, by the WCAG contrast ratio: 4.5 to 1 at least, the level for body text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/MenuAsyncData.h"
#include "content/SceneId.h"
#include "menu/MenuFixture.h"
#include "menu/MenuButtons.h"
#include "menu/NewScrollView.h"
#include "menu/ResultsPanel.h"
#include "platform/render/Image.h"
#include "platform/render/RichText.h"

namespace {

using platform::render::DecodedImage;
using platform::render::Rgba8;

// Undoes the sRGB gamma of one channel in 0..1. Values near black lie on a straight line, the rest
// on a power curve. A grey of 118 is 118 / 255 = 0.463, which comes out as about 0.181.
double Channel(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Luminance(double r, double g, double b) { return 0.2126 * Channel(r) + 0.7152 * Channel(g) + 0.0722 * Channel(b); }
// Dividing by 255.0 and not by 255 keeps the fractions; the result is on the same 0..1 scale as
// the Color overload, so the two may be mixed in one Ratio.
double Luminance(Rgba8 p) { return Luminance(p.r / 255.0, p.g / 255.0, p.b / 255.0); }
double Luminance(const platform::Color& c) { return Luminance(c.r, c.g, c.b); }
double Ratio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

TEST(ContrastRatio, MatchesTheKnownPairs) {
    EXPECT_NEAR(Ratio(Luminance(platform::Color{1, 1, 1, 1}), Luminance(platform::Color{0, 0, 0, 1})), 21.0, 1e-9);
    // Pure red has a luminance of 0.2126, so on white it gives 1.05 / 0.2626, just under 4.
    EXPECT_NEAR(Ratio(Luminance(platform::Color{1, 0, 0, 1}), Luminance(platform::Color{1, 1, 1, 1})), 4.0, 0.01);
    EXPECT_NEAR(Ratio(Luminance(Rgba8{118, 118, 118, 255}), Luminance(Rgba8{255, 255, 255, 255})), 4.54, 0.01);
}

class TextContrast : public menu_test::MenuFixture {
protected:
    struct Measure {
        // Above the highest possible ratio of 21, so the first measured run replaces it. It stays
        // 99 when nothing was measured, which is why letterPixels has to be looked at before it.
        double worst = 99;     // the lowest ratio of any run's colour to the background
        std::string colour;   // the run that gave it
        int letterPixels = 0;
    };

    DecodedImage Frame() {
        media_->DrawFrame();
        return media_->Device().ReadPixels();
    }

    // The label's runs against the background under its letters: the frame with the label and
    // without it differ where its letters are; there, the frame without it is the background.
    // The lightest 5% of those pixels are left out: they are the edges of letters that touch a
    // neighbour's outline or picture.
    Measure Check(platform::Text& label) {
        const DecodedImage with = Frame();
        // The game is not stepped between the two frames, so the label is the one thing this code
        // changes between them. It has to be enabled again afterwards, or the next frame would be
        // drawn without it.
        label.SetEnabled(false);
        const DecodedImage without = Frame();
        label.SetEnabled(true);
        const platform::render::RectF r = label.gameObject().GetComponent<platform::RectTransform>()->ScreenRect();
        std::vector<double> background;
        // The rectangle may reach past the frame, so it is cut to the picture on every side. The +
        // 1 takes in a last row that is only partly covered: a bottom of 40.5 still includes row
        // 40.
        for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(with.height, static_cast<int>(r.Bottom()) + 1); ++y) {
            for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(with.width, static_cast<int>(r.Right()) + 1); ++x) {
                const Rgba8 a = with.At(x, y), b = without.At(x, y);
                // The three channel differences are added up, so 20 in each gives 60 and is still
                // left out, which drops faint letter edges. Letters in nearly the colour of their
                // background leave few pixels here, and Expect then fails on the pixel count.
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60) background.push_back(Luminance(b));
            }
        }
        Measure measure;
        measure.letterPixels = static_cast<int>(background.size());
        if (background.empty()) return measure;
        std::sort(background.begin(), background.end());
        // The index is cut to a whole number: of 100 sorted pixels it is 0.95 * 99 = 94, which
        // leaves the five lightest out. The size minus one keeps it inside the vector, and the
        // early return above keeps that from being taken of zero.
        const double light = background[static_cast<std::size_t>(0.95 * static_cast<double>(background.size() - 1))];
        const double dark = background.front();
        std::vector<platform::render::TextRun> runs;
        // The label's own colour goes in together with its text; each run that comes out carries
        // its own colour and is judged by itself, so one badly coloured word is enough to fail a
        // label.
        platform::render::ParseRichText(label.text, label.GetColor(), platform::render::FontWeight::Bold, runs);
        for (const auto& run : runs) {
            // A run of spaces, or an empty one, has no letters to read, so its colour must not
            // count.
            if (run.text.find_first_not_of(" ") == std::string::npos) continue;
            const double text = Luminance(run.color);
            // A light colour is judged on the lightest background under it, a dark one on the darkest.
            const double ratio = Ratio(text, text > light ? light : dark);
            if (ratio < measure.worst) {
                measure.worst = ratio;
                measure.colour = run.text;
            }
        }
        return measure;
    }

    // A label by its object's name, or "object/child".
    void Expect(const std::string& name) {
        // "Song 0/Name" becomes the object "Song 0" and its child "Name". Without a slash find
        // gives npos, and substr(0, npos) is the whole name.
        const std::size_t slash = name.find('/');
        platform::GameObject* object = &Object(name.substr(0, slash));
        if (slash != std::string::npos) object = object->FindChild(name.substr(slash + 1));
        ASSERT_NE(object, nullptr) << name;
        platform::Text* label = object->GetComponent<platform::Text>();
        // A button carries its text on a child, so the search goes down when the object itself has
        // no label.
        if (!label) label = object->GetComponentInChildren<platform::Text>();
        ASSERT_NE(label, nullptr) << name;
        Expect(*label, name);
    }
    void Expect(platform::Text& label, const std::string& what) {
        const Measure m = Check(label);
        // This comes before the ratio because a label that drew nothing still has the starting
        // value of 99 and would pass the 4.5 below.
        ASSERT_GT(m.letterPixels, 20) << what << ": nothing drawn (\"" << label.text << "\")";
        EXPECT_GE(m.worst, 4.5) << what << ": \"" << m.colour << "\" of \"" << label.text << "\" at " << m.worst << " to 1";
    }
    // Menu() is asked again on each round, so this also works right after a scene load has built
    // another menu. A failure ends only this helper; the calling test goes on.
    void Rest() { ASSERT_TRUE(game_.RunUntil([this] { return !Menu()->PanelsMoving(); }, 300)); }
};

TEST_F(TextContrast, FreePlayListsDifficultiesAndFigures) {
    OpenMenu();
    ASSERT_TRUE(Press("Free Play"));
    Rest();
    menu::MenuV2& menu = *Menu();
    const std::size_t bundles = menu.freePlay.ListBundleButton.size();
    for (std::size_t b = 0; b < bundles; ++b) {
        ASSERT_TRUE(Press("Bundle " + std::to_string(b)));
        Step(2);
        SCOPED_TRACE("bundle " + std::to_string(b) + " chosen");
        Expect(*menu.freePlay.ListBundleButton[b]->bundleNameText, "its name");
        // The neighbour shows the look of a bundle that is not chosen. The remainder wraps the
        // last bundle round to the first.
        Expect(*menu.freePlay.ListBundleButton[(b + 1) % bundles]->bundleNameText, "the next bundle's name");
        Expect(*menu.freePlay.ListBundleButton[b]->songsAmountText, "its count");
    }
    // The loop ends with the last bundle chosen; going back to the first fixes which songs the
    // names below belong to.
    ASSERT_TRUE(Press("Bundle 0"));
    Step(2);
    for (const char* name : {"Song 0/Name", "Song 0/Character", "Song 1/Name", "Song 1/Character", "Difficulty 0/Label",
                             "Difficulty 1/Label", "Difficulty 2/Label", "Song Name", "Bundle Description", "High Score",
                             "Best And Plays", "Play Song/Label", "Free Play Back/Label", "Free Play Title"}) {
        Expect(name);
    }
}

TEST_F(TextContrast, StoryWeekNamesAndDifficulties) {
    OpenMenu();
    ASSERT_TRUE(Press("Story Mode"));
    Rest();
    const int weeks = static_cast<int>(content::MenuAsyncData::Instance.Get()->storyMenus.size());
    for (int w = 0; w < weeks; ++w) {
        Menu()->story.newListWeek->SelectCell(w);
        Step(30);
        SCOPED_TRACE("week " + std::to_string(w));
        Expect("Week Name");
        Expect("Week Tracks");
    }
    // All three difficulty labels are measured after each choice, so each is seen both chosen and
    // not chosen.
    for (int d = 0; d < 3; ++d) {
        Menu()->Btn_DiffSelect(d);
        Step(30);
        SCOPED_TRACE("difficulty " + std::to_string(d) + " chosen");
        for (const char* name : {"Story Easy", "Story Normal", "Story Hard", "Week Score"}) Expect(name);
    }
}

TEST_F(TextContrast, TheResultsOfAWeek) {
    OpenMenu();
    std::vector<std::string> weeks;  // the catalogue is made anew with each menu
    for (const content::StoryMenu& week : content::MenuAsyncData::Instance.Get()->storyMenus) weeks.push_back(week.SaveName);
    for (const std::string& week : weeks) {
        content::RunSummary run;
        run.week = true;
        run.asset = week;
        run.difficulty = 2;
        run.songs = 2;
        run.misses = 2;
        // The run has to be in place before the load, since the new menu finds it there while it
        // is built. The load itself waits for the end of a frame, hence the steps before Rest.
        Transition().finishedRun = run;
        Engine().LoadScene(content::BuildIndex(content::SceneId::Menu));
        Step(2);
        Rest();
        SCOPED_TRACE(week);
        for (const char* name : {"Results Title", "Results Score", "Results Misses", "Results Accuracy", "Results Best"})
            Expect(name);
    }
}

}  // namespace
