/*
 * Looks up, checks and changes the player's keys, which are KeyBinding values behind the settings
 * table. Searches go through KeyBindingRows and read the current values, so a key written by
 * BindKey counts as taken at the next call. Keycode 0 stands for an empty slot.
 */
#include "menu/KeyBindings.h"

#include <array>
#include <vector>

#include "platform/render/InputEvent.h"

namespace menu {

// Built on the first call and kept; the pointers lead into Settings(), whose entries must stay
// where they are.
std::span<const SettingDescriptor* const> KeyBindingRows() {
    static const std::vector<const SettingDescriptor*> rows = [] {
        std::vector<const SettingDescriptor*> out;
        for (const SettingDescriptor& setting : Settings())
            if (setting.control == SettingControl::Keys) out.push_back(&setting);
        return out;
    }();
    return rows;
}

std::optional<KeySlot> FindBoundKey(std::int32_t keycode) {
    // Without this, 0 would match the first empty slot and be reported as bound.
    if (keycode == 0) return std::nullopt;
    for (const SettingDescriptor* row : KeyBindingRows()) {
        const KeyBinding keys = std::get<KeyBinding>(ReadStatic(*row));
        for (std::size_t slot = 0; slot < KeyBinding::kSlots; ++slot)
            if (keys.keycodes[slot] == keycode) return KeySlot{row, slot};
    }
    return std::nullopt;
}

std::string DescribeSlot(const KeySlot& slot) {
    static constexpr std::array<const char*, KeyBinding::kSlots> kOrdinals{"first key", "second key"};
    return std::string(slot.setting->label) + ", " + kOrdinals.at(slot.slot);
}

platform::Result<void> BindKey(const KeySlot& slot, std::int32_t keycode) {
    const std::string name = platform::render::KeyName(keycode);
    if (name.empty()) return platform::Error{"that key has no name and cannot be bound"};
    if (const auto bound = FindBoundKey(keycode)) {
        // Pressing the key that the slot already holds succeeds with nothing to write; the same
        // key in the row's other slot is refused.
        if (bound->setting == slot.setting && bound->slot == slot.slot) return {};
        return platform::Error{name + " is already bound to " + DescribeSlot(*bound)};
    }
    KeyBinding keys = std::get<KeyBinding>(ReadStatic(*slot.setting));
    // From {0, 0}, keycode 97 for slot 1 gives {0, 97}, and the swap below makes it {97, 0}.
    keys.keycodes.at(slot.slot) = keycode;
    // A second key with no first moves up, so a binding always starts with a key.
    if (keys.keycodes[0] == 0) std::swap(keys.keycodes[0], keys.keycodes[1]);
    WriteStatic(*slot.setting, keys);
    return {};
}

platform::Result<void> CheckBinding(const SettingDescriptor& setting, const KeyBinding& keys) {
    for (const std::int32_t code : keys.keycodes) {
        const auto bound = FindBoundKey(code);
        // Keys that the row itself holds now do not count against it.
        if (bound && bound->setting != &setting)
            return platform::Error{platform::render::KeyName(code) + " is already bound to " + DescribeSlot(*bound)};
    }
    return {};
}

void ResetKeyBindings() {
    for (const SettingDescriptor* row : KeyBindingRows()) WriteStatic(*row, row->defaultValue);
}

}  // namespace menu
