/*
 * Pins down the behaviour of Decimal, a base-ten number that keeps its sign and scale next to its
 * digits, with up to 28 decimal places and a mantissa up to 2^96 - 1. Most tests walk a table of
 * text rows: each row is parsed, put through one operation and compared as text, because text
 * shows scale and the sign of zero, which numeric equality ignores. Parsing is therefore the base
 * the other tests stand on. Inputs outside the limits must end in a status or a typed exception.
 */
#include "chart/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "chart/ChartError.h"

namespace {

using Vyxora::Decimal;
using Vyxora::DecimalStatus;

// Text in, canonical text out; the canonical text must parse back to the identical decimal.
struct TextCase {
    const char* input;
    // Exponents are resolved into plain digits while the scale survives: "100e-2" is mantissa 100
    // at scale 2, so it is written "1.00", not "1".
    const char* written;
};

TEST(Decimal, ParsesJsonNumbersAndWritesTextThatReadsBackIdentically) {
    const TextCase cases[] = {
        {"0", "0"},
        {"500", "500"},
        {"62.5", "62.5"},
        {"62.50", "62.50"},  // the scale is kept
        {"0.1", "0.1"},
        {"-0", "-0"},
        {"-0.0", "-0.0"},  // negative zero keeps its sign
        {"1e2", "100"},
        {"1E+2", "100"},
        {"1.5E-3", "0.0015"},
        {"100e-2", "1.00"},
        {"-12.345e1", "-123.45"},
        {"0.0000000000000000000000000001", "0.0000000000000000000000000001"},
        {"1.2345678901234567890123456789", "1.2345678901234567890123456789"},  // 28 fractional digits
        {"79228162514264337593543950335", "79228162514264337593543950335"},    // largest mantissa
        {"-79228162514264337593543950335", "-79228162514264337593543950335"},
        {"7922816251426433759354395033.5", "7922816251426433759354395033.5"},
        {"18446744073709551616", "18446744073709551616"},  // 2^64, past the 64-bit fast path
        {"1071.42857142857", "1071.42857142857"},
        // Beyond 28 places, trailing zeros go; the value is unchanged.
        {"1.000000000000000000000000000000", "1.0000000000000000000000000000"},
        {"0.00000000000000000000000000010", "0.0000000000000000000000000001"},
        {"0e400", "0"},
        {"0.0e-400", "0.0000000000000000000000000000"},
        // 30 significant digits fit when the last ones are zeros.
        {"7922816251426433759354395033.50", "7922816251426433759354395033.5"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.input);
        const Decimal value = Decimal::Parse(c.input);
        const std::string text = value.ToString();
        EXPECT_EQ(text, c.written);
        // IsIdenticalTo also compares scale and sign. With == a writer that turned "62.50" into
        // "62.5", or "-0" into "0", would still pass.
        EXPECT_TRUE(Decimal::Parse(text).IsIdenticalTo(value));
        EXPECT_LE(text.size(), Decimal::kMaxTextLength);
    }
}

TEST(Decimal, RejectsWhatItCannotHoldExactly) {
    const struct {
        const char* input;
        DecimalStatus status;
    } cases[] = {
        {"79228162514264337593543950336", DecimalStatus::TooLarge},  // 2^96
        {"-79228162514264337593543950336", DecimalStatus::TooLarge},
        {"1e29", DecimalStatus::TooLarge},
        {"1e1000000000000", DecimalStatus::TooLarge},
        {"0.00000000000000000000000000001", DecimalStatus::TooManyDigits},  // 29 places
        {"1e-29", DecimalStatus::TooManyDigits},
        {"7.9228162514264337593543950336", DecimalStatus::TooManyDigits},  // in range, too many digits
        {"1.23456789012345678901234567891", DecimalStatus::TooManyDigits},
        {"", DecimalStatus::NotANumber},
        {"-", DecimalStatus::NotANumber},
        {"01", DecimalStatus::NotANumber},
        {"1.", DecimalStatus::NotANumber},
        {".5", DecimalStatus::NotANumber},
        {"1e", DecimalStatus::NotANumber},
        {"+1", DecimalStatus::NotANumber},
        {" 1", DecimalStatus::NotANumber},
        {"1 ", DecimalStatus::NotANumber},
        {"NaN", DecimalStatus::NotANumber},
        {"0x10", DecimalStatus::NotANumber},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // TryParse reports the reason as a status, which separates a value beyond the range from
        // one that needs too many digits; Parse merges these two into one exception type.
        EXPECT_EQ(Decimal::TryParse(c.input).status, c.status);
    }
    // Both numeric limits surface as OverflowError, whether the value is too big (1e29) or too
    // fine (1e-29). FormatError is kept for text that is no number.
    EXPECT_THROW(Decimal::Parse("1e29"), Vyxora::OverflowError);
    EXPECT_THROW(Decimal::Parse("1e-29"), Vyxora::OverflowError);
    EXPECT_THROW(Decimal::Parse("abc"), Vyxora::FormatError);
}

TEST(Decimal, ComparesByExactValue) {
    const auto d = [](const char* text) { return Decimal::Parse(text); };
    EXPECT_EQ(d("62.5"), d("62.50"));
    // Zeros are equal whatever their sign and scale: here the left side is negative with scale 1,
    // the right side positive with scale 0.
    EXPECT_EQ(d("-0.0"), d("0"));
    EXPECT_EQ(d("1e2"), Decimal(100));
    EXPECT_FALSE(d("62.5").IsIdenticalTo(d("62.50")));
    EXPECT_FALSE(d("-0").IsIdenticalTo(d("0")));
    // The two differ only in the 28th decimal place. A comparison that went through double would
    // find them equal.
    EXPECT_LT(d("0.1"), d("0.1000000000000000000000000001"));
    EXPECT_LT(d("-2"), d("-1.5"));
    // The integer operand must not pull the comparison down to whole numbers, where 5.9 would be
    // cut to 5 and compare equal.
    EXPECT_GT(d("5.9"), Decimal(5));
    EXPECT_NE(d("5.9"), Decimal(5));
    // Aligning 79228162514264337593543950335 (scale 0) to scale 28 passes 128 bits.
    EXPECT_GT(d("79228162514264337593543950335"), d("7.9228162514264337593543950335"));
    EXPECT_LT(d("-79228162514264337593543950335"), d("0.0000000000000000000000000001"));
    EXPECT_GT(d("3.0000000000000000000000000001"), Decimal(3));
}

TEST(Decimal, IntegerPartIsCutTowardZeroAndChecked) {
    const struct {
        const char* input;
        std::int32_t expected;
    } cases[] = {
        {"5.9", 5}, {"-5.9", -5}, {"-0.5", 0}, {"2.9", 2}, {"7", 7}, {"1e1", 10},
        {"2147483647.99", 2147483647}, {"-2147483648.99", std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // The fraction is dropped before the range check, so 2147483647.99 still fits although it
        // is above the largest 32-bit value. Rounding to nearest would give 2147483648 and
        // overflow.
        EXPECT_EQ(Decimal::Parse(c.input).ToInt32(), c.expected);
    }
    // These are the first whole numbers outside the 32-bit range on either side.
    EXPECT_THROW(Decimal::Parse("2147483648").ToInt32(), Vyxora::OverflowError);
    EXPECT_THROW(Decimal::Parse("-2147483649").ToInt32(), Vyxora::OverflowError);
    EXPECT_EQ(Decimal::Parse("-9223372036854775808.5").ToInt64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_THROW(Decimal::Parse("9223372036854775808").ToInt64(), Vyxora::OverflowError);
}

TEST(Decimal, RemainderByFourKeepsTheSignAndScale) {
    // Here `input` is the dividend and `written` the remainder after dividing by 4. A zero
    // remainder keeps the dividend's sign and scale too: -8 gives "-0" and 4.00 gives "0.00".
    const TextCase cases[] = {
        {"7", "3"}, {"9", "1"}, {"-1", "-1"}, {"-7", "-3"}, {"-8", "-0"}, {"6.5", "2.5"},
        {"-0.5", "-0.5"}, {"4.00", "0.00"}, {"79228162514264337593543950335", "3"},
        {"0.0000000000000000000000000001", "0.0000000000000000000000000001"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Decimal::Parse(c.input).Remainder(4).ToString(), c.written);
    }
    // The sign follows the dividend, not the divisor: -7 = 1 * -4 + -3.
    EXPECT_EQ(Decimal(-7).Remainder(-4).ToString(), "-3");
    EXPECT_THROW(Decimal(1).Remainder(0), Vyxora::DivideByZeroError);
}

TEST(Decimal, DivisionRoundsToTheDecimalsPrecision) {
    const struct {
        const char* dividend;
        const char* divisor;
        const char* quotient;
    } cases[] = {
        {"1", "4", "0.25"},
        {"10", "2", "5"},
        {"10.00", "2", "5.00"},  // the dividend's scale is the floor for dropping zeros
        {"1", "3", "0.3333333333333333333333333333"},
        {"2", "3", "0.6666666666666666666666666667"},
        {"-2", "3", "-0.6666666666666666666666666667"},
        {"1500", "0.45", "3333.3333333333333333333333333"},  // 29 digits fit here
        {"62.5", "100", "0.625"},
        {"79228162514264337593543950335", "1", "79228162514264337593543950335"},
        {"79228162514264337593543950335", "10", "7922816251426433759354395033.5"},
        {"0.0000000000000000000000000001", "2", "0.0000000000000000000000000000"},  // half: to even
        {"0.0000000000000000000000000003", "2", "0.0000000000000000000000000002"},
        {"1", "0.0000000000000000000000000001", "10000000000000000000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dividend) + " / " + c.divisor);
        // The quotient gets as many digits as both limits allow. 2 / 3 stops at 28 places and
        // rounds up to a final 7; 1500 / 0.45 stops at 25 places, since 29 digits already fill the
        // mantissa. Exact ties go to the even digit: 0.5 units of the last place become 0, 1.5
        // become 2.
        EXPECT_EQ((Decimal::Parse(c.dividend) / Decimal::Parse(c.divisor)).ToString(), c.quotient);
    }
    EXPECT_THROW(Decimal(1) / Decimal(0), Vyxora::DivideByZeroError);
    // Dividing by 0.1 multiplies by ten, which pushes the largest mantissa out of range. Rounding
    // can't help, as there are no decimal places left to give up.
    EXPECT_THROW(Decimal::Parse("79228162514264337593543950335") / Decimal::Parse("0.1"), Vyxora::OverflowError);
}

TEST(Decimal, ConvertsToTheNearestFloatAndDouble) {
    // Equality is exact on purpose: the literal is the nearest float, so a conversion that is off
    // by one unit in the last place fails.
    EXPECT_EQ(Decimal::Parse("0.1").ToFloat(), 0.1f);
    EXPECT_EQ(Decimal::Parse("0.1").ToDouble(), 0.1);
    EXPECT_EQ(Decimal::Parse("62.5").ToFloat(), 62.5f);
    EXPECT_EQ(Decimal::Parse("1071.42857142857").ToDouble(), 1071.42857142857);
    EXPECT_EQ(Decimal::Parse("-79228162514264337593543950335").ToDouble(), -79228162514264337593543950335.0);
    // -0.0f == 0.0f holds, so only the sign bit can show that the minus survived.
    EXPECT_TRUE(std::signbit(Decimal::Parse("-0.0").ToFloat()));
}

TEST(Decimal, FromFloatTakesSevenSignificantDigits) {
    const struct {
        float input;
        const char* expected;
    } cases[] = {
        {0.1f, "0.1"}, {100.0f, "100"}, {0.45f, "0.45"}, {1.0f / 3.0f, "0.3333333"},
        {-2.5f, "-2.5"}, {123456789.0f, "123456800"}, {1e-30f, "0"},
        {1.234567e-25f, "0.0000000000000000000000001235"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Rounding to seven digits hides binary noise, so 0.1f gives "0.1", and 123456789 becomes
        // 123456800. The 28-place limit can leave fewer digits: 1.234567e-25 is 1234.567 units of
        // the last place, rounded to 1235.
        EXPECT_EQ(Decimal::FromFloat(c.input).ToString(), c.expected);
    }
    EXPECT_THROW(Decimal::FromFloat(std::numeric_limits<float>::infinity()), Vyxora::OverflowError);
    // Too large a float throws, while one too small for 28 places, such as 1e-30f above, quietly
    // becomes zero.
    EXPECT_THROW(Decimal::FromFloat(1e30f), Vyxora::OverflowError);
}

}  // namespace
