// Result and TRY: the error idiom of the game's edges.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Result.h"

using platform::Error;
using platform::Result;

namespace {

// The digit check comes before std::stoi, which would accept "12x" as 12 and throw on "x". A sign
// or a space is refused too.
Result<int> Parsed(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return Error{"not a number: " + text};
    return std::stoi(text);
}

// Adds the numbers, stopping at the first that does not parse; `steps` records how far it got.
Result<int> Sum(const std::vector<std::string>& texts, int& steps) {
    int sum = 0;
    for (const std::string& text : texts) {
        // TRY yields the number, or returns Parsed's error from Sum at once. The step is counted
        // after it, so "1", "x", "3" ends with steps at 1 and "3" is not looked at.
        sum += TRY(Parsed(text));
        ++steps;
    }
    return sum;
}

Result<void> Checked(bool good) {
    if (!good) return Error{"refused", "settings.json"};
    // For a Result without a value, empty braces mean success.
    return {};
}

Result<void> BothChecked(bool first, bool second, int& steps) {
    TRY(Checked(first));
    ++steps;
    TRY(Checked(second));
    ++steps;
    return {};
}

// Unrelated to platform::Error, to show that TRY hands on whichever error type the two functions
// share.
struct SystemFailure {
    int code = 0;
};

Result<std::unique_ptr<int>, SystemFailure> Opened(int code) {
    if (code != 0) return SystemFailure{code};
    return std::make_unique<int>(7);
}

Result<int, SystemFailure> ReadThrough(int code) {
    // A unique_ptr cannot be copied, so this compiles only if TRY moves the value out.
    std::unique_ptr<int> held = TRY(Opened(code));  // a value that can only move
    return *held;
}

}  // namespace

TEST(Result, TryGivesTheValueOrReturnsTheFirstErrorAndSkipsTheRest) {
    // sum counts only where ok is true, and error only where it is false.
    struct Case {
        std::vector<std::string> texts;
        bool ok;
        int sum;
        int steps;
        const char* error;
    };
    const Case cases[] = {
        {{"1", "2", "39"}, true, 42, 3, ""},
        {{}, true, 0, 0, ""},
        {{"1", "x", "3"}, false, 0, 1, "not a number: x"},
        {{"", "2"}, false, 0, 0, "not a number: "},
    };
    for (const Case& c : cases) {
        int steps = 0;
        const Result<int> sum = Sum(c.texts, steps);
        // Fatal on a mismatch, because the branch below reads Value or Error according to c.ok.
        ASSERT_EQ(sum.Ok(), c.ok) << c.error;
        EXPECT_EQ(steps, c.steps) << c.error;
        if (c.ok) {
            EXPECT_EQ(sum.Value(), c.sum);
        } else {
            EXPECT_EQ(sum.Error().message, c.error);
        }
    }
}

TEST(Result, TryOfAResultWithoutAValueStopsAtItsErrorWithTheFile) {
    int steps = 0;
    EXPECT_TRUE(BothChecked(true, true, steps).Ok());
    EXPECT_EQ(steps, 2);
    // BothChecked adds to the counter and does not reset it, so the 2 from the first call must go.
    steps = 0;
    const Result<void> second = BothChecked(true, false, steps);
    ASSERT_FALSE(second.Ok());
    EXPECT_EQ(steps, 1);
    // Text puts the file before the message, which shows that the file came through TRY unharmed.
    EXPECT_EQ(second.Error().Text(), "settings.json: refused");
}

TEST(Result, TryMovesValuesAndCarriesAnErrorTypeOfItsOwn) {
    const auto read = ReadThrough(0);
    ASSERT_TRUE(read.Ok());
    EXPECT_EQ(read.Value(), 7);
    const auto failed = ReadThrough(13);
    // A Result also tests as a bool, false when it holds an error.
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.Error().code, 13);
    EXPECT_EQ(failed.ValueOr(-1), -1);
}
