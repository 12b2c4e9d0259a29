#include "chart/Decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "chart/ChartError.h"

namespace Vyxora {

using U128 = unsigned __int128;

struct DecimalAccess {
    static U128 Mantissa(const Decimal& d) { return (static_cast<U128>(d.hi_) << 64) | d.lo_; }
    // `mantissa` must be below 2^96 and `scale` within 0-28.
    static Decimal Make(U128 mantissa, int scale, bool negative) {
        Decimal d;
        d.lo_ = static_cast<std::uint64_t>(mantissa);
        d.hi_ = static_cast<std::uint32_t>(mantissa >> 64);
        d.scale_ = static_cast<std::uint8_t>(scale);
        d.negative_ = negative;
        return d;
    }
};

namespace {

constexpr U128 kMantissaLimit = static_cast<U128>(1) << 96;

constexpr std::array<U128, 39> MakePowersOfTen() {
    std::array<U128, 39> powers{};
    U128 p = 1;
    for (auto& power : powers) {
        power = p;
        p *= 10;
    }
    return powers;
}
constexpr std::array<U128, 39> kPow10 = MakePowersOfTen();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of a number as written, split at the decimal point, read as one sequence.
struct DigitRun {
    std::string_view integerDigits;
    std::string_view fractionDigits;

    std::size_t Size() const { return integerDigits.size() + fractionDigits.size(); }
    char At(std::size_t k) const {
        return k < integerDigits.size() ? integerDigits[k] : fractionDigits[k - integerDigits.size()];
    }
};

// Digits [first, last) of `run` as a number followed by `zeros` zeros; at most 30 digits in all.
U128 Accumulate(const DigitRun& run, std::size_t first, std::size_t last, std::int64_t zeros) {
    U128 value = 0;
    for (std::size_t k = first; k < last; ++k) value = value * 10 + static_cast<unsigned>(run.At(k) - '0');
    return value * kPow10[static_cast<std::size_t>(zeros)];
}

// Writes the decimal digits of `value` ending just before `end`; returns the start.
char* WriteDigitsBackward(U128 value, char* end) {
    if (value >> 64 == 0) {
        auto small = static_cast<std::uint64_t>(value);
        do {
            *--end = static_cast<char>('0' + small % 10);
            small /= 10;
        } while (small != 0);
        return end;
    }
    // Peel 19 digits at a time so most of the work runs in 64-bit arithmetic.
    constexpr std::uint64_t kChunk = 10'000'000'000'000'000'000ULL;
    auto low = static_cast<std::uint64_t>(value % kChunk);
    value /= kChunk;
    for (int i = 0; i < 19; ++i) {
        *--end = static_cast<char>('0' + low % 10);
        low /= 10;
    }
    return WriteDigitsBackward(value, end);
}

// The common case, -?int(.frac)? with at most 19 digits, in one pass of 64-bit arithmetic.
// Anything else (exponents, long digit runs, bad syntax) is left to the general path.
bool TryParseShort(std::string_view text, Decimal& out) {
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    const char* const integerStart = p;
    std::uint64_t mantissa = 0;  // wraps past 19 digits, which are refused below
    while (p != end && IsDigit(*p)) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
    const auto integerDigits = p - integerStart;
    if (integerDigits == 0 || (integerDigits > 1 && *integerStart == '0')) return false;
    std::ptrdiff_t scale = 0;
    if (p != end && *p == '.') {
        const char* const fractionStart = ++p;
        while (p != end && IsDigit(*p)) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
        scale = p - fractionStart;
        if (scale == 0) return false;
    }
    if (p != end || integerDigits + scale > 19) return false;
    out = DecimalAccess::Make(mantissa, static_cast<int>(scale), negative);
    return true;
}

}  // namespace

DecimalParseResult Decimal::TryParse(std::string_view text) noexcept {
    if (Decimal quick; TryParseShort(text, quick)) return {quick, DecimalStatus::Ok};
    const char* p = text.data();
    const char* const end = p + text.size();
    const auto fail = [](DecimalStatus status) { return DecimalParseResult{Decimal{}, status}; };

    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    const char* const integerStart = p;
    if (p == end) return fail(DecimalStatus::NotANumber);
    if (*p == '0') {
        ++p;
    } else if (IsDigit(*p)) {
        while (p != end && IsDigit(*p)) ++p;
    } else {
        return fail(DecimalStatus::NotANumber);
    }
    DigitRun run{{integerStart, static_cast<std::size_t>(p - integerStart)}, {}};
    if (p != end && *p == '.') {
        const char* const fractionStart = ++p;
        while (p != end && IsDigit(*p)) ++p;
        if (p == fractionStart) return fail(DecimalStatus::NotANumber);
        run.fractionDigits = {fractionStart, static_cast<std::size_t>(p - fractionStart)};
    }
    std::int64_t exponent = 0;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool exponentNegative = p != end && *p == '-';
        if (p != end && (*p == '-' || *p == '+')) ++p;
        if (p == end || !IsDigit(*p)) return fail(DecimalStatus::NotANumber);
        // Saturate: any exponent this large is out of range whatever the digits say.
        while (p != end && IsDigit(*p)) {
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (*p - '0');
            ++p;
        }
        if (exponentNegative) exponent = -exponent;
    }
    if (p != end) return fail(DecimalStatus::NotANumber);

    // value = digits * 10^e10; the scale as written is -e10.
    const std::int64_t e10 = exponent - static_cast<std::int64_t>(run.fractionDigits.size());
    const std::int64_t writtenScale = e10 < 0 ? -e10 : 0;

    std::size_t first = 0;
    while (first < run.Size() && run.At(first) == '0') ++first;
    if (first == run.Size()) {
        const auto scale = static_cast<int>(std::min<std::int64_t>(writtenScale, kMaxScale));
        return {DecimalAccess::Make(0, scale, negative), DecimalStatus::Ok};
    }
    std::size_t last = run.Size();  // one past the last non-zero digit
    while (run.At(last - 1) == '0') --last;
    const auto coreDigits = static_cast<std::int64_t>(last - first);
    // value = core * 10^coreExponent, core without trailing zeros.
    const std::int64_t coreExponent = e10 + static_cast<std::int64_t>(run.Size() - last);
    const std::int64_t minScale = coreExponent < 0 ? -coreExponent : 0;
    const std::int64_t integerDigits = coreDigits + coreExponent;

    // The mantissa at scale s has coreDigits + coreExponent + s digits; 30 digits is past 2^96.
    const auto fits = [&](std::int64_t scale) { return integerDigits + scale <= 30; };
    const auto mantissaAt = [&](std::int64_t scale) {
        return Accumulate(run, first, last, coreExponent + scale);
    };
    if (!fits(minScale) || mantissaAt(minScale) >= kMantissaLimit) {
        if (integerDigits > 29) return fail(DecimalStatus::TooLarge);
        if (integerDigits > 0) {
            // Compare the integer part alone with 2^96.
            const U128 integerPart = Accumulate(run, first, first + static_cast<std::size_t>(
                                                                    std::min(integerDigits, coreDigits)),
                                                std::max<std::int64_t>(coreExponent, 0));
            if (integerPart >= kMantissaLimit) return fail(DecimalStatus::TooLarge);
        }
        return fail(DecimalStatus::TooManyDigits);
    }
    if (minScale > kMaxScale) return fail(DecimalStatus::TooManyDigits);

    // Keep the written scale where the digits allow it; trailing zeros are dropped only as far
    // as needed to fit.
    std::int64_t scale = std::min<std::int64_t>(std::max(writtenScale, minScale), kMaxScale);
    while (scale > minScale && (!fits(scale) || mantissaAt(scale) >= kMantissaLimit)) --scale;
    return {DecimalAccess::Make(mantissaAt(scale), static_cast<int>(scale), negative), DecimalStatus::Ok};
}

Decimal Decimal::Parse(std::string_view text) {
    const DecimalParseResult result = TryParse(text);
    switch (result.status) {
        case DecimalStatus::Ok: return result.value;
        case DecimalStatus::NotANumber:
            throw FormatError("\"" + std::string(text) + "\" is not a number.");
        default:
            throw OverflowError("The number " + std::string(text) + " " +
                                std::string(DescribeDecimalStatus(result.status)));
    }
}

std::string_view DescribeDecimalStatus(DecimalStatus status) {
    switch (status) {
        case DecimalStatus::Ok: return "is a valid number.";
        case DecimalStatus::NotANumber: return "is not a number.";
        case DecimalStatus::TooLarge:
            return "is too large for an exact decimal (the limit is 79228162514264337593543950335).";
        case DecimalStatus::TooManyDigits:
            return "has more digits than an exact decimal holds (at most 28 after the point and "
                   "29 in all).";
    }
    return "is not a number.";
}

Decimal Decimal::FromFloat(float value) {
    if (!std::isfinite(value)) throw OverflowError("A non-finite float has no exact decimal value.");
    if (value == 0.0f) return DecimalAccess::Make(0, 0, std::signbit(value));
    // Seven significant digits, fewer where the 28th fractional place would be passed.
    char buffer[48];
    const auto format = [&](int precision) {
        const auto written =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision);
        return std::string_view(buffer, static_cast<std::size_t>(written.ptr - buffer));
    };
    std::string_view text = format(6);
    // The exponent part reads "e+NN" or "e-NN".
    const std::size_t e = text.find('e');
    int decimalExponent = 0;
    std::from_chars(text.data() + e + 2, text.data() + text.size(), decimalExponent);
    if (text[e + 1] == '-') decimalExponent = -decimalExponent;
    const int precision = std::min(6, kMaxScale + decimalExponent);
    if (precision < 0) return DecimalAccess::Make(0, 0, value < 0);
    if (precision < 6) text = format(precision);
    DecimalParseResult result = TryParse(text);
    if (result.status != DecimalStatus::Ok) {
        throw OverflowError("The float " + std::string(text) + " " +
                            std::string(DescribeDecimalStatus(result.status)));
    }
    // Drop the trailing zeros of the seven-digit form (100.0000 becomes 100).
    U128 mantissa = DecimalAccess::Mantissa(result.value);
    int scale = result.value.scale_;
    while (scale > 0 && mantissa % 10 == 0) {
        mantissa /= 10;
        --scale;
    }
    return DecimalAccess::Make(mantissa, scale, result.value.negative_);
}

std::int64_t Decimal::ToInt64() const {
    const U128 integerPart = DecimalAccess::Mantissa(*this) / kPow10[scale_];
    constexpr auto kMax = static_cast<U128>(std::numeric_limits<std::int64_t>::max());
    if (integerPart > kMax + (negative_ ? 1 : 0)) {
        throw OverflowError("The value " + ToString() + " is outside the 64-bit integer range.");
    }
    const auto magnitude = static_cast<std::uint64_t>(integerPart);
    return negative_ ? static_cast<std::int64_t>(~magnitude + 1) : static_cast<std::int64_t>(magnitude);
}

std::int32_t Decimal::ToInt32() const {
    // Note types are small: spare them the 128-bit division.
    const U128 integerPart = hi_ == 0 && scale_ == 0 ? lo_
                             : hi_ == 0 && scale_ < 20 ? lo_ / static_cast<std::uint64_t>(kPow10[scale_])
                                                       : DecimalAccess::Mantissa(*this) / kPow10[scale_];
    constexpr auto kMax = static_cast<U128>(std::numeric_limits<std::int32_t>::max());
    if (integerPart > kMax + (negative_ ? 1 : 0)) {
        throw OverflowError("The value " + ToString() + " is outside the 32-bit integer range.");
    }
    const auto magnitude = static_cast<std::int64_t>(integerPart);
    return static_cast<std::int32_t>(negative_ ? -magnitude : magnitude);
}

double Decimal::ToDouble() const {
    char buffer[kMaxTextLength];
    const std::size_t length = Format(buffer);
    double result = 0;
    std::from_chars(buffer, buffer + length, result);
    return result;
}

float Decimal::ToFloat() const {
    char buffer[kMaxTextLength];
    const std::size_t length = Format(buffer);
    float result = 0;
    std::from_chars(buffer, buffer + length, result);
    return result;
}

std::size_t Decimal::Format(char* out) const {
    // Digits go right-aligned into a scratch buffer, then the point is put in place.
    char digits[40];
    char* const digitsEnd = digits + sizeof digits;
    char* digitsStart = WriteDigitsBackward(DecimalAccess::Mantissa(*this), digitsEnd);
    // Pad with leading zeros so there is at least one digit before the point.
    while (digitsEnd - digitsStart < scale_ + 1) *--digitsStart = '0';
    const auto digitCount = static_cast<std::size_t>(digitsEnd - digitsStart);
    const std::size_t integerCount = digitCount - scale_;

    char* o = out;
    if (negative_) *o++ = '-';
    for (std::size_t k = 0; k < integerCount; ++k) *o++ = digitsStart[k];
    if (scale_ > 0) {
        *o++ = '.';
        for (std::size_t k = integerCount; k < digitCount; ++k) *o++ = digitsStart[k];
    }
    return static_cast<std::size_t>(o - out);
}

std::string Decimal::ToString() const {
    char buffer[kMaxTextLength];
    return std::string(buffer, Format(buffer));
}

Decimal Decimal::Remainder(std::int32_t divisor) const {
    if (divisor == 0) throw DivideByZeroError("Attempted to divide by zero.");
    const std::int64_t wide = divisor;
    const auto magnitude = static_cast<std::uint64_t>(wide < 0 ? -wide : wide);
    // |divisor| * 10^28 < 2^125, so the aligned divisor fits.
    const U128 alignedDivisor = static_cast<U128>(magnitude) * kPow10[scale_];
    return DecimalAccess::Make(DecimalAccess::Mantissa(*this) % alignedDivisor, scale_, negative_);
}

Decimal operator/(const Decimal& dividend, const Decimal& divisor) {
    if (divisor.IsZero()) throw DivideByZeroError("Attempted to divide by zero.");
    const U128 a = DecimalAccess::Mantissa(dividend);
    const U128 b = DecimalAccess::Mantissa(divisor);
    const bool negative = dividend.negative_ != divisor.negative_;
    // result = (a / b) * 10^(divisor.scale - dividend.scale). Long division of a by b yields
    // q_k = floor(a * 10^k / b) one digit at a time; the result at scale s is q_k with
    // k = s - shift, where shift = divisor.scale - dividend.scale.
    const int shift = divisor.scale_ - dividend.scale_;
    U128 quotient = a / b;
    U128 remainder = a % b;
    int k = 0;
    // One more digit, unless it would pass 2^96; remainder < b < 2^96, so nothing overflows.
    const auto step = [&] {
        const U128 next = remainder * 10;
        const U128 longer = quotient * 10 + next / b;
        if (longer >= kMantissaLimit) return false;
        quotient = longer;
        remainder = next % b;
        ++k;
        return true;
    };
    const auto overflow = [&] {
        return OverflowError("The quotient " + dividend.ToString() + " / " + divisor.ToString() +
                             " is too large for an exact decimal.");
    };
    // The scale cannot be negative: go at least to k = shift.
    while (k < shift) {
        if (!step()) throw overflow();
    }
    // More digits while they fit and the division is not yet exact.
    while (remainder != 0 && k - shift < Decimal::kMaxScale && step()) {
    }

    if (remainder != 0) {
        // Round half to even on the next digit and whatever follows it.
        const U128 next = remainder * 10;
        const auto digit = static_cast<unsigned>(next / b);
        const bool sticky = next % b != 0;
        if (digit > 5 || (digit == 5 && (sticky || (quotient & 1) != 0))) ++quotient;
        if (quotient >= kMantissaLimit) {
            // Only 2^96 itself gets here; one digit fewer holds it, rounded the same way.
            if (k == shift) throw overflow();
            quotient = (quotient + 5) / 10;
            --k;
        }
    }
    int scale = k - shift;
    // Trailing zeros beyond the scale the operands suggest carry no information.
    const int preferredScale = std::max(0, dividend.scale_ - divisor.scale_);
    while (scale > preferredScale && quotient % 10 == 0) {
        quotient /= 10;
        --scale;
    }
    return DecimalAccess::Make(quotient, scale, negative);
}

namespace {

// Compares |a| with |b| exactly. Aligning the scales can pass 128 bits, but once the scaled
// side reaches 2^96 it is larger than any mantissa, so the comparison is decided there.
std::strong_ordering CompareMagnitude(const Decimal& a, const Decimal& b) {
    U128 ma = DecimalAccess::Mantissa(a);
    U128 mb = DecimalAccess::Mantissa(b);
    int sa = a.Scale();
    int sb = b.Scale();
    bool swapped = false;
    if (sa > sb) {
        std::swap(ma, mb);
        std::swap(sa, sb);
        swapped = true;
    }
    // Now ma has the smaller scale: scale it up to sb.
    std::strong_ordering order = std::strong_ordering::equal;
    bool decided = false;
    for (int s = sa; s < sb; ++s) {
        if (ma >= kMantissaLimit) {
            order = std::strong_ordering::greater;
            decided = true;
            break;
        }
        ma *= 10;
    }
    if (!decided) order = ma <=> mb;
    if (swapped) order = 0 <=> order;
    return order;
}

}  // namespace

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    const bool aNegative = a.negative_ && !a.IsZero();
    const bool bNegative = b.negative_ && !b.IsZero();
    if (aNegative != bNegative) return aNegative ? std::strong_ordering::less : std::strong_ordering::greater;
    const std::strong_ordering magnitude = CompareMagnitude(a, b);
    return aNegative ? 0 <=> magnitude : magnitude;
}

bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

bool Decimal::IsIdenticalTo(const Decimal& other) const {
    return lo_ == other.lo_ && hi_ == other.hi_ && scale_ == other.scale_ && negative_ == other.negative_;
}

bool Decimal::IsInteger() const { return DecimalAccess::Mantissa(*this) % kPow10[scale_] == 0; }

Decimal Decimal::Negated() const {
    Decimal d = *this;
    d.negative_ = !negative_;
    return d;
}

}  // namespace Vyxora
