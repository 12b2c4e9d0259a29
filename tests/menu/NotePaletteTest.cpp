// Note palettes: the custom colours' text is checked like every text setting and kept across
// a restart; the colourblind presets stay told apart under each colour vision deficiency.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "menu/NoteCustomization.h"
#include "menu/NotePalette.h"
#include "menu/OptionsV2.h"
#include "menu/RunSettings.h"
#include "menu/SettingsTable.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "support/HeadlessGame.h"

using menu::OptionsV2;

namespace {

// A null kept marks a text that must be refused. The two accepted rows pin the normal form: digits
// in upper case and no space after a comma. The refused rows break the list by its count, a
// colour's length, a missing #, a digit outside hex, an empty entry or an empty text.
TEST(NotePalette, CustomColoursAreNormalisedOrRefusedWithTheReason) {
    testing_support::HeadlessGame game;
    const struct {
        const char* given;
        const char* kept;  // nullptr: refused
    } cases[] = {
        {"#ff0000,#00FF00,#0000ff,#123abc", "#FF0000,#00FF00,#0000FF,#123ABC"},
        {"#FF0000, #00FF00, #0000FF, #123ABC", "#FF0000,#00FF00,#0000FF,#123ABC"},
        {"#FF0000,#00FF00,#0000FF", nullptr},                  // three lanes
        {"#FF0000,#00FF00,#0000FF,#123ABC,#FFFFFF", nullptr},  // five
        {"#FF0000,#00FF00,#0000FF,#12345", nullptr},
        {"#FF0000,#00FF00,#0000FF,123ABCD", nullptr},
        {"#FF0000,#00FF00,#0000FF,#12G456", nullptr},
        {"#FF0000,,#0000FF,#123456", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // Four known colours go in before every case, so a refusal that still overwrote the
        // setting would show, and no case sees the one before it.
        OptionsV2::noteColors = "#111111,#222222,#333333,#444444";
        const auto set = OptionsV2::SetOption("noteColors", c.given);
        if (c.kept) {
            ASSERT_TRUE(set.Ok()) << set.Error().message;
            EXPECT_EQ(OptionsV2::noteColors, c.kept);
        } else {
            ASSERT_FALSE(set.Ok());
            EXPECT_NE(set.Error().message.find("takes four colours #RRGGBB"), std::string::npos) << set.Error().message;
            EXPECT_EQ(OptionsV2::noteColors, "#111111,#222222,#333333,#444444") << "a refused text changes nothing";
        }
    }
    for (const char* palette : {"default", "okabe-ito", "tol-vibrant", "custom"}) EXPECT_TRUE(OptionsV2::SetOption("notePalette", palette).Ok());
    EXPECT_FALSE(OptionsV2::SetOption("notePalette", "rainbow").Ok());
}

TEST(NotePalette, PerLaneColoursAreStoredAndReachTheRun) {
    testing_support::HeadlessGame game;
    ASSERT_TRUE(OptionsV2::SetOption("notePalette", "custom").Ok());
    ASSERT_TRUE(OptionsV2::SetOption("noteColors", "#102030,#405060,#708090,#A0B0C0").Ok());
    OptionsV2::SaveCurrentOptions();
    // Clears the live values, so the colours checked below can come from the saved record alone.
    menu::ResetSettingsToDefaults();
    EXPECT_EQ(OptionsV2::notePalette, static_cast<int>(menu::NotePalette::Default));
    OptionsV2::LoadOptionsData();
    const menu::RunSettings run = menu::RunSettingsFromSettings();
    EXPECT_EQ(run.notePalette, static_cast<int>(menu::NotePalette::Custom));
    const auto tints = menu::RunLaneTints(run);
    ASSERT_TRUE(tints.has_value());
    EXPECT_EQ(menu::LaneColorsText(*tints), "#102030,#405060,#708090,#A0B0C0");

    // A hand-edited record with a broken list reads as the default colours, the rest intact.
    const std::string record = "{\"notePalette\":3,\"noteColors\":\"#FFFFFF\",\"arrowPos\":1}";
    // One colour where four are needed: the list falls back to the Custom preset's colours, while
    // arrowPos from the same record is still taken.
    platform::Prefs::Shared().SetString("optionsdata", record);
    OptionsV2::LoadOptionsData();
    EXPECT_EQ(OptionsV2::noteColors, menu::LaneColorsText(menu::PresetColors(menu::NotePalette::Custom)));
    EXPECT_EQ(OptionsV2::arrowPosition, 1);
    EXPECT_EQ(platform::Prefs::Shared().GetString("optionsdata"), record) << "loading writes nothing back";
    EXPECT_FALSE(menu::RunLaneTints([] {
                     menu::RunSettings settings;
                     settings.notePalette = static_cast<int>(menu::NotePalette::Default);
                     return settings;
                 }())
                     .has_value())
        << "the default palette tints nothing";
}

// Colours as someone with a colour vision deficiency sees them: linear RGB through the
// full-severity simulation matrices of Machado, Oliveira and Fernandes (2009).
using Matrix = std::array<std::array<double, 3>, 3>;
// Rows are the red, green and blue that come out, columns those that go in; the identity leaves a
// colour as it is.
constexpr Matrix kNormal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
// The rows of this matrix and the two below add up to 1 within rounding, such as 0.152286 +
// 1.052583 - 0.204868 = 1.000001, so white and greys pass through nearly unchanged.
constexpr Matrix kProtan{{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix kDeutan{{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kTritan{{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};

// Takes a colour with channels from 0 to 1 through linear light, the vision matrix and CIE XYZ to
// CIELAB, where the straight distance between two points roughly follows how different they look.
std::array<double, 3> SeenLab(platform::Color color, const Matrix& vision) {
    // Undoes the sRGB curve, as the matrices apply to linear light: a channel of 0.5 becomes about
    // 0.214.
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const std::array<double, 3> in{linear(color.r), linear(color.g), linear(color.b)};
    std::array<double, 3> rgb{};
    // The matrices can leave the range: full blue seen through kProtan gives red -0.204868 and
    // blue 1.051998, which are held to 0 and 1.
    for (int i = 0; i < 3; ++i)
        rgb[i] = std::clamp(vision[i][0] * in[0] + vision[i][1] * in[1] + vision[i][2] * in[2], 0.0, 1.0);
    // The divisors here and for z are the white point, so white comes out with x, y and z close to
    // 1.
    const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
    const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
    // The straight piece near black avoids the endless slope of a cube root at 0; both pieces give
    // about 0.207 at 0.008856.
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    // White gives a lightness near 100 and black 0, since f(0) is 16/116; the other two values are
    // near 0 for greys.
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// The smallest CIELAB difference between two lanes' colours, over every kind of vision.
double ClosestLanes(const menu::LaneColors& colors) {
    double closest = 1e9;
    for (const Matrix* vision : {&kNormal, &kProtan, &kDeutan, &kTritan}) {
        for (std::size_t a = 0; a < 4; ++a) {
            // Starting past a skips comparing a lane with itself, which would give 0. Four lanes
            // make six pairs, so four kinds of vision make 24 distances.
            for (std::size_t b = a + 1; b < 4; ++b) {
                const auto la = SeenLab(colors[a], *vision), lb = SeenLab(colors[b], *vision);
                closest = std::min(closest, std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]));
            }
        }
    }
    return closest;
}

TEST(NotePalette, TheColourblindPresetsKeepEveryLaneApartForEveryVision) {
    // 20 units of CIELAB: plainly different colours at a glance.
    constexpr double kApart = 20;
    // The measure is a minimum, so one close pair under one kind of vision fails a preset; the
    // failure prints that distance but not the pair.
    EXPECT_GE(ClosestLanes(menu::PresetColors(menu::NotePalette::OkabeIto)), kApart);
    EXPECT_GE(ClosestLanes(menu::PresetColors(menu::NotePalette::TolVibrant)), kApart);
    // The measure does tell: the painted green and red are near each other for a deuteranope
    // and cyan against green for a tritanope.
    EXPECT_LT(ClosestLanes(menu::PresetColors(menu::NotePalette::Default)), kApart);
}

TEST(NotePalette, ThePanelsLaneColourStartsACustomPaletteFromTheColoursShown) {
    testing_support::HeadlessGame game;
    auto& panel = game.engine().CreateObject("Panel").AddComponent<menu::NoteCustomization>();
    panel.StepPalette(1);
    EXPECT_EQ(OptionsV2::notePalette, static_cast<int>(menu::NotePalette::OkabeIto));
    const menu::LaneColors okabe = menu::PresetColors(menu::NotePalette::OkabeIto);
    EXPECT_EQ(menu::LaneColorsText({panel.savedColors[0], panel.savedColors[1], panel.savedColors[2], panel.savedColors[3]}),
              menu::LaneColorsText(okabe));
    // Two back from OkabeIto passes Default and comes round to Custom at the other end.
    panel.StepPalette(-2);
    EXPECT_EQ(OptionsV2::notePalette, static_cast<int>(menu::NotePalette::Custom)) << "stepping wraps round";
    panel.StepPalette(-2);

    // Off the wheel, a lane goes to the nearest of its colours first, then on round the wheel.
    panel.NextLaneColor(2);
    EXPECT_EQ(OptionsV2::notePalette, static_cast<int>(menu::NotePalette::Custom));
    auto custom = menu::ParseLaneColors(OptionsV2::noteColors);
    ASSERT_TRUE(custom.Ok());
    const auto& wheel = menu::NoteCustomization::ColorWheel();
    const std::string first = menu::ColorHex(custom.Value()[2]);
    EXPECT_EQ(first, menu::ColorHex(wheel[2])) << "yellow is nearest the wheel's third colour";
    // The lane now has a wheel colour, so this press moves one place on, from wheel[2] to
    // wheel[3].
    panel.NextLaneColor(2);
    custom = menu::ParseLaneColors(OptionsV2::noteColors);
    EXPECT_EQ(menu::ColorHex(custom.Value()[2]), menu::ColorHex(wheel[3]));
    // The lanes not stepped keep the preset's colours after the palette has turned Custom. They
    // are compared as hex text, so tiny differences in the colour values do not matter.
    for (std::size_t lane : {0u, 1u, 3u}) EXPECT_EQ(menu::ColorHex(custom.Value()[lane]), menu::ColorHex(okabe[lane]));

    EXPECT_FALSE(OptionsV2::judgementCounter) << "meters start off";
    // The index picks one meter: 1 flips the judgement counter and must leave the other three off.
    panel.ToggleMeter(1);
    EXPECT_TRUE(OptionsV2::judgementCounter);
    EXPECT_FALSE(OptionsV2::hitErrorBar || OptionsV2::earlyLate || OptionsV2::accuracyMeter);
    panel.ToggleMeter(1);
    EXPECT_FALSE(OptionsV2::judgementCounter);
}

}  // namespace
