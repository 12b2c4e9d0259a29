#include "menu/RunSettings.h"

#include <array>
#include <ostream>
#include <type_traits>
#include <variant>

#include "menu/SettingsTable.h"

namespace menu {

const KeyBinding& RunSettings::LaneKeys(std::size_t lane) const {
    const std::array<const KeyBinding*, 4> lanes{&keysLeft, &keysDown, &keysUp, &keysRight};
    return *lanes.at(lane);
}

RunSettings RunSettingsFromSettings() {
    RunSettings settings;
    for (const SettingDescriptor& setting : Settings()) {
        std::visit(
            [&](auto member) {
                if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
                    using T = std::remove_reference_t<decltype(settings.*member)>;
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

std::ostream& operator<<(std::ostream& out, const RunSettings& settings) { return out << RunSettingsText(settings); }

}  // namespace menu
