#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "menu/SettingsTable.h"
#include "platform/Component.h"

namespace platform {
class Text;
}

namespace menu {

// A value of the setting `direction` steps of `step` from `current`, within its range: a number
// by `step`, a text along its value names (from the first when it holds another text), a
// boolean turned over. Key bindings and positions stay.
SettingValue SteppedSetting(const SettingDescriptor& setting, const SettingValue& current, int direction, double step);

// How a page shows a value: "On"/"Off", an int's value name, a float from 0 to 1 in percent,
// anything else as --option writes it; `suffix` after a number ("%").
std::string ShownSetting(const SettingDescriptor& setting, const SettingValue& value, std::string_view suffix = {});

// A page of the options panel built from the settings table: each row a caption and the value
// between a - and a + button, which step it (SteppedSetting) in the statics. It shows the
// values afresh whenever it opens; the menu saves them when it closes.
class SettingsPage : public platform::Component {
public:
    struct Row {
        const SettingDescriptor* setting = nullptr;
        double step = 1;
        std::string_view suffix;
        platform::Text* value = nullptr;  // authored
    };
    std::vector<Row> rows;

    void Step(std::size_t row, int direction);
    void ShowValues();

protected:
    void OnEnable() override { ShowValues(); }
};

}  // namespace menu
