#pragma once

// The player's keys: which key does what, and binding a key to a lane or to pause. A key does
// one thing only, so binding one that is taken is refused with where it is taken. The
// bindings are the Keys rows of the settings table, held in OptionsV2's statics.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "menu/SettingsTable.h"

namespace menu {

// One key slot of one binding.
struct KeySlot {
    const SettingDescriptor* setting = nullptr;
    std::size_t slot = 0;
};

// The Keys rows, in table order (lanes left, down, up, right, then pause).
std::span<const SettingDescriptor* const> KeyBindingRows();

// Where `keycode` is bound now, if anywhere.
std::optional<KeySlot> FindBoundKey(std::int32_t keycode);

// "Down, first key".
std::string DescribeSlot(const KeySlot& slot);

// Binds `keycode` to `slot` (in the statics; nothing is stored). Refused when the key is bound
// to any other slot: "S is already bound to Down, first key".
platform::Result<void> BindKey(const KeySlot& slot, std::int32_t keycode);

// Whether a whole binding can be given to `setting`: none of its keys bound to another row.
platform::Result<void> CheckBinding(const SettingDescriptor& setting, const KeyBinding& keys);

// Every binding back to its default.
void ResetKeyBindings();

}  // namespace menu
