#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/RunSubmitter.h"
#include "content/RunSummary.h"
#include "content/ScoreHistory.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace platform

namespace menu {

// What the results panel writes, from the run, its title and the chart's standing.
struct ResultsTexts {
    std::string title;     // "Song - Hard" or "Week: Name - Hard"
    std::string score;
    std::array<std::string, 4> grades;  // "Sick 120", ...
    std::string misses;
    // The misses that were no note (presses with nothing to hit, pieces of holds let go of),
    // which accuracy leaves out; empty when every miss was a note.
    std::string missesNotNotes;
    std::string maxCombo;
    std::string accuracy;
    std::string timing;    // mean and spread of the error
    std::string windows;   // the grade windows, in their colours
    std::string best;      // the best run of the chart
    std::string plays;     // best score and number of plays
    std::string note;      // what of a bot run is kept; empty otherwise
};
// The results panel's line for a submitted run: what the server made of it, or why it waits.
std::string OnlineStatusText(const std::optional<content::SubmissionStatus>& status);

ResultsTexts MakeResultsTexts(const content::RunSummary& run, const std::string& title,
                              const content::ChartStanding& standing);

// The height of each histogram bar for a plot `height` tall: the fullest bin reaches the top,
// a bin with any press shows at least a sliver.
std::array<float, content::TimingHistogram::kBins> HistogramBarHeights(const content::TimingHistogram& timing,
                                                                       float height);
// Each bar split by grade, bottom up Sick to Shit: a bin across a grade window shows both.
using HistogramSegments = std::array<std::array<float, 4>, content::TimingHistogram::kBins>;
HistogramSegments HistogramSegmentHeights(const content::TimingHistogram& timing, float height);
// The colour of a grade (Sick, Good, Bad, Shit).
platform::Color GradeColor(int grade);

// The menu's panel of a finished run: its figures, the timing histogram with the grade windows
// marked, and the chart's best run. Closed by its button (which the menu's keys reach: Enter
// and Escape press it).
class ResultsPanel : public platform::Component {
public:
    ResultsPanel() = default;
    ResultsPanel(const ResultsPanel&) = delete;

    platform::Text* titleText = nullptr;
    platform::Text* scoreText = nullptr;
    std::array<platform::Text*, 4> gradeTexts{};
    platform::Text* missesText = nullptr;
    platform::Text* missesNotNotesText = nullptr;
    platform::Text* comboText = nullptr;
    platform::Text* accuracyText = nullptr;
    platform::Text* timingText = nullptr;
    platform::Text* windowsText = nullptr;
    platform::Text* bestText = nullptr;
    platform::Text* playsText = nullptr;
    platform::Text* noteText = nullptr;
    // Where the score server stands on the run (sent, verified, or why not); empty for a run
    // that was not submitted.
    platform::Text* onlineText = nullptr;
    // The plot: bars from its bottom edge, four per bin (one per grade, bin * 4 + grade), and six
    // marks at the grade windows (-Bad, -Good, -Sick, +Sick, +Good, +Bad).
    platform::RectTransform* plot = nullptr;
    std::vector<platform::RectTransform*> bars;
    std::array<platform::RectTransform*, 6> windowMarks{};
    platform::Button* closeButton = nullptr;
    // Asked when the panel is to close; it stays open while this answers false.
    std::function<bool()> onClose;

    void Show(const content::RunSummary& run, const std::string& title, const content::ChartStanding& standing);
    // The button's: closes the panel once.
    void Close();
    bool IsOpen() const { return open_; }
    const content::RunSummary& Shown() const { return run_; }

protected:
    // Follows the submitted run's status (a copy the submitter keeps; no waiting).
    void OnFrame() override;

private:
    content::RunSummary run_;
    std::string onlineShown_;
    bool open_ = false;
};

}  // namespace menu
