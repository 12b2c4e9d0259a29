/*
 * Turns a finished run into label texts and a plot of timing errors, then shows both. Show keeps a
 * copy of the run, has MakeResultsTexts build the strings and HistogramSegmentHeights the stacked
 * bars, and writes them into whichever labels and rects are set. From then on OnFrame polls the
 * run's online status until Close succeeds. The text and height functions touch no panel state, so
 * they can be used without a panel.
 */
#include "menu/ResultsPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/Online.h"
#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace menu {
namespace {

const char* const kGradeNames[4] = {"Sick", "Good", "Bad", "Shit"};

// The format must take exactly one double. Output past 63 characters is cut off, not overrun.
std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// "2026-12-24T09:30:00Z" as "2026-12-24"
std::string DayOf(const std::string& playedAt) { return playedAt.substr(0, std::min<std::size_t>(10, playedAt.size())); }

// Labels are optional: a null one is skipped, so a panel may leave some out.
void SetText(platform::Text* label, const std::string& text) {
    if (label) label->text = text;
}

std::string Counted(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "Not notes: 1 stray press, 2 hold pieces", or empty.
std::string MissesNotNotes(const content::RunSummary& run) {
    std::string parts;
    if (run.strayPresses > 0) parts = Counted(run.strayPresses, "stray press", "stray presses");
    if (run.missedPieces > 0) parts += (parts.empty() ? "" : ", ") + Counted(run.missedPieces, "hold piece", "hold pieces");
    return parts.empty() ? parts : "Not notes: " + parts;
}

}  // namespace

ResultsTexts MakeResultsTexts(const content::RunSummary& run, const std::string& title,
                              const content::ChartStanding& standing) {
    ResultsTexts texts;
    texts.title = run.week ? "Week: " + title : title;
    // Added after the week prefix, so a practice run of a three-song week reads "Practice: Week:
    // Name (3 songs)".
    if (run.practice) texts.title = "Practice: " + texts.title;
    if (run.week) texts.title += run.songs == 1 ? " (1 song)" : " (" + std::to_string(run.songs) + " songs)";
    texts.score = "Score: " + std::to_string(run.score);
    for (std::size_t g = 0; g < 4; ++g) texts.grades[g] = std::string(kGradeNames[g]) + " " + std::to_string(run.grades[g]);
    texts.misses = "Misses " + std::to_string(run.misses);
    texts.missesNotNotes = MissesNotNotes(run);
    texts.maxCombo = "Max combo " + std::to_string(run.maxCombo);
    // Accuracy is of notes: beside misses that were none, the panel says so.
    texts.accuracy = run.judgedNotes > 0
                         ? Format(texts.missesNotNotes.empty() ? "Accuracy %.2f%%" : "Accuracy %.2f%% of notes", run.accuracy)
                         : "Accuracy -";
    if (run.timing.count > 0) {
        const double mean = run.timing.MeanMs();
        // A mean that would print as 0.0 gets no side: 0.04 ms shows "+0.0 ms" alone, while 3.2
        // shows "+3.2 ms (late)".
        const char* side = std::abs(mean) < 0.05 ? "" : mean > 0 ? " (late)" : " (early)";
        texts.timing = Format("Mean error %+.1f ms", mean) + side + Format("   Spread %.1f ms", run.timing.SpreadMs());
    } else {
        texts.timing = "No judged presses";
    }
    // These are GradeColor's first three colours in hex (0.45 * 255 rounds to 115, which is 73),
    // so a change to one needs the same change to the other. The fourth grade has no window to
    // list.
    static const char* const kColours[3] = {"#73D9FF", "#73FF80", "#FFBF4D"};
    for (std::size_t g = 0; g < 3; ++g) {
        if (g) texts.windows += "   ";
        texts.windows += std::string("<color=") + kColours[g] + ">" + kGradeNames[g] + "</color>" +
                         Format(" to %.0f ms", static_cast<double>(run.gradeWindowsMs[g]));
    }
    if (standing.best) {
        const content::ScoreRun& best = *standing.best;
        texts.best = "Best run: " + std::to_string(best.score) + Format(", %.2f%%", best.accuracy) + ", max combo " +
                     std::to_string(best.maxCombo) + ", " + DayOf(best.playedAt);
        texts.plays = "Best score " + std::to_string(best.score) + "   Plays " + std::to_string(standing.plays);
    } else {
        texts.best = "Best run: none yet";
        texts.plays = "Best score -   Plays " + std::to_string(standing.plays);
    }
    // The stored score key takes every finished run; the history's best and plays leave the bot out.
    if (run.bot)
        texts.note = run.week ? "Bot play: this score is kept as the Week Score, not as your best run or a play"
                              : "Bot play: this score is kept as the High Score, not as your best run or a play";
    else if (run.noFail)
        texts.note = "No fail: this run is kept as a play, not as your best run";
    // Comes last so that it replaces a bot or no-fail note: in practice neither of those
    // statements would hold.
    if (run.practice) texts.note = "Practice: nothing of this run is kept";
    return texts;
}

std::array<float, content::TimingHistogram::kBins> HistogramBarHeights(const content::TimingHistogram& timing,
                                                                       float height) {
    std::array<float, content::TimingHistogram::kBins> heights{};
    const int most = *std::max_element(timing.counts.begin(), timing.counts.end());
    // With no presses every height stays zero; this also keeps the division below from dividing by
    // zero.
    if (most <= 0) return heights;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const int count = timing.counts[i];
        // For a plot 100 tall with a fullest bin of 200, a bin of 50 is 25 tall, and a bin of 1
        // would be 0.5 but is raised to 2.
        if (count > 0) heights[i] = std::max(2.0f, height * static_cast<float>(count) / static_cast<float>(most));
    }
    return heights;
}

platform::Color GradeColor(int grade) {
    switch (grade) {
        case 0: return {0.45f, 0.85f, 1.0f, 1};
        case 1: return {0.45f, 1.0f, 0.5f, 1};
        case 2: return {1.0f, 0.75f, 0.3f, 1};
        default: return {1.0f, 0.4f, 0.4f, 1};
    }
}

HistogramSegments HistogramSegmentHeights(const content::TimingHistogram& timing, float height) {
    HistogramSegments segments{};
    const auto totals = HistogramBarHeights(timing, height);
    for (std::size_t bin = 0; bin < segments.size(); ++bin) {
        const int count = timing.counts[bin];
        // An empty bin keeps its zero segments and never reaches the division by `count`.
        if (count <= 0) continue;
        int graded = 0;
        for (int c : timing.gradeCounts[bin]) graded += c;
        // Presses counted by time only (no grade) are drawn as Shit would be: at the top.
        for (std::size_t g = 0; g < 4; ++g) {
            // The last grade also takes the ungraded rest, so the four segments add up to the
            // whole bar. With count 10, grades 4, 3, 1, 0 and a bar 50 tall, graded is 8, the last
            // grade becomes 2, and the segments are 20, 15, 5 and 10.
            const int inGrade = timing.gradeCounts[bin][g] + (g == 3 ? count - graded : 0);
            segments[bin][g] = totals[bin] * static_cast<float>(inGrade) / static_cast<float>(count);
        }
    }
    return segments;
}

std::string OnlineStatusText(const std::optional<content::SubmissionStatus>& status) {
    using content::QueuedRunState;
    if (!status) return "Online: sending the run to the server...";
    switch (status->state) {
    case QueuedRunState::Queued:
        // Matched by exact text, so this wording has to stay the same as what the submitter puts
        // in waitingFor; any other reason gets the general line below.
        if (status->waitingFor == "a log in") return "Online: kept until you log in (Options, Online).";
        return "Online: no answer from the server yet; the run is kept and sent again.";
    case QueuedRunState::Submitted: return "Online: the server is re-playing the run...";
    case QueuedRunState::Verified:
        return "Online: <color=#6BFF6B>verified</color>" +
               (status->score ? ", score " + std::to_string(*status->score) : std::string()) + ".";
    case QueuedRunState::Rejected:
        return "Online: <color=#FF6B6B>not verified</color>: " + (status->reason.empty() ? "no reason given" : status->reason) + ".";
    case QueuedRunState::Refused:
        return "Online: <color=#FF6B6B>not taken</color>: " + (status->reason.empty() ? "no reason given" : status->reason) + ".";
    }
    return {};
}

void ResultsPanel::OnFrame() {
    // Nothing to follow before the first Show, after closing, or for a run with no online id.
    if (!open_ || run_.onlineRunId.empty() || !onlineText) return;
    // The label is set only when the status changes.
    std::string line = OnlineStatusText(content::Online::Shared().StatusOf(run_.onlineRunId));
    if (line != onlineShown_) {
        onlineShown_ = std::move(line);
        onlineText->text = onlineShown_;
    }
}

void ResultsPanel::Show(const content::RunSummary& run, const std::string& title, const content::ChartStanding& standing) {
    run_ = run;
    open_ = true;
    // Forgotten together with the label's text. If the old line were kept and the new run's status
    // read the same, OnFrame would see no change and leave the label blank.
    onlineShown_.clear();
    SetText(onlineText, "");
    const ResultsTexts texts = MakeResultsTexts(run, title, standing);
    SetText(titleText, texts.title);
    SetText(scoreText, texts.score);
    for (std::size_t g = 0; g < 4; ++g) SetText(gradeTexts[g], texts.grades[g]);
    SetText(missesText, texts.misses);
    SetText(missesNotNotesText, texts.missesNotNotes);
    SetText(comboText, texts.maxCombo);
    SetText(accuracyText, texts.accuracy);
    SetText(timingText, texts.timing);
    SetText(windowsText, texts.windows);
    SetText(bestText, texts.best);
    SetText(playsText, texts.plays);
    SetText(noteText, texts.note);
    // The plot is optional too; the texts above are already set by now.
    if (!plot) return;
    using Histogram = content::TimingHistogram;
    const platform::Vector2 size = plot->Size();
    const HistogramSegments segments = HistogramSegmentHeights(run.timing, size.y);
    const float binWidth = size.x / Histogram::kBins;
    for (std::size_t bin = 0; bin < segments.size(); ++bin) {
        // Each bin stacks its segments from the plot's bottom edge, `bottom` being the top of
        // those placed so far.
        float bottom = 0;
        for (std::size_t g = 0; g < 4; ++g) {
            const std::size_t index = bin * 4 + g;
            // `bars` may be shorter than four per bin or hold nulls; those segments are just not
            // drawn.
            platform::RectTransform* bar = index < bars.size() ? bars[index] : nullptr;
            if (!bar) continue;
            const float height = segments[bin][g];
            bar->SetAnchors({0, 0});
            bar->pivot = {0, 0};
            // One unit is left free on each side of a bar: with bins 10 wide, bin 3 starts at 31
            // and is 8 wide. Very narrow bins still get a width of 1.
            bar->anchoredPosition = {binWidth * static_cast<float>(bin) + 1, bottom};
            bar->SetSize({std::max(1.0f, binWidth - 2), height});
            // Set both ways on each Show, because a bar hidden for one run may be needed by the
            // next.
            bar->gameObject().SetActive(height > 0);
            if (auto* image = bar->gameObject().GetComponent<platform::Image>()) image->SetColor(GradeColor(static_cast<int>(g)));
            bottom += height;
        }
    }
    // Where an error of `ms` falls across the plot.
    auto xOf = [&](float ms) {
        // kLowMs lands on the left edge and kLowMs + kBins * kBinMs on the right, the same scale
        // the bins are laid out on.
        return size.x * (ms - static_cast<float>(Histogram::kLowMs)) / static_cast<float>(Histogram::kBins * Histogram::kBinMs);
    };
    for (std::size_t m = 0; m < windowMarks.size(); ++m) {
        platform::RectTransform* mark = windowMarks[m];
        if (!mark) continue;
        // Marks 0, 1, 2 take windows 2, 1, 0 negated and marks 3, 4, 5 take windows 0, 1, 2, so
        // they run left to right from the widest early window to the widest late one.
        const float window = run.gradeWindowsMs[m < 3 ? 2 - m : m - 3];
        mark->SetAnchors({0, 0});
        mark->pivot = {0.5f, 0};
        mark->anchoredPosition = {xOf(m < 3 ? -window : window), 0};
    }
}

void ResultsPanel::Close() {
    // A second press after closing must not call onClose again.
    if (!open_) return;
    // Asked while the panel still counts as open, so a refusal leaves everything as it was and
    // Close can be tried again.
    if (onClose && !onClose()) return;
    open_ = false;
}

}  // namespace menu
