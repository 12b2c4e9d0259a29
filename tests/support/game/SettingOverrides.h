#pragma once

#include <span>

namespace testing_support {

// A setting given by name and text, as on the command line.
struct SettingOverride {
    const char* name;
    const char* value;
    const char* error;  // nullptr: accepted
};

// Sets each in order, checking that it is accepted, or refused with a message holding `error`.
void ExpectSettingOverrides(std::span<const SettingOverride> cases);

}  // namespace testing_support
