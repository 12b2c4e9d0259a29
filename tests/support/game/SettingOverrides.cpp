/*
 * Applies the settings one after another, without undoing any between them, and names the current
 * one in failures.
 */
#include "support/game/SettingOverrides.h"

#include <gtest/gtest.h>

#include <string>

#include "menu/OptionsV2.h"

namespace testing_support {

void ExpectSettingOverrides(std::span<const SettingOverride> cases) {
    for (const SettingOverride& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        const auto set = menu::OptionsV2::SetOption(c.name, c.value);
        if (!c.error) {
            EXPECT_TRUE(set.Ok()) << set.Error().message;
        } else {
            // An accepted setting ends the whole function here, as it has no error message to
            // search.
            ASSERT_FALSE(set.Ok());
            EXPECT_NE(set.Error().message.find(c.error), std::string::npos) << set.Error().message;
        }
    }
}

}  // namespace testing_support
