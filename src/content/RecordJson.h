#pragma once

#include <rapidjson/document.h>

#include <string>
#include <string_view>
#include <vector>

#include "content/CatalogueRecords.h"
#include "platform/Math.h"

namespace content {

// Parses one record file. Throws platform::assets::LoadError naming `file` for text that is not
// JSON or does not hold an object.
rapidjson::Document ParseRecord(std::string_view text, std::string_view file);

// Reads the fields of one JSON object of a record. An absent or null field takes the default;
// a field of the wrong type throws LoadError naming it by its place in the record
// ("bundleAsyncDatas[0].songs[2].Cover: ...").
class RecordFields {
public:
    RecordFields(const rapidjson::Value& object, std::string where);

    const std::string& Where() const { return where_; }
    std::string Where(std::string_view key) const;
    // Present and not null, else nullptr.
    const rapidjson::Value* Find(const char* key) const;
    // An array field (nullptr when absent or null).
    const rapidjson::Value* Array(const char* key) const;

    std::string String(const char* key, std::string fallback = {}) const;
    bool Bool(const char* key, bool fallback) const;
    float Float(const char* key, float fallback) const;
    int Int(const char* key, int fallback) const;
    platform::Vector2 Vec2(const char* key, platform::Vector2 fallback) const;
    platform::Vector3 Vec3(const char* key, platform::Vector3 fallback) const;
    Color32 Colour(const char* key, Color32 fallback) const;
    std::vector<std::string> Strings(const char* key, std::vector<std::string> fallback) const;

    [[noreturn]] void Fail(std::string_view key, std::string_view what) const;

private:
    const rapidjson::Value& object_;
    std::string where_;
};

// "where[index]", for the objects of an array.
std::string ElementWhere(const std::string& arrayWhere, std::size_t index);
// The object at an array element, or a LoadError naming it.
RecordFields ElementFields(const rapidjson::Value& element, const std::string& arrayWhere, std::size_t index);

// Numbers of a JSON array into `out`; throws naming `where` unless it holds exactly `count`
// numbers.
void ReadNumbers(const rapidjson::Value& value, std::size_t count, float* out, const std::string& where);

}  // namespace content
