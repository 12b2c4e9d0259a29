/*
 * Steps settings and shows their values for the rows of an options page. A press goes through
 * Step, which reads the setting's static, moves it with SteppedSetting, passes it through
 * ClampSetting, writes it back and refreshes the rows. The type the variant holds, not the
 * descriptor's control kind, decides how a value steps and shows.
 */
#include "menu/SettingsPage.h"

#include <algorithm>
#include <cmath>

#include "menu/AudioMisc.h"
#include "platform/ui/Text.h"

namespace menu {

SettingValue SteppedSetting(const SettingDescriptor& setting, const SettingValue& current, int direction, double step) {
    if (const bool* on = std::get_if<bool>(&current)) return direction == 0 ? *on : !*on;
    if (const int* whole = std::get_if<int>(&current)) {
        const double next = static_cast<double>(*whole) + direction * step;
        return static_cast<int>(std::clamp(std::round(next), setting.minimum, setting.maximum));
    }
    // The step must not be 0 here, because it divides. The grid starts at 0, not at the minimum:
    // 0.73 up by 0.05 gives 0.78 / 0.05 = 15.6, rounded to 16, so 0.8.
    if (const float* number = std::get_if<float>(&current)) {
        // On the step's grid, so repeated steps never drift off the values shown.
        const double next = std::round((static_cast<double>(*number) + direction * step) / step) * step;
        return static_cast<float>(std::clamp(next, setting.minimum, setting.maximum));
    }
    if (const std::string* text = std::get_if<std::string>(&current)) {
        const auto names = setting.valueNames;
        if (names.empty()) return current;
        const auto at = std::find(names.begin(), names.end(), *text);
        // A valid scroll speed such as "x1.1" is not among the steps, so either direction takes it
        // to "chart".
        if (at == names.end()) return std::string(names.front());
        const auto index = std::clamp<std::ptrdiff_t>(at - names.begin() + direction, 0, static_cast<std::ptrdiff_t>(names.size()) - 1);
        return std::string(names[static_cast<std::size_t>(index)]);
    }
    return current;
}

std::string ShownSetting(const SettingDescriptor& setting, const SettingValue& value, std::string_view suffix) {
    if (const bool* on = std::get_if<bool>(&value)) return *on ? "On" : "Off";
    if (const int* whole = std::get_if<int>(&value)) {
        // A value below the minimum wraps to a huge index, fails the bounds check and is shown as
        // a number.
        const auto index = static_cast<std::size_t>(*whole - static_cast<int>(setting.minimum));
        if (index < setting.valueNames.size()) return std::string(setting.valueNames[index]);
        return std::to_string(*whole) + std::string(suffix);
    }
    if (const float* number = std::get_if<float>(&value); number && setting.minimum == 0 && setting.maximum == 1)
        return std::to_string(static_cast<int>(std::lround(*number * 100))) + "%";
    return SettingText(value) + std::string(suffix);
}

void SettingsPage::Step(std::size_t row, int direction) {
    if (row >= rows.size() || !rows[row].setting) return;
    if (AudioMisc* misc = AudioMisc::Instance.Get()) misc->PlayOneShot(AudioList::Click);
    const SettingDescriptor& setting = *rows[row].setting;
    // Clamping after the step also applies the setting's own step grid and text normaliser.
    WriteStatic(setting, ClampSetting(setting, SteppedSetting(setting, ReadStatic(setting), direction, rows[row].step)));
    ShowValues();
}

void SettingsPage::ShowValues() {
    for (const Row& row : rows) {
        if (row.setting && row.value) row.value->text = ShownSetting(*row.setting, ReadStatic(*row.setting), row.suffix);
    }
}

}  // namespace menu
