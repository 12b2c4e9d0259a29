#pragma once

#include <array>
#include <cstddef>

#include "gameplay/DigitRow.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace platform

namespace gameplay {

class Song;

// What the player sees of their run while playing, each part shown as the run's settings say:
// a hit-error bar (the last presses as ticks around zero, late to the right, over bands that
// are the grade windows), a judgement counter, "Early" or "Late" after a hit that was not Sick,
// and the accuracy so far. They only read the run: nothing here changes how it plays.
// The parts are made with the scene, their words and digits as labels drawn once each (see
// DigitRow), so a frame changes which are shown and renders nothing new.
class LiveMeters : public platform::Component {
public:
    static constexpr std::size_t kTicks = 24;
    // Presses this far off (ms) reach the bar's ends: as late as a note can still be hit.
    static constexpr float kRangeMs = 250;
    static constexpr float kTickSeconds = 4.0f;       // a tick fades out over this long
    static constexpr float kEarlyLateSeconds = 0.5f;  // "Early"/"Late" shows this long

    platform::Ref<Song> song;
    platform::Ref<platform::RectTransform> bar;
    // Sick, Good, Bad and Shit: each centred on zero, as wide as its window on both sides.
    std::array<platform::Ref<platform::RectTransform>, 4> windowBands{};
    std::array<platform::Ref<platform::Image>, kTicks> ticks{};
    // The counter's block, and its counts of Sick, Good, Bad, Shit and misses.
    platform::Ref<platform::RectTransform> counter;
    std::array<DigitRow, 5> counts;
    // "Early" and "Late", one shown at a time, in their block.
    platform::Ref<platform::RectTransform> earlyLate;
    platform::Ref<platform::Text> early, late;
    // The accuracy's block: the figure (digits in hundredths of a percent, the point and the
    // percent sign), or a dash before any note is judged.
    platform::Ref<platform::RectTransform> accuracy;
    platform::Ref<platform::GameObject> accuracyFigure, accuracyNone;
    DigitRow accuracyDigits;

    // The word shown now: "Early", "Late" or "".
    const char* EarlyLateShown() const;

    // Where on a bar `barWidth` wide a press `errorMs` off (positive: late) stands, from its
    // centre; presses past the range stay at the ends.
    static float TickX(float errorMs, float barWidth);
    // The edges of the Sick, Good and Bad windows and of the hit range, in ms from zero.
    static std::array<float, 4> WindowEdgesMs(float safeZoneMs);
    // The colour of a grade's ticks and bands (0 Sick ... 3 Shit).
    static platform::Color GradeColor(int grade);

    // A graded hit of the player's, `errorMs` off (positive: late). Called by the song.
    void OnGraded(int grade, float errorMs);

protected:
    void OnFrame() override;

private:
    // Once the song's settings are read: shows the parts asked for, sizes the bands.
    void Arrange();
    // Only the parts the player turned on are shown, from the count-in on.
    void ShowChosenParts();
    void WriteCounter();
    void WriteAccuracy();

    // Every label the meters may show, drawn nearly clear until the music starts (the count-in),
    // so no hit has a label rendered for the first time.
    void Warm(bool on);
    bool warmed_ = false;
    bool arranged_ = false;
    std::array<float, kTicks> tickAge_{};
    std::size_t nextTick_ = 0;
    float earlyLateAge_ = kEarlyLateSeconds;
    // What the texts show now, so they are only rewritten when a count changes.
    std::array<int, 4> shownGrades_{-1, -1, -1, -1};
    int shownMisses_ = -1;
    int shownJudged_ = -1;
    std::array<int, 4> accuracyGrades_{-1, -1, -1, -1};
    void ShowWord(platform::Text* word);
};

}  // namespace gameplay
