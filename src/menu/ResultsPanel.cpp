#include "menu/ResultsPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace menu {
namespace {

const char* const kGradeNames[4] = {"Sick", "Good", "Bad", "Shit"};

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// "2026-12-24T09:30:00Z" as "2026-12-24"
std::string DayOf(const std::string& playedAt) { return playedAt.substr(0, std::min<std::size_t>(10, playedAt.size())); }

void SetText(platform::Text* label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

ResultsTexts MakeResultsTexts(const content::RunSummary& run, const std::string& title,
                              const platform::ChartStanding& standing) {
    ResultsTexts texts;
    texts.title = run.week ? "Week: " + title : title;
    if (run.week) texts.title += run.songs == 1 ? " (1 song)" : " (" + std::to_string(run.songs) + " songs)";
    texts.score = "Score: " + std::to_string(run.score);
    for (std::size_t g = 0; g < 4; ++g) texts.grades[g] = std::string(kGradeNames[g]) + " " + std::to_string(run.grades[g]);
    texts.misses = "Misses " + std::to_string(run.misses);
    texts.maxCombo = "Max combo " + std::to_string(run.maxCombo);
    texts.accuracy = run.judgedNotes > 0 ? Format("Accuracy %.2f%%", run.accuracy) : "Accuracy -";
    if (run.timing.count > 0) {
        const double mean = run.timing.MeanMs();
        const char* side = std::abs(mean) < 0.05 ? "" : mean > 0 ? " (late)" : " (early)";
        texts.timing = Format("Mean error %+.1f ms", mean) + side + Format("   Spread %.1f ms", run.timing.SpreadMs());
    } else {
        texts.timing = "No judged presses";
    }
    if (standing.best) {
        const platform::ScoreRun& best = *standing.best;
        texts.best = "Best run: " + std::to_string(best.score) + Format(", %.2f%%", best.accuracy) + ", max combo " +
                     std::to_string(best.maxCombo) + ", " + DayOf(best.playedAt);
        texts.plays = "Best score " + std::to_string(best.score) + "   Plays " + std::to_string(standing.plays);
    } else {
        texts.best = "Best run: none yet";
        texts.plays = "Best score -   Plays " + std::to_string(standing.plays);
    }
    if (run.bot) texts.note = "Bot play: this run is not counted among yours";
    return texts;
}

std::array<float, content::TimingHistogram::kBins> HistogramBarHeights(const content::TimingHistogram& timing,
                                                                       float height) {
    std::array<float, content::TimingHistogram::kBins> heights{};
    const int most = *std::max_element(timing.counts.begin(), timing.counts.end());
    if (most <= 0) return heights;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const int count = timing.counts[i];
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

platform::Color BinColor(const content::RunSummary& run, int bin) {
    using Histogram = content::TimingHistogram;
    const float centre = std::abs(static_cast<float>(Histogram::EdgeMs(bin)) + Histogram::kBinMs / 2.0f);
    int grade = 3;
    for (int g = 2; g >= 0; --g) {
        if (centre <= run.gradeWindowsMs[static_cast<std::size_t>(g)]) grade = g;
    }
    return GradeColor(grade);
}

void ResultsPanel::Show(const content::RunSummary& run, const std::string& title, const platform::ChartStanding& standing) {
    run_ = run;
    open_ = true;
    const ResultsTexts texts = MakeResultsTexts(run, title, standing);
    SetText(titleText, texts.title);
    SetText(scoreText, texts.score);
    for (std::size_t g = 0; g < 4; ++g) SetText(gradeTexts[g], texts.grades[g]);
    SetText(missesText, texts.misses);
    SetText(comboText, texts.maxCombo);
    SetText(accuracyText, texts.accuracy);
    SetText(timingText, texts.timing);
    SetText(bestText, texts.best);
    SetText(playsText, texts.plays);
    SetText(noteText, texts.note);
    if (!plot) return;
    using Histogram = content::TimingHistogram;
    const platform::Vector2 size = plot->Size();
    const auto heights = HistogramBarHeights(run.timing, size.y);
    const float binWidth = size.x / Histogram::kBins;
    for (std::size_t i = 0; i < bars.size() && i < heights.size(); ++i) {
        platform::RectTransform* bar = bars[i];
        if (!bar) continue;
        bar->SetAnchors({0, 0});
        bar->pivot = {0, 0};
        bar->anchoredPosition = {binWidth * static_cast<float>(i) + 1, 0};
        bar->SetSize({std::max(1.0f, binWidth - 2), heights[i]});
        bar->gameObject().SetActive(heights[i] > 0);
        if (auto* image = bar->gameObject().GetComponent<platform::Image>()) image->SetColor(BinColor(run, static_cast<int>(i)));
    }
    // Where an error of `ms` falls across the plot.
    auto xOf = [&](float ms) {
        return size.x * (ms - static_cast<float>(Histogram::kLowMs)) / static_cast<float>(Histogram::kBins * Histogram::kBinMs);
    };
    for (std::size_t m = 0; m < windowMarks.size(); ++m) {
        platform::RectTransform* mark = windowMarks[m];
        if (!mark) continue;
        const float window = run.gradeWindowsMs[m < 3 ? 2 - m : m - 3];
        mark->SetAnchors({0, 0});
        mark->pivot = {0.5f, 0};
        mark->anchoredPosition = {xOf(m < 3 ? -window : window), 0};
    }
}

void ResultsPanel::Close() {
    if (!open_) return;
    if (onClose && !onClose()) return;
    open_ = false;
}

void ResultsPanel::OnFrame() {
    if (!open_) return;
    using Key = platform::Input::Key;
    if (platform::Input::GetKeyDown(Key::Enter) || platform::Input::GetKeyDown(Key::Escape)) Close();
}

}  // namespace menu
