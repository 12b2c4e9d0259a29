/*
 * Turns what a client sends into checked values. ParseBody yields a JSON object, the field readers
 * take one member each and throw a 400 naming it, and the remaining checks hold no state and
 * report failure through false or nullopt, leaving the response to the caller. Hashes and UUIDs
 * come out lower-case and rates as whole thousandths, so different spellings of one value compare
 * equal.
 */
#include "server/RequestFields.h"

#include <charconv>
#include <cmath>

#include "platform/Json.h"
#include "server/RequestError.h"

namespace server {
namespace {

constexpr int kMinRateMilli = 500;
constexpr int kMaxRateMilli = 2000;
constexpr int kRateStepMilli = 50;
// A request body is a few flat members; nothing needs to nest deeper.
constexpr std::size_t kBodyDepth = 4;

// A null member counts as missing. The reference points into body, which must be an object and
// outlive it.
const rapidjson::Value& Member(const rapidjson::Value& body, const char* name) {
    const auto found = body.FindMember(name);
    if (found == body.MemberEnd() || found->value.IsNull()) throw RequestError(400, std::string("\"") + name + "\" is missing");
    return found->value;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Changes ASCII letters only, so the locale has no say.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

rapidjson::Document ParseBody(std::string_view body) {
    rapidjson::Document document;
    if (auto error = platform::ParseJson(body, document, kBodyDepth)) throw RequestError(400, "the body is " + *error);
    if (!document.IsObject()) throw RequestError(400, "the body is not a JSON object");
    return document;
}

std::string StringField(const rapidjson::Value& body, const char* name, std::size_t maxBytes) {
    const rapidjson::Value& value = Member(body, name);
    if (!value.IsString()) throw RequestError(400, std::string("\"") + name + "\" is not a string");
    // The limit is in bytes, not characters: "é" takes two in UTF-8.
    if (value.GetStringLength() > maxBytes)
        throw RequestError(400, std::string("\"") + name + "\" is longer than " + std::to_string(maxBytes) + " bytes");
    // Built with its length, as a NUL written as a JSON escape would otherwise end the text early
    // and the check below would not see it.
    std::string text(value.GetString(), value.GetStringLength());
    // PostgreSQL text cannot hold NUL, and no field of ours has a use for one.
    if (text.find('\0') != std::string::npos) throw RequestError(400, std::string("\"") + name + "\" holds a NUL character");
    return text;
}

std::int64_t IntegerField(const rapidjson::Value& body, const char* name, std::int64_t min, std::int64_t max) {
    const rapidjson::Value& value = Member(body, name);
    // 5.0 and 5e0 are parsed as doubles and refused, even though their value is whole.
    if (!value.IsInt64()) throw RequestError(400, std::string("\"") + name + "\" is not a whole number");
    const std::int64_t number = value.GetInt64();
    if (number < min || number > max)
        throw RequestError(400, std::string("\"") + name + "\" is out of range (" + std::to_string(min) + " to " +
                                    std::to_string(max) + ")");
    return number;
}

double NumberField(const rapidjson::Value& body, const char* name) {
    const rapidjson::Value& value = Member(body, name);
    if (!value.IsNumber()) throw RequestError(400, std::string("\"") + name + "\" is not a number");
    return value.GetDouble();
}

bool IsPlayerName(std::string_view name) {
    if (name.size() < 3 || name.size() > 24) return false;
    for (char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool IsAcceptablePassword(std::string_view password) {
    return password.size() >= 8 && password.size() <= 256 && password.find('\0') == std::string_view::npos;
}

std::optional<std::string> ChartHash(std::string_view text) {
    if (text.size() != 64) return std::nullopt;
    for (char c : text) {
        if (!IsHex(c)) return std::nullopt;
    }
    return Lower(text);
}

std::optional<std::string> Uuid(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // At the four dash positions only "-" passes, elsewhere only a hex digit.
        if (dash ? text[i] != '-' : !IsHex(text[i])) return std::nullopt;
    }
    return Lower(text);
}

bool IsPlainText(std::string_view text) {
    // Read as unsigned so that the bytes of multi-byte UTF-8 characters, 0x80 and up, pass; as
    // signed chars they would be negative and fall below 0x20.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

std::optional<int> RateMilli(double rate) {
    if (!std::isfinite(rate)) return std::nullopt;
    const double milli = rate * 1000.0;
    // 1.07 gives 1070, which is no multiple of 50, and 1.0004 gives 1000.4, too far from 1000;
    // both are refused.
    const long long rounded = std::llround(milli);
    // A rate the game holds as a float (1.05f) is a thousandth off by far less than this.
    if (std::fabs(milli - static_cast<double>(rounded)) > 0.01) return std::nullopt;
    if (rounded < kMinRateMilli || rounded > kMaxRateMilli || rounded % kRateStepMilli != 0) return std::nullopt;
    return static_cast<int>(rounded);
}

std::optional<int> RateMilli(std::string_view text) {
    if (text.empty() || text.size() > 16) return std::nullopt;
    // from_chars would also take a minus sign, an exponent, "inf" and "nan"; here only digits and
    // dots get through.
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || c == '.')) return std::nullopt;
    }
    double rate = 0;
    const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), rate);
    // The whole text must be consumed: "1.2.3" stops at the second dot and is refused.
    if (error != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
    return RateMilli(rate);
}

std::string RateText(int rateMilli) {
    std::string text = std::to_string(rateMilli / 1000) + "." + std::to_string(rateMilli % 1000 / 100);
    const int rest = rateMilli % 100;
    // For 1250 the text is "1.2" so far and the rest, 50, adds "5"; for 1005 it is "1.0" and the
    // rest, 5, adds "05".
    if (rest != 0) text += std::to_string(rest / 10) + (rest % 10 ? std::to_string(rest % 10) : "");
    return text;
}

}  // namespace server
