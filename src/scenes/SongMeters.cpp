/*
 * Builds the objects behind the live meters once and hands pointers to them to a LiveMeters
 * component, which is linked with the song in both directions. Numbers are made of ready digit
 * labels that get switched on and off, so a changing figure needs no new text. Parts whose state
 * depends on play, such as ticks, words and digits, start hidden. Positions are fixed here, and
 * the arrays are indexed by grade, row or place, so the order of making is part of the contract
 * with the component.
 */
#include "scenes/SongMeters.h"

#include <string>

#include "gameplay/LiveMeters.h"
#include "gameplay/Song.h"
#include "scenes/SceneBuilding.h"

namespace scenes {

using gameplay::DigitRow;
using platform::render::HorizontalAlign;
using platform::render::VerticalAlign;

namespace {

constexpr float kFontSize = 24;
// Goes with kFontSize: the places of a number stand this far apart, so a new size needs a new
// width or the digits crowd or spread.
constexpr float kDigitWidth = 16;  // a DejaVu Sans digit at the meters' size, all digits alike
constexpr platform::render::TextAlignment kLeftMiddle{HorizontalAlign::Left, VerticalAlign::Middle};

// A label that never changes, `x` from the block's left edge and `y` from its middle.
void Label(platform::Engine& engine, platform::RectTransform& block, const char* text, float x, float y, float width,
           platform::render::TextAlignment alignment) {
    platform::RectTransform& rect = MakeRect(engine, std::string(text) + " Label", block.transform(), {0, 0.5f}, {x, y},
                                             {width, 30}, {0, 0.5f});
    platform::Text& label = AddLabel(rect, text, kFontSize, alignment);
    // The meters are made after the lane controls and may lie over them, so a press has to pass
    // through a label to the button below.
    label.raycastTarget = false;
    label.wrap = false;
}

// `count` places from `x` on, each its ten digits stacked and hidden.
DigitRow Digits(platform::Engine& engine, platform::RectTransform& block, int count, float x, float y) {
    DigitRow row;
    for (int place = 0; place < count; ++place) {
        // The ten labels of a place share one spot, so no more than one of them should be shown at
        // a time.
        std::array<platform::Ref<platform::Text>, 10> digits{};
        for (int d = 0; d < 10; ++d) {
            // A place is 16 further right than the one before: from x 76, place 2 starts at 76 + 2
            // * 16 = 108. The object's name holds the digit but not the place, so labels are
            // reached through the row and not by name.
            platform::RectTransform& rect =
                MakeRect(engine, "Digit " + std::to_string(d), block.transform(), {0, 0.5f},
                         {x + kDigitWidth * static_cast<float>(place), y}, {kDigitWidth, 30}, {0, 0.5f});
            platform::Text& label = AddLabel(rect, std::to_string(d), kFontSize, kCentre);
            label.raycastTarget = false;
            label.wrap = false;
            rect.gameObject().SetActive(false);
            digits[static_cast<std::size_t>(d)] = &label;
        }
        // Pushed from left to right, so places[0] is the highest digit.
        row.places.push_back(digits);
    }
    return row;
}

}  // namespace

void BuildSongMeters(platform::Engine& engine, platform::RectTransform& panel, gameplay::Song& song) {
    platform::RectTransform& root = MakeStretched(engine, "Live Meters", panel.transform());
    auto& meters = root.gameObject().AddComponent<gameplay::LiveMeters>();
    meters.song = &song;
    song.hud.meters = &meters;

    constexpr float kBarWidth = 420, kBarHeight = 14;
    platform::RectTransform& bar = MakeRect(engine, "Hit Error Bar", root.transform(), {0.5f, 0}, {0, 160}, {kBarWidth, kBarHeight});
    AddImage(bar, nullptr, {0.05f, 0.04f, 0.1f, 0.55f}).raycastTarget = false;
    meters.bar = &bar;
    // Widest first, so each narrower window draws over the one around it.
    static constexpr const char* kBandNames[] = {"Sick Window", "Good Window", "Bad Window", "Shit Window"};
    for (int grade = 3; grade >= 0; --grade) {
        platform::RectTransform& band =
            MakeRect(engine, kBandNames[grade], bar.transform(), {0.5f, 0.5f}, {0, 0}, {kBarWidth, kBarHeight - 4});
        platform::Color color = gameplay::LiveMeters::GradeColor(grade);
        color.a = 0.45f;
        AddImage(band, nullptr, color).raycastTarget = false;
        // Stored by grade although made from 3 down to 0, so windowBands[0] is the Sick window.
        // Its width here is the whole bar's, a starting value that says nothing about the window.
        meters.windowBands[static_cast<std::size_t>(grade)] = &band;
    }
    platform::RectTransform& zero = MakeRect(engine, "Hit Error Zero", bar.transform(), {0.5f, 0.5f}, {0, 0}, {2, kBarHeight + 12});
    AddImage(zero, nullptr, platform::Color::White()).raycastTarget = false;
    // A fixed set of kTicks marks, made after the bands and the zero line so that they draw over
    // both. At 34 high they stand out 10 above and below the bar.
    for (std::size_t i = 0; i < gameplay::LiveMeters::kTicks; ++i) {
        platform::RectTransform& tick = MakeRect(engine, "Hit Error Tick " + std::to_string(i), bar.transform(), {0.5f, 0.5f},
                                                 {0, 0}, {3, kBarHeight + 20});
        platform::Image& image = AddImage(tick, nullptr, platform::Color::White());
        image.raycastTarget = false;
        meters.ticks[i] = &image;
        tick.gameObject().SetActive(false);
    }

    // Beside the bar's early end: over it the combo counter stands in some layouts.
    platform::RectTransform& words =
        MakeRect(engine, "Early Late", root.transform(), {0.5f, 0}, {-kBarWidth / 2 - 12, 160}, {150, 40}, {1, 0.5f});
    // With the pivot on the right edge the words end at 222 left of the centre, 12 short of the
    // bar's end at 210, and right alignment keeps that gap for both words. They share one rect, so
    // showing both at once would print one over the other.
    meters.earlyLate = &words;
    const platform::render::TextAlignment right{HorizontalAlign::Right, VerticalAlign::Middle};
    meters.early = &AddLabel(MakeStretched(engine, "Early", words.transform()), "Early", 28, right, {0.45f, 0.75f, 1.0f, 1});
    meters.late = &AddLabel(MakeStretched(engine, "Late", words.transform()), "Late", 28, right, {1.0f, 0.55f, 0.35f, 1});
    for (platform::Text* word : {meters.early.Get(), meters.late.Get()}) {
        word->raycastTarget = false;
        word->gameObject().SetActive(false);
    }

    // Five rows of a name and a count of up to four digits.
    platform::RectTransform& counter =
        MakeRect(engine, "Judgement Counter", root.transform(), {0, 0.5f}, {24, 0}, {160, 170}, {0, 0.5f});
    meters.counter = &counter;
    static constexpr const char* kRows[] = {"Sick", "Good", "Bad", "Shit", "Miss"};
    for (std::size_t row = 0; row < 5; ++row) {
        // The rows stand at 68, 34, 0, -34 and -68, five times 34 filling the counter's height of
        // 170. Row 4 is the misses; rows 0 to 3 are the grades.
        const float y = 68.0f - 34.0f * static_cast<float>(row);
        Label(engine, counter, kRows[row], 0, y, 72, kLeftMiddle);
        meters.counts[row] = Digits(engine, counter, 4, 76, y);
    }

    // "Accuracy 98.50%": the digits in hundredths, the point and the sign between and after them.
    platform::RectTransform& accuracy =
        MakeRect(engine, "Accuracy", root.transform(), {0.5f, 0}, {330, 138}, {240, 34}, {0, 0.5f});
    meters.accuracy = &accuracy;
    Label(engine, accuracy, "Accuracy", 0, 0, 120, kLeftMiddle);
    platform::RectTransform& none = MakeRect(engine, "No Accuracy", accuracy.transform(), {0, 0.5f}, {124, 0}, {40, 30}, {0, 0.5f});
    AddLabel(none, "-", kFontSize, kLeftMiddle).raycastTarget = false;
    meters.accuracyNone = &none.gameObject();
    platform::RectTransform& figure = MakeStretched(engine, "Accuracy Figure", accuracy.transform());
    meters.accuracyFigure = &figure.gameObject();
    // Three places from 112 end at 160, the point takes 160 to 168, two more places end at 200,
    // and the sign follows.
    DigitRow whole = Digits(engine, figure, 3, 112, 0);
    Label(engine, figure, ".", 112 + 3 * kDigitWidth, 0, 8, kCentre);
    DigitRow hundredths = Digits(engine, figure, 2, 120 + 3 * kDigitWidth, 0);
    Label(engine, figure, "%", 120 + 5 * kDigitWidth, 0, 24, kCentre);
    // The two groups are joined into one row of five places, so the figure can be set as one whole
    // number of hundredths: 98.50 is 9850, and 100.00 is 10000, which fills the row.
    meters.accuracyDigits.places = whole.places;
    meters.accuracyDigits.places.insert(meters.accuracyDigits.places.end(), hundredths.places.begin(), hundredths.places.end());
    // The dash is left shown and the figure hidden, the state for a run with nothing judged yet.
    figure.gameObject().SetActive(false);
}

}  // namespace scenes
