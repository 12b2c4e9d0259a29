/*
 * Record text is parsed into a JSON document, and its objects are then read through RecordFields,
 * which pairs an object with its place in the record. The typed getters go through Find, so they
 * agree on what counts as missing, and they throw LoadError with the full path when a value has
 * the wrong shape. ElementFields extends that path for objects inside arrays. A reader only refers
 * to the JSON, so the document has to outlive it.
 */
#include "content/RecordJson.h"

#include <rapidjson/error/en.h>

#include <cmath>

#include "platform/Json.h"
#include "platform/assets/Catalogue.h"

namespace content {

using platform::assets::LoadError;

rapidjson::Document ParseRecord(std::string_view text, std::string_view file) {
    rapidjson::Document document;
    if (auto problem = platform::ParseJson(text, document)) throw LoadError(std::string(file) + ": " + *problem);
    // Field lookup needs an object, so a bare array or number is turned away here, before a
    // RecordFields is built on it.
    if (!document.IsObject()) throw LoadError(std::string(file) + ": a record must be a JSON object");
    return document;
}

// Keeps a reference to the object, not a copy; only the path is owned.
RecordFields::RecordFields(const rapidjson::Value& object, std::string where) : object_(object), where_(std::move(where)) {}

// Joins the path and the key: "songs[2]" with "Cover" gives "songs[2].Cover". At the top level,
// where the path is empty, the key stands alone without a leading dot.
std::string RecordFields::Where(std::string_view key) const {
    if (where_.empty()) return std::string(key);
    return where_ + "." + std::string(key);
}

void RecordFields::Fail(std::string_view key, std::string_view what) const {
    throw LoadError(Where(key) + ": " + std::string(what));
}

const rapidjson::Value* RecordFields::Find(const char* key) const {
    const auto member = object_.FindMember(key);
    // The end test must come first, as the end iterator has no value to look at. A null is treated
    // as absent, so {"Cover": null} yields the fallback.
    if (member == object_.MemberEnd() || member->value.IsNull()) return nullptr;
    return &member->value;
}

const rapidjson::Value* RecordFields::Array(const char* key) const {
    const auto* value = Find(key);
    if (value && !value->IsArray()) Fail(key, "must be an array");
    return value;
}

std::string RecordFields::String(const char* key, std::string fallback) const {
    const auto* value = Find(key);
    if (!value) return fallback;
    if (!value->IsString()) Fail(key, "must be a string");
    // Passing the length keeps any zero character inside the string, which a plain C string copy
    // would cut at.
    return std::string(value->GetString(), value->GetStringLength());
}

bool RecordFields::Bool(const char* key, bool fallback) const {
    const auto* value = Find(key);
    if (!value) return fallback;
    if (!value->IsBool()) Fail(key, "must be true or false");
    return value->GetBool();
}

float RecordFields::Float(const char* key, float fallback) const {
    const auto* value = Find(key);
    if (!value) return fallback;
    if (!value->IsNumber()) Fail(key, "must be a number");
    // Integers pass the test above too. A number such as 1e300 is valid JSON but too large for a
    // float, so it is refused.
    const auto number = platform::CheckedFloat(value->GetDouble());
    if (!number) Fail(key, "must be a finite number that fits a float");
    return *number;
}

int RecordFields::Int(const char* key, int fallback) const {
    const auto* value = Find(key);
    if (!value) return fallback;
    // No rounding or clamping takes place: 2.0 and 3000000000 are both refused.
    if (!value->IsInt()) Fail(key, "must be a 32-bit integer");
    return value->GetInt();
}

// The caller's buffer must have room for `count` floats. They are written as they are checked, so
// [1, "x"] fills out[0] before it throws.
void ReadNumbers(const rapidjson::Value& value, std::size_t count, float* out, const std::string& where) {
    const std::string shape = "must be an array of " + std::to_string(count) + " numbers";
    if (!value.IsArray() || value.Size() != count) throw LoadError(where + ": " + shape);
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        // The type is tested first because GetDouble may only be called on a number.
        const auto number = value[i].IsNumber() ? platform::CheckedFloat(value[i].GetDouble()) : std::nullopt;
        if (!number) throw LoadError(where + ": " + shape + " (finite, fitting a float)");
        out[i] = *number;
    }
}

platform::Vector2 RecordFields::Vec2(const char* key, platform::Vector2 fallback) const {
    const auto* value = Find(key);
    if (!value) return fallback;
    float numbers[2];
    // The fallback replaces the whole vector, never one component: [1] is an error, not an x with
    // a default y.
    ReadNumbers(*value, 2, numbers, Where(key));
    return {numbers[0], numbers[1]};
}

platform::Vector3 RecordFields::Vec3(const char* key, platform::Vector3 fallback) const {
    const auto* value = Find(key);
    if (!value) return fallback;
    float numbers[3];
    ReadNumbers(*value, 3, numbers, Where(key));
    return {numbers[0], numbers[1], numbers[2]};
}

Color32 RecordFields::Colour(const char* key, Color32 fallback) const {
    const auto* value = Find(key);
    if (!value) return fallback;
    const char* shape = "must be an array of four integers 0-255";
    if (!value->IsArray() || value->Size() != 4) Fail(key, shape);
    std::uint8_t channels[4];
    for (rapidjson::SizeType i = 0; i < 4; ++i) {
        const auto& channel = (*value)[i];
        // The range is checked before the narrowing cast, which would otherwise wrap 256 round to
        // 0.
        if (!channel.IsInt() || channel.GetInt() < 0 || channel.GetInt() > 255) Fail(key, shape);
        channels[i] = static_cast<std::uint8_t>(channel.GetInt());
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

std::vector<std::string> RecordFields::Strings(const char* key, std::vector<std::string> fallback) const {
    const auto* value = Array(key);
    // Only a missing or null field takes the fallback; an empty array gives an empty list.
    if (!value) return fallback;
    std::vector<std::string> strings;
    for (rapidjson::SizeType i = 0; i < value->Size(); ++i) {
        const auto& entry = (*value)[i];
        // Names the entry and not just the field, as in "names[1]: must be a string".
        if (!entry.IsString()) throw LoadError(ElementWhere(Where(key), i) + ": must be a string");
        strings.emplace_back(entry.GetString(), entry.GetStringLength());
    }
    return strings;
}

std::string ElementWhere(const std::string& arrayWhere, std::size_t index) {
    return arrayWhere + "[" + std::to_string(index) + "]";
}

// The returned reader carries the element's path, so later errors build on it: index 2 of "songs"
// reports its fields as "songs[2].Cover". It refers to `element`, which must stay alive while it
// is used.
RecordFields ElementFields(const rapidjson::Value& element, const std::string& arrayWhere, std::size_t index) {
    if (!element.IsObject()) throw LoadError(ElementWhere(arrayWhere, index) + ": must be an object");
    return RecordFields(element, ElementWhere(arrayWhere, index));
}

}  // namespace content
