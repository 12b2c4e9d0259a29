#include "gameplay/LiveMeters.h"

#include <algorithm>
#include <cstdio>

#include "gameplay/Song.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace gameplay {
namespace {

void Show(platform::Component* part, bool shown) {
    if (part && part->gameObject().ActiveSelf() != shown) part->gameObject().SetActive(shown);
}

// Into the label's own string, whose room stays from the first write on.
void Write(platform::Text& label, const char* text) {
    if (label.text != text) label.text.assign(text);
}

}  // namespace

float LiveMeters::TickX(float errorMs, float barWidth) {
    const float clamped = std::clamp(errorMs, -kRangeMs, kRangeMs);
    return clamped / kRangeMs * barWidth * 0.5f;
}

std::array<float, 4> LiveMeters::WindowEdgesMs(float safeZoneMs) {
    return {0.2f * safeZoneMs, 0.75f * safeZoneMs, 0.9f * safeZoneMs, kRangeMs};
}

platform::Color LiveMeters::GradeColor(int grade) {
    switch (grade) {
        case 0: return {0.45f, 0.85f, 1.0f, 1};   // Sick
        case 1: return {0.45f, 0.95f, 0.45f, 1};  // Good
        case 2: return {1.0f, 0.75f, 0.3f, 1};    // Bad
        default: return {1.0f, 0.35f, 0.35f, 1};  // Shit
    }
}

void LiveMeters::Arrange() {
    const Song& run = *song;
    Show(bar.Get(), run.settings.hitErrorBar);
    Show(counter.Get(), run.settings.judgementCounter);
    Show(earlyLate.Get(), run.settings.earlyLate);
    Show(accuracy.Get(), run.settings.accuracyMeter);
    if (platform::RectTransform* root = bar.Get()) {
        const float width = root->sizeDelta.x;
        const std::array<float, 4> edges = WindowEdgesMs(run.safeZoneOffset);
        for (std::size_t grade = 0; grade < windowBands.size(); ++grade) {
            if (platform::RectTransform* band = windowBands[grade].Get()) band->sizeDelta.x = 2.0f * TickX(edges[grade], width);
        }
    }
    if (run.settings.downscroll) {
        // The health bar goes to the top: the meters under it follow it there.
        platform::RectTransform* words = earlyLate ? earlyLate->Rect() : nullptr;
        platform::RectTransform* figure = accuracy ? accuracy->Rect() : nullptr;
        for (platform::RectTransform* rect : {bar.Get(), words, figure}) {
            if (!rect) continue;
            rect->anchorMin.y = rect->anchorMax.y = 1;
            rect->anchoredPosition.y = -rect->anchoredPosition.y;
        }
    }
    for (const auto& tick : ticks) Show(tick.Get(), false);
    if (earlyLate) earlyLate->text.clear();
    arranged_ = true;
}

void LiveMeters::OnGraded(int grade, float errorMs) {
    if (!arranged_ && song) Arrange();
    if (platform::Image* tick = ticks[nextTick_].Get(); tick && bar) {
        if (auto* rect = tick->gameObject().GetComponent<platform::RectTransform>())
            rect->anchoredPosition.x = TickX(errorMs, bar->sizeDelta.x);
        tick->SetColor(GradeColor(grade));
        tickAge_[nextTick_] = 0;
        Show(tick, true);
        nextTick_ = (nextTick_ + 1) % kTicks;
    }
    if (platform::Text* label = earlyLate.Get()) {
        // A Sick hit is on time: nothing to say, and the last word goes.
        if (grade == 0) {
            label->text.clear();
        } else {
            Write(*label, errorMs > 0 ? "Late" : "Early");
            label->SetColor(errorMs > 0 ? platform::Color{1.0f, 0.55f, 0.35f, 1} : platform::Color{0.45f, 0.75f, 1.0f, 1});
        }
        earlyLateAge_ = 0;
    }
}

void LiveMeters::WriteCounter() {
    const Song::Tally& tally = song->GetTally();
    if (tally.grades == shownGrades_ && tally.misses == shownMisses_) return;
    shownGrades_ = tally.grades;
    shownMisses_ = tally.misses;
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "Sick %d\nGood %d\nBad %d\nShit %d\nMiss %d", tally.grades[0], tally.grades[1],
                  tally.grades[2], tally.grades[3], tally.misses);
    Write(*counter, buffer);
}

void LiveMeters::WriteAccuracy() {
    const int judged = song->JudgedNotes();
    const std::array<int, 4>& grades = song->GetTally().grades;
    if (judged == shownJudged_ && grades == accuracyGrades_) return;
    shownJudged_ = judged;
    accuracyGrades_ = grades;
    char buffer[32];
    if (judged == 0) std::snprintf(buffer, sizeof buffer, "Accuracy -");
    else std::snprintf(buffer, sizeof buffer, "Accuracy %.2f%%", song->AccuracyPercent());
    Write(*accuracy, buffer);
}

void LiveMeters::OnFrame() {
    if (!song || !song->songSetupDone) return;
    if (!arranged_) Arrange();
    const float seconds = gameObject().engine().DeltaTime();
    for (std::size_t i = 0; i < kTicks; ++i) {
        platform::Image* tick = ticks[i].Get();
        if (!tick || !tick->gameObject().ActiveSelf()) continue;
        tickAge_[i] += seconds;
        if (tickAge_[i] >= kTickSeconds) {
            Show(tick, false);
            continue;
        }
        platform::Color color = tick->GetColor();
        color.a = 1.0f - tickAge_[i] / kTickSeconds;
        tick->SetColor(color);
    }
    if (platform::Text* label = earlyLate.Get(); label && !label->text.empty()) {
        earlyLateAge_ += seconds;
        if (earlyLateAge_ >= kEarlyLateSeconds) label->text.clear();
    }
    if (counter && song->settings.judgementCounter) WriteCounter();
    if (accuracy && song->settings.accuracyMeter) WriteAccuracy();
}

}  // namespace gameplay
