#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

namespace server {

// A request's JSON body: an object, UTF-8 checked, nesting bounded. Throws RequestError(400).
rapidjson::Document ParseBody(std::string_view body);

// A member of the body; each throws RequestError(400) naming the member when it is missing
// or of the wrong kind.
std::string StringField(const rapidjson::Value& body, const char* name, std::size_t maxBytes);
std::int64_t IntegerField(const rapidjson::Value& body, const char* name, std::int64_t min, std::int64_t max);
double NumberField(const rapidjson::Value& body, const char* name);

// The checks the API holds every name and identifier to.
// Player names: 3-24 of A-Z a-z 0-9 _ -.
bool IsPlayerName(std::string_view name);
// Passwords: 8-256 bytes, no NUL.
bool IsAcceptablePassword(std::string_view password);
// 64 hex digits; returns them lower-case.
std::optional<std::string> ChartHash(std::string_view text);
// A UUID written 8-4-4-4-12 in hex; returns it lower-case.
std::optional<std::string> Uuid(std::string_view text);
// Text shown or stored as it is (asset names, settings): no control characters and no NUL.
bool IsPlainText(std::string_view text);
// A music rate as thousandths: 0.5 to 2.0 in steps of 0.05 ("1", "1.0", "1.25" read alike).
std::optional<int> RateMilli(double rate);
std::optional<int> RateMilli(std::string_view text);
// 1000 -> "1.0", 1250 -> "1.25".
std::string RateText(int rateMilli);

}  // namespace server
