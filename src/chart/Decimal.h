#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Vyxora {

enum class DecimalStatus {
    Ok,
    NotANumber,             // not JSON number syntax
    TooLarge,               // magnitude of 2^96 or more
    TooManyDigits,          // in range, but needs more than 28 fractional or 96 bits of digits
};

struct DecimalParseResult;

// An exact base-10 number: value = (-1)^sign * mantissa / 10^scale, with a 96-bit mantissa and a
// scale of 0 to 28. Chart note values live in this form from reading to writing, so a chart
// survives a read-write round trip digit for digit; only gameplay converts to float.
//
// The scale is kept as read (62.50 stays 62.50) and so is the sign of zero (-0.0 stays -0.0);
// comparison is by value, so 62.50 == 62.5 and -0.0 == 0.
class Decimal {
public:
    // Longest text ToString can produce: sign, "0." and 28 digits, or sign, 29 digits and a point.
    static constexpr std::size_t kMaxTextLength = 31;
    static constexpr int kMaxScale = 28;

    constexpr Decimal() = default;
    // Every 64-bit integer is exact, scale 0.
    constexpr Decimal(std::int64_t value)  // NOLINT: implicit like an integer literal
        : lo_(value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value)),
          negative_(value < 0) {}

    // (high * 2^64 + low) / 10^scale, negated when `negative`; `high` must be below 2^32 and
    // `scale` within 0-28. For readers that have taken the digits apart themselves.
    static constexpr Decimal FromParts(std::uint64_t low, std::uint32_t high, int scale, bool negative) {
        Decimal d;
        d.lo_ = low;
        d.hi_ = high;
        d.scale_ = static_cast<std::uint8_t>(scale);
        d.negative_ = negative;
        return d;
    }

    // JSON number text: optional minus, digits, optional fraction, optional exponent (1e2,
    // 1.5E-3). No surrounding whitespace. Never throws.
    static DecimalParseResult TryParse(std::string_view jsonNumber) noexcept;
    // As TryParse; throws FormatError for bad syntax and OverflowError for values out of range.
    static Decimal Parse(std::string_view jsonNumber);
    // The float's shortest meaning to seven significant digits (0.1f gives 0.1), as gameplay
    // expects when it mixes an authored float into exact arithmetic. Magnitudes below 1e-28
    // give 0; non-finite values and magnitudes of 2^96 or more throw OverflowError.
    static Decimal FromFloat(float value);

    // The integer part, cut toward zero (5.9 gives 5, -0.5 gives 0). Throws OverflowError when
    // it does not fit.
    std::int32_t ToInt32() const;
    std::int64_t ToInt64() const;
    // Nearest float / double (correctly rounded).
    float ToFloat() const;
    double ToDouble() const;

    // Plain decimal notation that parses back to the identical decimal (same scale and sign):
    // no exponent, no trailing ".0" added.
    std::string ToString() const;
    // Writes the ToString text into `out` (at least kMaxTextLength chars, not terminated) and
    // returns the count. For writers that must not allocate.
    std::size_t Format(char* out) const;

    // first - divisor * trunc(first / divisor): the result takes the sign of this value and
    // keeps its scale (-7 rem 4 is -3, 6.5 rem 4 is 2.5). Throws DivideByZeroError for 0.
    Decimal Remainder(std::int32_t divisor) const;
    // The quotient rounded to the nearest representable decimal (ties to even), using as many
    // fractional digits as fit up to 28 and then dropping trailing zeros down to the scale the
    // operands suggest. Throws DivideByZeroError for 0 and OverflowError when too large.
    friend Decimal operator/(const Decimal& dividend, const Decimal& divisor);

    friend bool operator==(const Decimal& a, const Decimal& b);
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
    // Same value, same scale and same sign: what a round trip must preserve.
    bool IsIdenticalTo(const Decimal& other) const;

    bool IsZero() const { return lo_ == 0 && hi_ == 0; }
    bool IsNegative() const { return negative_; }
    bool IsInteger() const;
    int Scale() const { return scale_; }
    Decimal Negated() const;

private:
    std::uint64_t lo_ = 0;   // mantissa bits 0-63
    std::uint32_t hi_ = 0;   // mantissa bits 64-95
    std::uint8_t scale_ = 0;
    bool negative_ = false;

    friend struct DecimalAccess;
};

struct DecimalParseResult {
    Decimal value;
    DecimalStatus status = DecimalStatus::Ok;
};

// A short English sentence for a failed parse, for error messages.
std::string_view DescribeDecimalStatus(DecimalStatus status);

}  // namespace Vyxora
