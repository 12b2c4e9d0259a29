// The stored settings record: read and written through the JSON library, walking the table.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <limits>
#include <optional>

#include "menu/OptionsV2.h"
#include "menu/SettingsTable.h"
#include "platform/Json.h"

namespace menu {
namespace {

// Floats as a C# JSON serializer writes them: shortest text that reads back, whole numbers
// with ".0". Only finite values get here.
std::string Number(float value) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, end);
    if (text.find_first_of(".eE") == std::string::npos) text += ".0";
    return text;
}

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void WriteFloat(Writer& writer, float value) {
    const std::string text = Number(value);
    writer.RawValue(text.data(), text.size(), rapidjson::kNumberType);
}

void WriteValue(Writer& writer, const SettingValue& value) {
    if (const float* f = std::get_if<float>(&value)) return WriteFloat(writer, *f);
    if (const int* i = std::get_if<int>(&value)) {
        writer.Int(*i);
        return;
    }
    if (const bool* b = std::get_if<bool>(&value)) {
        writer.Bool(*b);
        return;
    }
    const auto& v = std::get<platform::Vector3>(value);
    writer.StartObject();
    writer.Key("x");
    WriteFloat(writer, v.x);
    writer.Key("y");
    WriteFloat(writer, v.y);
    writer.Key("z");
    WriteFloat(writer, v.z);
    writer.EndObject();
}

// A number of the record; a number that does not fit a float comes back as infinity and is
// clamped by the table.
std::optional<float> AsFloat(const rapidjson::Value& value) {
    if (!value.IsNumber()) return std::nullopt;
    const double d = value.GetDouble();
    if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

// Reads one member over the default it already holds. A whole number that does not fit an
// int is taken at the nearest end of the range (the clamp then brings it into the table's).
std::optional<SettingValue> ReadMember(const rapidjson::Value& member, const SettingValue& fallback) {
    return std::visit(
        [&](const auto& d) -> std::optional<SettingValue> {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, bool>) {
                if (member.IsBool()) return SettingValue{member.GetBool()};
            } else if constexpr (std::is_same_v<T, int>) {
                if (member.IsInt()) return SettingValue{member.GetInt()};
                if (member.IsInt64() || member.IsUint64())
                    return SettingValue{member.IsInt64() && member.GetInt64() < 0 ? std::numeric_limits<int>::min()
                                                                                 : std::numeric_limits<int>::max()};
            } else if constexpr (std::is_same_v<T, float>) {
                if (auto f = AsFloat(member)) return SettingValue{*f};
            } else {
                if (!member.IsObject()) return std::nullopt;
                platform::Vector3 v = d;
                for (auto [name, out] : {std::pair{"x", &v.x}, std::pair{"y", &v.y}, std::pair{"z", &v.z}}) {
                    const auto it = member.FindMember(name);
                    if (it == member.MemberEnd()) continue;
                    if (auto f = AsFloat(it->value)) *out = *f;
                }
                return SettingValue{v};
            }
            return std::nullopt;
        },
        fallback);
}

}  // namespace

OptionsData::OptionsData() {
    for (const SettingDescriptor& setting : Settings()) WriteField(*this, setting, setting.defaultValue);
}

std::string OptionsData::ToJson() const {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    for (const SettingDescriptor& setting : Settings()) {
        writer.Key(setting.name.data(), static_cast<rapidjson::SizeType>(setting.name.size()));
        WriteValue(writer, ClampSetting(setting, ReadField(*this, setting)));
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::variant<OptionsData::Read, OptionsData::ReadError> OptionsData::FromJson(std::string_view text) {
    rapidjson::Document document;
    if (auto problem = platform::ParseJson(text, document)) return ReadError{"the settings record is " + *problem};
    if (!document.IsObject()) return ReadError{"the settings record is not a JSON object"};
    Read read;
    for (const SettingDescriptor& setting : Settings()) {
        const std::string name(setting.name);
        const auto member = document.FindMember(name.c_str());
        if (member == document.MemberEnd()) continue;
        const auto value = ReadMember(member->value, ReadField(read.data, setting));
        if (!value) continue;
        bool changed = false;
        const SettingValue clamped = ClampSetting(setting, *value, &changed);
        if (changed) {
            // As stored, not as the float it became (1e39 would read "inf").
            rapidjson::StringBuffer was;
            Writer writer(was);
            member->value.Accept(writer);
            read.clamped.push_back(name + " " + std::string(was.GetString(), was.GetSize()) + " -> " + SettingText(clamped));
        }
        WriteField(read.data, setting, clamped);
    }
    return read;
}

}  // namespace menu
