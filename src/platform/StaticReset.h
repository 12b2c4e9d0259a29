#pragma once

#include <functional>

namespace platform {

// Process-wide statics (settings, registered instances) register how to go back to their
// start values; the test harness resets them all between tests.
void RegisterStaticReset(std::function<void()> reset);
void ResetAllStatics();

// Declare one at namespace scope next to the statics it resets.
struct StaticResetRegistration {
    explicit StaticResetRegistration(std::function<void()> reset) { RegisterStaticReset(std::move(reset)); }
};

}  // namespace platform
