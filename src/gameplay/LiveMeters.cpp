/*
 * Drives the hit-error bar, judgement counter, early/late word and accuracy figure during a run.
 * Before the music starts, the frame update draws the chosen labels almost clear; once it plays,
 * or a hit is graded first, the layout is set once and the meters go live. Graded hits place ticks
 * and pick the word, while the frame update ages both and copies changed tallies into the digits.
 */
#include "gameplay/LiveMeters.h"

#include <algorithm>
#include <cmath>

#include "gameplay/Song.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace gameplay {
namespace {

// Touches the object only when its state differs, so callers can repeat the same request without
// toggling anything; null is ignored.
void Show(platform::GameObject* object, bool shown) {
    if (object && object->ActiveSelf() != shown) object->SetActive(shown);
}

void Show(platform::Component* part, bool shown) { Show(part ? &part->gameObject() : nullptr, shown); }


}  // namespace

// The half width stands for the whole range: on a bar 400 wide, 125 ms late gives 125 / 250 * 400
// * 0.5 = 100, and 300 ms late is clamped to 200, the right end.
float LiveMeters::TickX(float errorMs, float barWidth) {
    const float clamped = std::clamp(errorMs, -kRangeMs, kRangeMs);
    return clamped / kRangeMs * barWidth * 0.5f;
}

// A safe zone of 200 ms gives edges at 40, 150, 180 and 250 ms; the last is the bar's range and
// does not depend on the safe zone.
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

void LiveMeters::ShowChosenParts() {
    const Song& run = *song;
    Show(bar.Get(), run.settings.hitErrorBar);
    Show(counter.Get(), run.settings.judgementCounter);
    Show(earlyLate.Get(), run.settings.earlyLate);
    Show(accuracy.Get(), run.settings.accuracyMeter);
}

// Must run only once per run, which arranged_ ensures: the downscroll step negates the heights, so
// a second pass would flip them back while the anchors stayed at the top.
void LiveMeters::Arrange() {
    const Song& run = *song;
    ShowChosenParts();
    if (platform::RectTransform* root = bar.Get()) {
        const float width = root->sizeDelta.x;
        const std::array<float, 4> edges = WindowEdgesMs(run.safeZoneOffset);
        for (std::size_t grade = 0; grade < windowBands.size(); ++grade) {
            // TickX gives the distance from the centre to one edge, and the band reaches as far on
            // the early side, hence the doubling.
            if (platform::RectTransform* band = windowBands[grade].Get()) band->sizeDelta.x = 2.0f * TickX(edges[grade], width);
        }
    }
    if (run.settings.downscroll) {
        // The health bar goes to the top: the meters under it follow it there.
        for (platform::RectTransform* rect : {bar.Get(), earlyLate.Get(), accuracy.Get()}) {
            if (!rect) continue;
            rect->anchorMin.y = rect->anchorMax.y = 1;
            rect->anchoredPosition.y = -rect->anchoredPosition.y;
        }
    }
    for (const auto& tick : ticks) Show(tick.Get(), false);
    ShowWord(nullptr);
    arranged_ = true;
}

void LiveMeters::OnGraded(int grade, float errorMs) {
    // A hit can be graded before a frame has seen the music playing. Warm(false) has to come
    // before Arrange and the new word, because it hides the labels it restores.
    if (!arranged_ && song) {
        if (warmed_) Warm(false);
        Arrange();
    }
    // The ticks form a ring: after the last slot the index wraps to 0, so a new press takes over
    // the oldest tick, even one still fading.
    if (platform::Image* tick = ticks[nextTick_].Get(); tick && bar) {
        if (auto* rect = tick->gameObject().GetComponent<platform::RectTransform>())
            rect->anchoredPosition.x = TickX(errorMs, bar->sizeDelta.x);
        tick->SetColor(GradeColor(grade));
        tickAge_[nextTick_] = 0;
        Show(tick, true);
        nextTick_ = (nextTick_ + 1) % kTicks;
    }
    // A Sick hit is on time: nothing to say, and the last word goes.
    ShowWord(grade == 0 ? nullptr : errorMs > 0 ? late.Get() : early.Get());
    earlyLateAge_ = 0;
}

// Null hides both words; otherwise the one passed is shown and the other hidden, so the two never
// overlap.
void LiveMeters::ShowWord(platform::Text* word) {
    Show(early.Get(), word && word == early.Get());
    Show(late.Get(), word && word == late.Get());
}

const char* LiveMeters::EarlyLateShown() const {
    if (early && early->gameObject().ActiveSelf()) return "Early";
    if (late && late->gameObject().ActiveSelf()) return "Late";
    return "";
}

void LiveMeters::WriteCounter() {
    const Song::Tally& tally = song->GetTally();
    // The shown values start at -1, which no real count equals, so the first call writes the zeros
    // too.
    if (tally.grades == shownGrades_ && tally.misses == shownMisses_) return;
    shownGrades_ = tally.grades;
    shownMisses_ = tally.misses;
    for (std::size_t grade = 0; grade < 4; ++grade) counts[grade].Show(tally.grades[grade]);
    counts[4].Show(tally.misses);
}

void LiveMeters::WriteAccuracy() {
    const int judged = song->JudgedNotes();
    const std::array<int, 4>& grades = song->GetTally().grades;
    if (judged == shownJudged_ && grades == accuracyGrades_) return;
    shownJudged_ = judged;
    accuracyGrades_ = grades;
    // The figure and the dash trade places here, so the block is not left blank before the first
    // judged note.
    Show(accuracyFigure.Get(), judged > 0);
    Show(accuracyNone.Get(), judged == 0);
    // In hundredths, as the results panel rounds it ("%.2f").
    if (judged > 0) accuracyDigits.Show(static_cast<int>(std::lround(song->AccuracyPercent() * 100.0)), 3);
}

// Turning it on activates the labels of the enabled meters at alpha 1/512; turning it off restores
// full alpha and hides them again. The surrounding blocks stay active both times. The counters are
// written only after this, so their first write picks the digits to show.
void LiveMeters::Warm(bool on) {
    const Song& run = *song;
    // Clear is not drawn at all; this faint the label renders as it will show, unseen.
    const float alpha = on ? 1.0f / 512.0f : 1.0f;
    auto warm = [&](platform::Text* label) {
        if (!label) return;
        platform::Color color = label->GetColor();
        color.a = alpha;
        label->SetColor(color);
        Show(label, on);
    };
    if (run.settings.judgementCounter) {
        Show(counter.Get(), true);
        for (DigitRow& row : counts)
            for (auto& place : row.places)
                for (auto& digit : place) warm(digit.Get());
    }
    if (run.settings.accuracyMeter) {
        Show(accuracy.Get(), true);
        Show(accuracyFigure.Get(), on);
        for (auto& place : accuracyDigits.places)
            for (auto& digit : place) warm(digit.Get());
    }
    if (run.settings.earlyLate) {
        Show(earlyLate.Get(), true);
        warm(early.Get());
        warm(late.Get());
    }
}

void LiveMeters::OnFrame() {
    if (!song || !song->songSetupDone) return;
    // Once arranged_ is set this test no longer applies, so music that stops later does not bring
    // the warm-up back.
    if (!arranged_ && !(song->audio.musicSources && song->audio.musicSources->IsPlaying())) {
        if (!warmed_) {
            ShowChosenParts();
            Warm(true);
        }
        warmed_ = true;
        return;
    }
    if (!arranged_) {
        if (warmed_) Warm(false);
        Arrange();
    }
    const float seconds = gameObject().engine().DeltaTime();
    for (std::size_t i = 0; i < kTicks; ++i) {
        platform::Image* tick = ticks[i].Get();
        if (!tick || !tick->gameObject().ActiveSelf()) continue;
        tickAge_[i] += seconds;
        // Expired ticks are hidden before the fade is computed, which keeps alpha above zero:
        // after 1 of the 4 seconds it is 0.75.
        if (tickAge_[i] >= kTickSeconds) {
            Show(tick, false);
            continue;
        }
        platform::Color color = tick->GetColor();
        color.a = 1.0f - tickAge_[i] / kTickSeconds;
        tick->SetColor(color);
    }
    if (*EarlyLateShown() != '\0') {
        // The age runs only while a word is up; each graded hit sets it back to 0, so quick hits
        // keep the word on screen.
        earlyLateAge_ += seconds;
        if (earlyLateAge_ >= kEarlyLateSeconds) ShowWord(nullptr);
    }
    if (counter && song->settings.judgementCounter) WriteCounter();
    if (accuracy && song->settings.accuracyMeter) WriteAccuracy();
}

}  // namespace gameplay
