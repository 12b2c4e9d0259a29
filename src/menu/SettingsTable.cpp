#include "menu/SettingsTable.h"

#include "menu/PackStoreSetting.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include <SDL_keycode.h>

#include "ads/AdsOptions.h"
#include "content/OnlineApi.h"
#include "menu/MusicRate.h"
#include "menu/OptionsV2.h"
#include "menu/RunSettings.h"
#include "menu/NotePalette.h"
#include "menu/ScrollSpeed.h"
#include "platform/render/InputEvent.h"

namespace menu {

std::span<const SettingDescriptor> Settings() {
    using O = OptionsData;
    using R = RunSettings;
    using S = SettingControl;
    using V = platform::Vector3;
    // Button positions are anchored positions in the control canvas: anything on or near a
    // screen is fine, only absurd numbers are refused. The size matches the editor's slider.
    constexpr double kFar = 10000;
    static constexpr std::string_view kJudgementPlaces[] = {"stage", "lanes"};
    static constexpr std::string_view kFailModes[] = {"normal", "nofail", "suddendeath"};
    static constexpr std::string_view kLaneCoverSides[] = {"receptors", "entry"};
    static const SettingDescriptor table[] = {
        {"instVol", "Instrumental volume", S::Slider, 0.75f, 0, 1, &O::instVol, &OptionsV2::instVolume, &R::instVolume},
        {"voicesVol", "Vocals volume", S::Slider, 0.75f, 0, 1, &O::voicesVol, &OptionsV2::voicesVolume, &R::voicesVolume},
        {"menuVol", "Menu music volume", S::Slider, 0.75f, 0, 1, &O::menuVol, &OptionsV2::menuVolume},
        {"miscVol", "Sound effects volume", S::Slider, 0.75f, 0, 1, &O::miscVol, &OptionsV2::miscVolume, &R::effectsVolume},
        {"arrowPos", "Arrow layout", S::Choice, 0, 0, 3, &O::arrowPos, &OptionsV2::arrowPosition, &R::arrowLayout},
        {"enableDownscroll", "Downscroll", S::Toggle, false, 0, 1, &O::enableDownscroll, &OptionsV2::downscroll_, &R::downscroll},
        {"enableHitbox", "Hitbox controls", S::Toggle, false, 0, 1, &O::enableHitbox, &OptionsV2::hitbox_, &R::hitbox},
        {"enableGhostTapping", "Ghost tapping", S::Toggle, false, 0, 1, &O::enableGhostTapping, &OptionsV2::ghostTapping_, &R::ghostTapping},
        {"enableBotPlay", "Bot play", S::Toggle, false, 0, 1, &O::enableBotPlay, &OptionsV2::botPlay_, &R::botPlay},
        {"Left", "Left button", S::None, V{168, 406, 0}, -kFar, kFar, &O::Left, &OptionsV2::LeftPos, &R::buttonLeft},
        {"Down", "Down button", S::None, V{325, 243, 0}, -kFar, kFar, &O::Down, &OptionsV2::DownPos, &R::buttonDown},
        {"Up", "Up button", S::None, V{325, 566, 0}, -kFar, kFar, &O::Up, &OptionsV2::UpPos, &R::buttonUp},
        {"Right", "Right button", S::None, V{484, 406, 0}, -kFar, kFar, &O::Right, &OptionsV2::RightPos, &R::buttonRight},
        {"buttonSize", "Button size", S::None, 175.0f, 50, 400, &O::buttonSize, &OptionsV2::ButtonSize, &R::buttonSize},
        {"showAds", "Show ads", S::Toggle, true, 0, 1, &O::showAds, &ads::AdsOptions::showAds},
        // What the ad network serves (none, banner, interstitial, rewarded, all, failing); for
        // testers, so not on the panel.
        {"adsFill", "Ads served", S::None, static_cast<int>(platform::ads::AdFill::All), 0, 5, &O::adsFill,
         &ads::AdsOptions::adsFill},
        // Positive: the player hears the music late, so notes and judgement move later.
        {"audioOffset", "Audio offset (ms)", S::Stepper, 0, -300, 300, &O::audioOffset, &OptionsV2::audioOffsetMs, &R::audioOffsetMs},
        // The keyboard's lanes and pause; a key is bound to one thing only (KeyBindings.h).
        {"keysLeft", "Left", S::Keys, KeyBinding{{SDLK_a, SDLK_LEFT}}, 0, 0, &O::keysLeft, &OptionsV2::laneKeys[0], &R::keysLeft},
        {"keysDown", "Down", S::Keys, KeyBinding{{SDLK_s, SDLK_DOWN}}, 0, 0, &O::keysDown, &OptionsV2::laneKeys[1], &R::keysDown},
        {"keysUp", "Up", S::Keys, KeyBinding{{SDLK_w, SDLK_UP}}, 0, 0, &O::keysUp, &OptionsV2::laneKeys[2], &R::keysUp},
        {"keysRight", "Right", S::Keys, KeyBinding{{SDLK_d, SDLK_RIGHT}}, 0, 0, &O::keysRight, &OptionsV2::laneKeys[3], &R::keysRight},
        {"keysPause", "Pause", S::Keys, KeyBinding{{SDLK_ESCAPE, 0}}, 0, 0, &O::keysPause, &OptionsV2::pauseKeys, &R::keysPause},
        // Auto shows the lane buttons once a finger has touched the screen.
        {"onScreenControls", "On-screen controls", S::Choice, static_cast<int>(OnScreenControls::Auto), 0, 2,
         &O::onScreenControls, &OptionsV2::onScreenControls, &R::onScreenControls},
        // 0: the display's refresh rate, -1: unlimited, else frames per second.
        {"maxFps", "Frame rate", S::Stepper, OptionsV2::kMaxFpsDisplay, -1, 1000, &O::maxFps, &OptionsV2::maxFps},
        {"vsync", "Vsync", S::Toggle, false, 0, 1, &O::vsync, &OptionsV2::vsync},
        // Positive: the display shows the picture late, so notes are drawn ahead; judging stays.
        {"visualOffset", "Visual offset (ms)", S::Stepper, 0, -300, 300, &O::visualOffset, &OptionsV2::visualOffsetMs, &R::visualOffsetMs},
        // Stage: the popups' column on the stage; lanes: by the player's receptors.
        {"judgementPlace", "Popups by lanes", S::Choice, static_cast<int>(JudgementPlace::Stage), 0, 1,
         &O::judgementPlace, &OptionsV2::judgementPlace, &R::judgementPlace, kJudgementPlaces},
        // chart, a multiple of the chart's speed, or a constant travel time to the receptor.
        {"scrollSpeed", "Scroll speed", S::Text, std::string("chart"), 0, 0, &O::scrollSpeed, &OptionsV2::scrollSpeed,
         &R::scrollSpeed, ScrollSpeedSteps(), NormaliseScrollSpeed},
        // What ends a run: a drained bar, nothing (the run is then no best) or the first miss.
        {"failMode", "Fail mode", S::Choice, static_cast<int>(FailMode::Normal), 0, 2, &O::failMode, &OptionsV2::failMode,
         &R::failMode, kFailModes},
        // Pitch kept; 1 plays the music untouched.
        {"musicRate", "Music rate", S::Stepper, 1.0f, kMinMusicRate, kMaxMusicRate, &O::musicRate, &OptionsV2::musicRate,
         &R::musicRate, {}, nullptr, kMusicRateStep},
        // The arrows' colours: their painted look, two colourblind-safe presets, or the player's.
        {"notePalette", "Note colours", S::Choice, static_cast<int>(NotePalette::Default), 0, kNotePaletteCount - 1,
         &O::notePalette, &OptionsV2::notePalette, &R::notePalette, NotePaletteNames()},
        {"noteColors", "Custom lane colours", S::Text, LaneColorsText(PresetColors(NotePalette::Custom)), 0, 0,
         &O::noteColors, &OptionsV2::noteColors, &R::noteColors, LaneColorsSteps(), NormaliseLaneColors},
        {"hitErrorBar", "Hit error bar", S::Toggle, false, 0, 1, &O::hitErrorBar, &OptionsV2::hitErrorBar, &R::hitErrorBar},
        {"judgementCounter", "Judgement counter", S::Toggle, false, 0, 1, &O::judgementCounter, &OptionsV2::judgementCounter,
         &R::judgementCounter},
        {"earlyLate", "Early / late", S::Toggle, false, 0, 1, &O::earlyLate, &OptionsV2::earlyLate, &R::earlyLate},
        {"accuracyMeter", "Live accuracy", S::Toggle, false, 0, 1, &O::accuracyMeter, &OptionsV2::accuracyMeter,
         &R::accuracyMeter},
        // Where asset packs come from: a web store's address, or empty for the content's folder.
        {"packStore", "Pack store", S::Text, std::string(""), 0, 0, &O::packStore, &OptionsV2::packStore, {}, {},
         NormalisePackStore},
        // The score server runs are sent to; empty (the default) keeps the game offline.
        {"onlineServer", "Score server", S::Text, std::string(), 0, 0, &O::onlineServer, &OptionsV2::onlineServer, {}, {},
         content::NormaliseServerAddress},
        // A cover over part of the lanes, in percent of their height.
        {"laneCover", "Lane cover", S::Stepper, 0, 0, 100, &O::laneCover, &OptionsV2::laneCoverPercent, &R::laneCoverPercent},
        // receptors: over the top of the lanes (the bottom with downscroll); entry: over the part
        // the notes come in from.
        {"laneCoverSide", "Lane cover side", S::Choice, static_cast<int>(LaneCoverSide::Receptors), 0, 1, &O::laneCoverSide,
         &OptionsV2::laneCoverSide, &R::laneCoverSide, kLaneCoverSides},
        // Held, they move the cover's edge up or down the screen.
        {"keysCoverUp", "Lane cover up", S::Keys, KeyBinding{{SDLK_PAGEUP, 0}}, 0, 0, &O::keysCoverUp,
         &OptionsV2::coverKeys[0], &R::keysCoverUp},
        {"keysCoverDown", "Lane cover down", S::Keys, KeyBinding{{SDLK_PAGEDOWN, 0}}, 0, 0, &O::keysCoverDown,
         &OptionsV2::coverKeys[1], &R::keysCoverDown},
        // 0 is no lane background, the look without it.
        {"laneBackground", "Lane background", S::Slider, 0.0f, 0, 1, &O::laneBackground, &OptionsV2::laneBackgroundOpacity,
         &R::laneBackgroundOpacity},
        {"reducedFlashing", "Reduced flashing", S::Toggle, false, 0, 1, &O::reducedFlashing, &OptionsV2::reducedFlashing,
         &R::reducedFlashing},
    };
    return table;
}

const SettingDescriptor* FindSetting(std::string_view name) {
    for (const SettingDescriptor& setting : Settings())
        if (setting.name == name) return &setting;
    return nullptr;
}

SettingValue ReadField(const OptionsData& data, const SettingDescriptor& setting) {
    return std::visit([&](auto member) -> SettingValue { return data.*member; }, setting.field);
}

void WriteField(OptionsData& data, const SettingDescriptor& setting, const SettingValue& value) {
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(data.*member)>;
            // A value of another type than the field is dropped without a sign: an int 1 for a
            // float field leaves the field as it was, with no conversion.
            if (const T* v = std::get_if<T>(&value)) data.*member = *v;
        },
        setting.field);
}

SettingValue ReadStatic(const SettingDescriptor& setting) {
    return std::visit([](auto* target) -> SettingValue { return *target; }, setting.target);
}

void WriteStatic(const SettingDescriptor& setting, const SettingValue& value) {
    std::visit(
        [&](auto* target) {
            using T = std::remove_pointer_t<decltype(target)>;
            if (const T* v = std::get_if<T>(&value)) *target = *v;
        },
        setting.target);
}

namespace {

// Sets `changed` to true but never back to false, so three coordinates can share one flag and a
// single altered one is enough.
float ClampFloat(float value, float fallback, double minimum, double maximum, bool& changed) {
    // Infinity is "far too big" and takes the end of the range; NaN means nothing.
    float out = std::isnan(value) ? fallback : value;
    // The fallback passes through the clamp as well. With a range of 0 to 1 and a fallback of
    // 0.75, 1.4 gives 1, minus infinity gives 0 and NaN gives 0.75.
    out = std::clamp(out, static_cast<float>(minimum), static_cast<float>(maximum));
    // Compare bit-for-bit in spirit: NaN != NaN counts as a change too.
    if (!(out == value)) changed = true;
    return out;
}

// The nearest step, as a float that prints as the step's decimal ("1.05", not "1.0500001").
float OnStep(float value, const SettingDescriptor& setting) {
    const double steps = std::round((static_cast<double>(value) - setting.minimum) / setting.step);
    return static_cast<float>(std::clamp(setting.minimum + steps * setting.step, setting.minimum, setting.maximum));
}

}  // namespace

SettingValue ClampSetting(const SettingDescriptor& setting, const SettingValue& value, bool* changed) {
    bool altered = false;
    SettingValue out = value;
    if (const float* f = std::get_if<float>(&value)) {
        float clamped = ClampFloat(*f, std::get<float>(setting.defaultValue), setting.minimum, setting.maximum, altered);
        if (setting.step > 0) {
            const float stepped = OnStep(clamped, setting);
            if (stepped != clamped) altered = true;
            clamped = stepped;
        }
        out = clamped;
    } else if (const int* i = std::get_if<int>(&value)) {
        const int clamped = std::clamp(*i, static_cast<int>(setting.minimum), static_cast<int>(setting.maximum));
        altered = clamped != *i;
        out = clamped;
    } else if (const KeyBinding* keys = std::get_if<KeyBinding>(&value)) {
        KeyBinding kept;
        std::size_t count = 0;
        for (const std::int32_t code : keys->keycodes)
            if (!platform::render::KeyName(code).empty() && !kept.Has(code)) kept.keycodes[count++] = code;
        if (count == 0) kept = std::get<KeyBinding>(setting.defaultValue);
        altered = !(kept == *keys);
        out = kept;
    } else if (const platform::Vector3* v = std::get_if<platform::Vector3>(&value)) {
        const auto& fallback = std::get<platform::Vector3>(setting.defaultValue);
        out = platform::Vector3{ClampFloat(v->x, fallback.x, setting.minimum, setting.maximum, altered),
                                ClampFloat(v->y, fallback.y, setting.minimum, setting.maximum, altered),
                                ClampFloat(v->z, fallback.z, setting.minimum, setting.maximum, altered)};
    } else if (const std::string* text = std::get_if<std::string>(&value)) {
        auto normal = setting.normalise ? setting.normalise(*text) : platform::Result<std::string>(*text);
        out = normal.Ok() ? std::move(normal).Value() : std::get<std::string>(setting.defaultValue);
        altered = std::get<std::string>(out) != *text;
    }
    if (changed) *changed = altered;
    return out;
}

namespace {

// to_chars without a precision writes the shortest text that reads back to the same float,
// whatever the locale: 0.75f gives 0.75 and 175.0f gives 175. That form fits the 32 bytes with
// room to spare.
std::string FloatText(float value) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

bool ParseFloat(std::string_view text, float& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be used up, so 0.5x and an empty string fail, as do inf and nan, which
    // from_chars accepts. `out` may already be overwritten when this returns false, as with 0.5x.
    return ec == std::errc() && p == text.data() + text.size() && std::isfinite(out);
}

// "A", "A,Left", "," (the comma key), ",,Left": one or two SDL key names, told apart at a
// comma that leaves a key name on both sides.
std::optional<KeyBinding> ParseKeyNames(std::string_view text) {
    using platform::render::KeycodeFromName;
    // The full text is tried first, so a lone comma is read as the comma key and not as a
    // separator. A keycode of 0 means that no key was found.
    if (const std::int32_t one = KeycodeFromName(text)) return KeyBinding{{one, 0}};
    // For ",,Left" the split at the first comma fails, as the left side is empty; the split at the
    // second gives "," and "Left", and both are keys.
    for (std::size_t comma = text.find(','); comma != std::string_view::npos; comma = text.find(',', comma + 1)) {
        const std::int32_t first = KeycodeFromName(text.substr(0, comma));
        const std::int32_t second = KeycodeFromName(text.substr(comma + 1));
        // A pair that names one key twice is refused here, whereas ClampSetting reduces it to a
        // single key.
        if (first != 0 && second != 0 && first != second) return KeyBinding{{first, second}};
    }
    return std::nullopt;
}

}  // namespace

std::string SettingText(const SettingValue& value) {
    if (const float* f = std::get_if<float>(&value)) return FloatText(*f);
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (const KeyBinding* keys = std::get_if<KeyBinding>(&value)) {
        std::string text;
        for (const std::int32_t code : keys->keycodes) {
            if (code == 0) continue;
            if (!text.empty()) text += ",";
            text += platform::render::KeyName(code);
        }
        return text;
    }
    if (const std::string* text = std::get_if<std::string>(&value)) return *text;
    const auto& v = std::get<platform::Vector3>(value);
    return FloatText(v.x) + "," + FloatText(v.y) + "," + FloatText(v.z);
}

platform::Result<SettingValue> ParseSetting(const SettingDescriptor& setting, std::string_view text) {
    const std::string name(setting.name);
    const std::string quoted = "\"" + std::string(text) + "\"";
    auto outOfRange = [&](double v) { return v < setting.minimum || v > setting.maximum; };
    auto rangeError = [&] {
        return platform::Error{name + " must be from " + FloatText(static_cast<float>(setting.minimum)) + " to " +
                            FloatText(static_cast<float>(setting.maximum)) + ", not " + quoted};
    };
    return std::visit(
        [&](const auto& d) -> platform::Result<SettingValue> {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, bool>) {
                if (text == "true" || text == "1") return SettingValue{true};
                if (text == "false" || text == "0") return SettingValue{false};
                return platform::Error{name + " takes true or false, not " + quoted};
            } else if constexpr (std::is_same_v<T, int>) {
                for (std::size_t i = 0; i < setting.valueNames.size(); ++i)
                    if (text == setting.valueNames[i]) return SettingValue{static_cast<int>(setting.minimum) + static_cast<int>(i)};
                int v = 0;
                auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
                if (ec != std::errc() || p != text.data() + text.size()) {
                    if (setting.valueNames.empty()) return platform::Error{name + " takes a whole number, not " + quoted};
                    std::string words;
                    for (std::size_t i = 0; i < setting.valueNames.size(); ++i)
                        words += (i == 0 ? "" : i + 1 == setting.valueNames.size() ? " or " : ", ") + std::string(setting.valueNames[i]);
                    return platform::Error{name + " takes " + words + ", not " + quoted};
                }
                if (outOfRange(v)) return rangeError();
                return SettingValue{v};
            } else if constexpr (std::is_same_v<T, float>) {
                float v = 0;
                if (!ParseFloat(text, v)) return platform::Error{name + " takes a number, not " + quoted};
                if (outOfRange(v)) return rangeError();
                if (setting.step > 0) {
                    const float stepped = OnStep(v, setting);
                    if (std::abs(stepped - v) > 1e-4)
                        return platform::Error{name + " goes in steps of " + FloatText(static_cast<float>(setting.step)) +
                                               ", not " + quoted};
                    v = stepped;
                }
                return SettingValue{v};
            } else if constexpr (std::is_same_v<T, KeyBinding>) {
                if (auto keys = ParseKeyNames(text)) return SettingValue{*keys};
                return platform::Error{name + " takes one or two key names, as \"A,Left\", not " + quoted};
            } else if constexpr (std::is_same_v<T, std::string>) {
                if (!setting.normalise) return SettingValue{std::string(text)};
                auto normal = setting.normalise(text);
                if (!normal) return platform::Error{name + " " + normal.Error().message + ", not " + quoted};
                return SettingValue{std::move(normal).Value()};
            } else {
                // "x,y" or "x,y,z"; z stays 0 when left out.
                float parts[3] = {0, 0, 0};
                std::size_t count = 0, start = 0;
                while (count < 3) {
                    const std::size_t comma = text.find(',', start);
                    const std::string_view piece = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
                    if (!ParseFloat(piece, parts[count])) break;
                    ++count;
                    if (comma == std::string_view::npos) {
                        start = text.size() + 1;
                        break;
                    }
                    start = comma + 1;
                }
                if (count < 2 || start <= text.size()) return platform::Error{name + " takes x,y or x,y,z, not " + quoted};
                for (std::size_t i = 0; i < count; ++i)
                    if (outOfRange(parts[i])) return rangeError();
                return SettingValue{platform::Vector3{parts[0], parts[1], parts[2]}};
            }
        },
        setting.defaultValue);
}

void ResetSettingsToDefaults() {
    for (const SettingDescriptor& setting : Settings()) WriteStatic(setting, setting.defaultValue);
}

namespace {
// The statics have no initialisers of their own (they would repeat the table): they take the
// table's defaults here, as the program starts.
[[maybe_unused]] const bool g_defaultsApplied = (ResetSettingsToDefaults(), true);
}  // namespace

}  // namespace menu
