/*
 * Passes each case to OptionsV2::SetOption and compares the optional error it returns with the
 * expected outcome, naming the failing case in the trace.
 */
#include "support/game/SettingOverrides.h"

#include <gtest/gtest.h>

#include <string>

#include "menu/OptionsV2.h"

namespace testing_support {

void ExpectSettingOverrides(std::span<const SettingOverride> cases) {
    for (const SettingOverride& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        const auto error = menu::OptionsV2::SetOption(c.name, c.value);
        if (!c.error) {
            EXPECT_FALSE(error) << error->message;
        } else {
            // Without an error there is no message to read, so this leaves the function and the
            // later cases are not applied.
            ASSERT_TRUE(error);
            EXPECT_NE(error->message.find(c.error), std::string::npos) << error->message;
        }
    }
}

}  // namespace testing_support
