/*
 * Moves a run's settings between the settings table, a RunSettings and a line of text. Each
 * conversion walks the table and visits a row's `run`, which holds either a pointer to the
 * RunSettings member it fills or monostate for a setting that is no part of a run. A new run
 * setting therefore needs a member and a table row, but no change here. Reading text starts from
 * the table's defaults and lays the named values over them.
 */
#include "menu/RunSettings.h"

#include <array>
#include <ostream>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "menu/SettingsTable.h"

namespace menu {

const KeyBinding& RunSettings::LaneKeys(std::size_t lane) const {
    const std::array<const KeyBinding*, 4> lanes{&keysLeft, &keysDown, &keysUp, &keysRight};
    // A lane above 3 throws std::out_of_range.
    return *lanes.at(lane);
}

RunSettings RunSettingsFromSettings() {
    RunSettings settings;
    for (const SettingDescriptor& setting : Settings()) {
        std::visit(
            [&](auto member) {
                if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
                    using T = std::remove_reference_t<decltype(settings.*member)>;
                    // The row's value must hold exactly the member's type; std::get throws on a
                    // mismatch.
                    settings.*member = std::get<T>(ReadStatic(setting));
                }
            },
            setting.run);
    }
    return settings;
}

std::string RunSettingsText(const RunSettings& settings) {
    std::string text;
    for (const SettingDescriptor& setting : Settings()) {
        std::visit(
            [&](auto member) {
                if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
                    if (!text.empty()) text += ' ';
                    text += std::string(setting.name) + "=" + SettingText(SettingValue{settings.*member});
                }
            },
            setting.run);
    }
    return text;
}

namespace {

// Whether `token` starts a new "name=value" pair: a run setting's name and '='. A key name with
// a space in it ("Left Shift") carries on the value before it.
const SettingDescriptor* PairStart(std::string_view token) {
    const std::size_t eq = token.find('=');
    if (eq == std::string_view::npos) return nullptr;
    const SettingDescriptor* setting = FindSetting(token.substr(0, eq));
    // Index 0 is the monostate case, so a known setting that is not a run's does not start a pair
    // either.
    return setting && setting->run.index() != 0 ? setting : nullptr;
}

}  // namespace

platform::Result<RunSettings> RunSettingsFromText(std::string_view text) {
    RunSettings settings;
    // Members have no defaults of their own, so the table's are filled in first for whatever the
    // text leaves out.
    for (const SettingDescriptor& setting : Settings()) {
        std::visit(
            [&](auto member) {
                if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
                    using T = std::remove_reference_t<decltype(settings.*member)>;
                    settings.*member = std::get<T>(setting.defaultValue);
                }
            },
            setting.run);
    }
    // Split on spaces, then glue back the pieces that do not start a pair.
    std::vector<std::pair<const SettingDescriptor*, std::string>> pairs;
    // For a value of "Left Shift", the piece "name=Left" opens a pair and "Shift", which starts
    // none, is joined to it again with the space between.
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view token = text.substr(at, end - at);
        at = end + 1;
        // Only leading spaces are dropped. Later empty pieces go on to add a space, so a double
        // space inside a value survives.
        if (token.empty() && pairs.empty()) continue;
        if (const SettingDescriptor* setting = PairStart(token)) {
            // Cut at the first '=', so any further ones stay in the value.
            pairs.emplace_back(setting, std::string(token.substr(token.find('=') + 1)));
        } else if (!pairs.empty()) {
            pairs.back().second += ' ';
            pairs.back().second += token;
        } else {
            return platform::Error{"\"" + std::string(token.substr(0, token.find('='))) + "\" is not a setting of a run"};
        }
    }
    // Pairs are applied in text order: when a name comes twice, the later value stands.
    for (const auto& [setting, value] : pairs) {
        platform::Result<SettingValue> parsed = ParseSetting(*setting, value);
        if (!parsed) return platform::Error{std::string(setting->name) + "=" + value + ": " + parsed.Error().message};
        // Stays false if the parser's value is of another type than the member, which is then
        // reported instead of being dropped silently.
        bool taken = false;
        std::visit(
            [&](auto member) {
                if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
                    using T = std::remove_reference_t<decltype(settings.*member)>;
                    if (const T* typed = std::get_if<T>(&parsed.Value())) {
                        settings.*member = *typed;
                        taken = true;
                    }
                }
            },
            setting->run);
        if (!taken) return platform::Error{std::string(setting->name) + "=" + value + ": not a value of that setting"};
    }
    return settings;
}

std::ostream& operator<<(std::ostream& out, const RunSettings& settings) { return out << RunSettingsText(settings); }

}  // namespace menu
