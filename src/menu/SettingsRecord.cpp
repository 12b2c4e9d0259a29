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
#include "platform/render/InputEvent.h"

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
    if (const KeyBinding* keys = std::get_if<KeyBinding>(&value)) {
        // By name, so the stored record reads as the keys it binds.
        writer.StartArray();
        for (const std::int32_t code : keys->keycodes) {
            if (code == 0) continue;
            const std::string name = platform::render::KeyName(code);
            writer.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
        }
        writer.EndArray();
        return;
    }
    if (const std::string* text = std::get_if<std::string>(&value)) {
        writer.String(text->data(), static_cast<rapidjson::SizeType>(text->size()));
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
            } else if constexpr (std::is_same_v<T, KeyBinding>) {
                // One or two names SDL knows, different: anything else is not a binding.
                if (!member.IsArray() || member.Empty() || member.Size() > KeyBinding::kSlots) return std::nullopt;
                KeyBinding keys;
                for (rapidjson::SizeType i = 0; i < member.Size(); ++i) {
                    const auto& name = member[i];
                    if (!name.IsString()) return std::nullopt;
                    const std::int32_t code =
                        platform::render::KeycodeFromName(std::string_view(name.GetString(), name.GetStringLength()));
                    if (code == 0 || keys.Has(code)) return std::nullopt;
                    keys.keycodes[i] = code;
                }
                return SettingValue{keys};
            } else if constexpr (std::is_same_v<T, std::string>) {
                // Its normaliser judges it next (ClampSetting); what it refuses is the default.
                if (member.IsString()) return SettingValue{std::string(member.GetString(), member.GetStringLength())};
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

std::string Stored(const rapidjson::Value& value) {
    rapidjson::StringBuffer text;
    Writer writer(text);
    value.Accept(writer);
    return std::string(text.GetString(), text.GetSize());
}

// A key is bound to one thing: edited by hand, a record could bind it twice. The first binding
// in the table keeps it; a binding left with no key takes what it can of its default.
void DropKeysBoundTwice(OptionsData::Read& read) {
    KeyBinding taken[16];
    std::size_t count = 0;
    auto takenElsewhere = [&](std::int32_t code) {
        for (std::size_t i = 0; i < count; ++i)
            if (taken[i].Has(code)) return true;
        return false;
    };
    for (const SettingDescriptor& setting : Settings()) {
        if (setting.control != SettingControl::Keys || count == std::size(taken)) continue;
        const KeyBinding was = std::get<KeyBinding>(ReadField(read.data, setting));
        KeyBinding kept;
        std::size_t slot = 0;
        for (const std::int32_t code : was.keycodes)
            if (code != 0 && !takenElsewhere(code)) kept.keycodes[slot++] = code;
        if (slot == 0)
            for (const std::int32_t code : std::get<KeyBinding>(setting.defaultValue).keycodes)
                if (code != 0 && !takenElsewhere(code) && slot < KeyBinding::kSlots) kept.keycodes[slot++] = code;
        if (!(kept == was)) {
            const std::string now = slot == 0 ? "no key" : SettingText(kept);
            read.rejected.push_back(std::string(setting.name) + " " + SettingText(was) + " -> " + now +
                                    " (a key bound twice)");
            WriteField(read.data, setting, kept);
        }
        taken[count++] = kept;
    }
}

}  // namespace

OptionsData::OptionsData() {
    for (const SettingDescriptor& setting : Settings()) WriteField(*this, setting, setting.defaultValue);
}

std::string OptionsData::ToJson() const { return ChangesToJson(nullptr); }

std::string OptionsData::ChangesToJson(const OptionsData* from) const {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    for (const SettingDescriptor& setting : Settings()) {
        const SettingValue value = ClampSetting(setting, ReadField(*this, setting));
        if (from && value == ClampSetting(setting, ReadField(*from, setting))) continue;
        writer.Key(setting.name.data(), static_cast<rapidjson::SizeType>(setting.name.size()));
        WriteValue(writer, value);
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

platform::Result<OptionsData::Read> OptionsData::FromJson(std::string_view text) {
    rapidjson::Document document;
    if (const auto error = platform::ParseJsonText(text, document)) {
        const std::string at = " at byte " + std::to_string(error->offset);
        return platform::Error{error->tooDeep ? "the settings record " + error->description + " (" + at.substr(1) + ")"
                                              : "the settings record is not valid JSON (" + error->description + at + ")"};
    }
    if (!document.IsObject()) return platform::Error{"the settings record is not a JSON object"};
    Read read;
    for (const SettingDescriptor& setting : Settings()) {
        const std::string name(setting.name);
        const auto member = document.FindMember(name.c_str());
        if (member == document.MemberEnd()) continue;
        const auto value = ReadMember(member->value, ReadField(read.data, setting));
        if (!value) {
            if (setting.control == SettingControl::Keys)
                read.rejected.push_back(name + " " + Stored(member->value) + " -> " +
                                        SettingText(ReadField(read.data, setting)) + " (the default)");
            continue;
        }
        bool changed = false;
        const SettingValue clamped = ClampSetting(setting, *value, &changed);
        if (changed) {
            // As stored, not as the float it became (1e39 would read "inf").
            read.clamped.push_back(name + " " + Stored(member->value) + " -> " + SettingText(clamped));
        }
        WriteField(read.data, setting, clamped);
    }
    DropKeysBoundTwice(read);
    return read;
}

}  // namespace menu
