#pragma once

// Every setting of the game, described once.
//
// The stored record ("optionsdata"), the statics of OptionsV2 the menus edit, the settings a
// song takes for its run (RunSettings), the `--option NAME=VALUE` overrides, "reset to
// defaults" and the options panel all walk `Settings()`; none of them names a setting by hand.
// The defaults are here only: the statics hold them from the start of the program.
//
// To add a setting:
//   1. Add its field to `OptionsData` (OptionsV2.h) and the static it feeds to `OptionsV2`
//      (without an initialiser); when it changes how a song plays, judges or draws, also a
//      member of `RunSettings` (RunSettings.h), which the song reads instead of the static.
//   2. Add one row to the table in SettingsTable.cpp: stored JSON name, panel label, control,
//      default, range, the record's field, the static and the run member. The order of rows is the order of
//      the members in the stored JSON (append at the end to keep old records readable).
//   3. Nothing else: reading, writing, clamping, overrides and reset follow from the row.
//      A text setting (a std::string) also gives its row a `normalise` function, which alone
//      decides what text it takes and how it is written (scrollSpeed's row is one).
//      A panel shows rows whose `control` it knows; `SettingControl::None` rows are edited
//      elsewhere (the on-screen button layout editor).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Math.h"
#include "platform/Result.h"

namespace menu {

struct OptionsData;
struct RunSettings;

// The keys that do one thing (a lane, pause): up to two SDL keycodes, 0 for an empty slot. The
// stored record and --option name them the way SDL does ("A", "Left", "Escape").
struct KeyBinding {
    static constexpr std::size_t kSlots = 2;
    std::array<std::int32_t, kSlots> keycodes{};
    bool operator==(const KeyBinding&) const = default;
    bool Has(std::int32_t keycode) const {
        return keycode != 0 && (keycodes[0] == keycode || keycodes[1] == keycode);
    }
};

// What a setting holds.
using SettingValue = std::variant<float, int, bool, platform::Vector3, KeyBinding, std::string>;

// A text setting's check: the text in its one written form ("X1.50" -> "x1.5"), or what the
// setting takes, said so that "NAME <reason>, not \"TEXT\"" reads ("takes chart, x0.25 to x5
// or c200 to c3000"). The same text normalised twice gives the same text.
using TextNormaliser = platform::Result<std::string> (*)(std::string_view text);

// How the options panel edits a setting.
enum class SettingControl {
    Slider,  // float from minimum to maximum
    Toggle,  // bool
    Choice,  // int from minimum to maximum, one toggle per value (the arrow layouts); with value
             // names, --option takes the names
    Stepper, // int from minimum to maximum, stepped down and up by buttons beside its value
    Keys,    // a KeyBinding, edited on the controls panel (press the key to bind)
    Text,    // a std::string, shown as its text; with value names, a stepper goes through them
    None,    // edited by a panel of its own (button positions and size)
};

struct SettingDescriptor {
    std::string_view name;   // member of the stored JSON record and NAME of --option
    std::string_view label;  // shown on the options panel
    SettingControl control = SettingControl::None;
    SettingValue defaultValue;
    // Inclusive range; applies to every coordinate of a vector. Booleans ignore it.
    double minimum = 0;
    double maximum = 0;
    // Where the value lives: in the stored record and in the static it feeds.
    std::variant<float OptionsData::*, int OptionsData::*, bool OptionsData::*, platform::Vector3 OptionsData::*,
                 KeyBinding OptionsData::*, std::string OptionsData::*>
        field;
    std::variant<float*, int*, bool*, platform::Vector3*, KeyBinding*, std::string*> target;
    // Where a song keeps it for its run, for a setting that affects how a song plays, judges or
    // draws; none for the rest (menu music, ads, frame pacing), which never reach a song.
    std::variant<std::monostate, float RunSettings::*, int RunSettings::*, bool RunSettings::*,
                 platform::Vector3 RunSettings::*, KeyBinding RunSettings::*, std::string RunSettings::*>
        run = {};
    // For an int: the words --option takes for minimum, minimum + 1, ... ("stage", "lanes"),
    // besides the numbers. Empty for a plain number. For a text: the values a panel's stepper
    // offers, in order (normalised; any other text the normaliser takes is fine too).
    std::span<const std::string_view> valueNames = {};
    // For a text, required: see TextNormaliser. Ranges do not apply to a text.
    TextNormaliser normalise = nullptr;
    // For a float, when not 0: the value goes in steps of this from the minimum (a stored value
    // off the steps takes the nearest; --option refuses it).
    double step = 0;
};

// The table, in the order of the stored record's members.
std::span<const SettingDescriptor> Settings();
// The row of a stored name, or null.
const SettingDescriptor* FindSetting(std::string_view name);

// A setting's value in a record, in the statics, or written to either.
SettingValue ReadField(const OptionsData& data, const SettingDescriptor& setting);
void WriteField(OptionsData& data, const SettingDescriptor& setting, const SettingValue& value);
SettingValue ReadStatic(const SettingDescriptor& setting);
void WriteStatic(const SettingDescriptor& setting, const SettingValue& value);

// The value brought into the setting's range (infinities to its ends, NaN to the default; a
// binding's unnamed keycodes and repeated key dropped, an empty one to the default; a text
// normalised, or the default when its normaliser refuses it).
// `changed` tells whether anything was altered.
SettingValue ClampSetting(const SettingDescriptor& setting, const SettingValue& value, bool* changed = nullptr);

// Text of a value as --option takes it and the log shows it ("0.5", "true", "2", "1,2,0",
// "A,Left", a text as it is).
std::string SettingText(const SettingValue& value);

// Parses `text` for the setting (no clamping: a value out of range is an error, saying what was
// wrong).
platform::Result<SettingValue> ParseSetting(const SettingDescriptor& setting, std::string_view text);

// Every static back to its default (nothing is stored).
void ResetSettingsToDefaults();

}  // namespace menu
