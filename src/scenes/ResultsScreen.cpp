// The results panel of the menu: the run's figures on the left, the timing histogram with the
// grade windows on the right, the chart's best run below.
#include "scenes/ResultsScreen.h"

#include <string>

#include "menu/ResultsPanel.h"
#include "platform/ui/FocusScope.h"
#include "scenes/AuthoredAssets.h"
#include "scenes/SceneBuilding.h"

namespace scenes {

using platform::Color;
using platform::RectTransform;
using platform::Transform;

// The labels for the run's figures start with empty text and are handed to the panel as pointers,
// so showing a run means writing into them. Captions that stay the same, such as the heading and
// the histogram's edge labels, are made without being kept.
menu::ResultsParts BuildResultsScreen(platform::Engine& engine, Transform& canvas) {
    AuthoredAssets& art = AuthoredAssets::Get();
    RectTransform& screen = MakeStretched(engine, "Results Screen", canvas);
    // Everything visible hangs under this inner rect while the outer one is switched on and off.
    // Both are returned, so the content can be moved or scaled apart from the object that shows
    // it.
    RectTransform& body = MakeStretched(engine, "Results Screen Content", screen.transform());
    // Enter or Back goes on, as Continue does.
    auto& scope = screen.gameObject().AddComponent<platform::FocusScope>();
    // This is the object name given to the Continue button further down; the two strings have to
    // change together.
    scope.defaultSelection = "Results Continue";
    scope.backButton = scope.defaultSelection;
    screen.gameObject().SetActive(false);
    auto& panel = screen.gameObject().AddComponent<menu::ResultsPanel>();
    Transform& content = body.transform();

    RectTransform& back = MakeRect(engine, "Results Backdrop", content, {0.5f, 0.5f}, {0, -10}, {1250, 690});
    AddImage(back, art.Sprite("menu/panel"), Color::White(), platform::Image::Type::Sliced);
    MakeLabel(engine, "Results Heading", content, {0, 1}, {200, -61}, {260, 40}, "RESULTS", 36, kCentre, Color::White(),
              true);
    // Anchor {0, 1} is the top left corner and the pivot defaults to the centre, so a position is
    // the label's middle measured from that corner: at x 640 and 900 wide, the title runs from 190
    // to 1090.
    panel.titleText = &MakeLabel(engine, "Results Title", content, {0, 1}, {640, -100}, {900, 44}, "", 30, kCentre,
                                 Color::White(), true);
    panel.noteText = &MakeLabel(engine, "Results Note", content, {0, 1}, {640, -138}, {900, 30}, "", 20, kCentre,
                                {1, 0.85f, 0.4f, 1}, true);

    // The run's figures.
    panel.scoreText = &MakeLabel(engine, "Results Score", content, {0, 1}, {240, -185}, {380, 56}, "", 40, kLeft,
                                 Color::White(), true);
    // The rows stand 42 apart, at -245, -287, -329 and -371, and the misses follow at -414. The
    // index is the grade, so the row order has to agree with GradeColor.
    for (int g = 0; g < 4; ++g) {
        panel.gradeTexts[static_cast<std::size_t>(g)] = &MakeLabel(
            engine, "Results Grade " + std::to_string(g), content, {0, 1},
            {240, -245.0f - 42.0f * static_cast<float>(g)}, {380, 40}, "", 28, kLeft, menu::GradeColor(g), true);
    }
    panel.missesText = &MakeLabel(engine, "Results Misses", content, {0, 1}, {240, -414}, {380, 40}, "", 28, kLeft,
                                  {0.8f, 0.8f, 0.85f, 1}, true);
    panel.missesNotNotesText = &MakeLabel(engine, "Results Misses Not Notes", content, {0, 1}, {240, -446}, {380, 24},
                                          "", 19, kLeft, {0.8f, 0.8f, 0.85f, 1}, true);
    panel.comboText = &MakeLabel(engine, "Results Max Combo", content, {0, 1}, {240, -478}, {380, 40}, "", 28, kLeft,
                                 Color::White(), true);
    // "Accuracy 94.05% of notes" on one line, up to the histogram.
    panel.accuracyText = &MakeLabel(engine, "Results Accuracy", content, {0, 1}, {265, -518}, {430, 40}, "", 28, kLeft,
                                    Color::White(), true);
    // Centred on 265 and 430 wide, the label ends at 480, exactly where the plot begins (800 - 640
    // / 2). Without wrapping, a long line stays in its row.
    panel.accuracyText->wrap = false;

    // The histogram: a dark plot, a bar per bin, the zero line and the grade windows.
    using Histogram = content::TimingHistogram;
    RectTransform& plot = MakeRect(engine, "Results Histogram", content, {0, 1}, {800, -300}, {640, 240});
    AddImage(plot, nullptr, {0, 0, 0, 0.35f});
    panel.plot = &plot;
    // The order of the loops fixes the index in panel.bars: bin b and grade g land at b * 4 + g,
    // so bin 2, grade 1 is bars[9]. Swapping the loops would change which bar an index means.
    for (int bin = 0; bin < Histogram::kBins; ++bin) {
        for (int grade = 0; grade < 4; ++grade) {
            // Anchor and pivot are both the bottom left corner, so a bar grows up and to the right
            // from its position. It starts as a hidden 1 x 1 rect in the plot's corner.
            RectTransform& bar = MakeRect(engine, "Results Bar " + std::to_string(bin) + "/" + std::to_string(grade),
                                          plot.transform(), {0, 0}, {}, {1, 1}, {0, 0});
            AddImage(bar, nullptr).raycastTarget = false;
            bar.gameObject().SetActive(false);
            panel.bars.push_back(&bar);
        }
    }
    // The line stands in the middle of the plot, which holds as long as the histogram's range is
    // as wide before zero as after it.
    RectTransform& zero = MakeRect(engine, "Results Zero", plot.transform(), {0.5f, 0}, {0, 0}, {2, 240}, {0.5f, 0});
    AddImage(zero, nullptr, {1, 1, 1, 0.6f}).raycastTarget = false;
    // Two edges for each of grades 0 to 2, mirrored about the middle: marks 0 and 5 take the
    // colour of grade 2, marks 2 and 3 that of grade 0. Grade 3 gets no mark.
    const int markGrades[6] = {2, 1, 0, 0, 1, 2};
    for (std::size_t m = 0; m < 6; ++m) {
        RectTransform& mark = MakeRect(engine, "Results Window " + std::to_string(m), plot.transform(), {0, 0}, {}, {2, 240},
                                       {0.5f, 0});
        Color color = menu::GradeColor(markGrades[m]);
        color.a = 0.7f;
        AddImage(mark, nullptr, color).raycastTarget = false;
        panel.windowMarks[m] = &mark;
    }
    MakeLabel(engine, "Results Early", content, {0, 1}, {560, -438}, {220, 28},
              std::to_string(Histogram::EdgeMs(0)) + " ms early", 20, kCentre, Color::White(), true);
    MakeLabel(engine, "Results Middle", content, {0, 1}, {800, -438}, {140, 28}, "0", 20, kCentre, Color::White(),
              true);
    // The captions read the histogram's own edges, so they follow a change of its range. The plus
    // is written by hand because to_string puts no sign before a positive number.
    MakeLabel(engine, "Results Late", content, {0, 1}, {1040, -438}, {220, 28},
              "+" + std::to_string(Histogram::EdgeMs(Histogram::kBins)) + " ms late", 20, kCentre, Color::White(),
              true);
    panel.timingText = &MakeLabel(engine, "Results Timing", content, {0, 1}, {800, -474}, {660, 36}, "", 24, kCentre,
                                  Color::White(), true);
    panel.windowsText = &MakeLabel(engine, "Results Windows", content, {0, 1}, {800, -510}, {660, 30}, "", 20, kCentre,
                                   Color::White(), true);

    // The chart's best run and plays.
    panel.bestText = &MakeLabel(engine, "Results Best", content, {0, 1}, {560, -560}, {1000, 36}, "", 24, kCentre,
                                Color::White(), true);
    panel.playsText = &MakeLabel(engine, "Results Plays", content, {0, 1}, {560, -600}, {1000, 36}, "", 24, kCentre,
                                 Color::White(), true);

    panel.onlineText = &MakeLabel(engine, "Results Online", content, {0, 1}, {560, -640}, {780, 30}, "", 20, kCentre,
                                  Color::White(), true);
    panel.onlineText->richText = true;

    auto& close = MakeButton(engine, "Results Continue", content, {1, 0}, {-170, 80}, {240, 90}, "Continue", {});
    // The listener holds a reference to the panel component, which sits on an ancestor of this
    // button. Moved out of this tree, the button could outlive it.
    close.onClick.AddListener([&panel] { panel.Close(); });
    panel.closeButton = &close;
    return {screen.gameObject(), body, panel};
}

}  // namespace scenes
