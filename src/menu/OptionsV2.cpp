#include "menu/OptionsV2.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <limits>
#include <optional>

#include "menu/AudioMisc.h"
#include "menu/MenuV2.h"
#include "platform/audio/AudioSource.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/StaticReset.h"
#include "platform/ui/Selectable.h"

namespace menu {
namespace {

constexpr const char* kKey = "optionsdata";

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

void PlayClick() {
    if (AudioMisc* misc = AudioMisc::Instance.Get()) misc->PlayOneShot(AudioList::Click);
}

platform::StaticResetRegistration g_reset([] {
    ResetSettingsToDefaults();
    OptionsV2::instance.Reset();
    OptionsV2::ResetLoaded();
});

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

OptionsData OptionsV2::Current() {
    OptionsData data;
    for (const SettingDescriptor& setting : Settings()) WriteField(data, setting, ReadStatic(setting));
    return data;
}

void OptionsV2::Apply(const OptionsData& data) {
    for (const SettingDescriptor& setting : Settings()) WriteStatic(setting, ReadField(data, setting));
}

void OptionsV2::LoadOptionsData() {
    loaded_ = ReadOptionsData();
    // The UI sound player may have taken its volume before any settings were read (a start
    // through the bootstrap scene): give it the loaded one.
    if (AudioMisc* misc = AudioMisc::Instance.Get()) misc->SetVolume(miscVolume);
}

bool OptionsV2::ReadOptionsData() {
    platform::Prefs& prefs = platform::Prefs::Shared();
    // Entering the menu is a good moment to store what an earlier failure held back.
    (void)prefs.RetryPendingWrites();
    const auto stored = prefs.ReadString(kKey);
    if (!stored.ok()) {
        // The store could not be read: keep the defaults, leave the record alone.
        platform::Log::Warning("Settings could not be read (" + stored.error().message + "); using the defaults.");
        Apply(OptionsData{});
        return false;
    }
    if (!stored.value()) {
        Apply(OptionsData{});
        return true;
    }
    auto read = OptionsData::FromJson(*stored.value());
    if (const auto* error = std::get_if<OptionsData::ReadError>(&read)) {
        // Keep the stored text as it is: a later save replaces it, nothing else touches it.
        platform::Log::Warning("Settings could not be read (" + error->message + "); using the defaults.");
        Apply(OptionsData{});
        return true;
    }
    const auto& record = std::get<OptionsData::Read>(read);
    for (const std::string& note : record.clamped)
        platform::Log::Warning("Stored setting out of range, using the nearest allowed value: " + note);
    Apply(record.data);
    return true;
}

bool OptionsV2::SaveCurrentOptions() {
    const auto result = platform::Prefs::Shared().WriteString(kKey, Current().ToJson());
    if (!result.ok()) platform::Log::Warning("Settings were not saved: " + result.error().message);
    return result.ok();
}

void OptionsV2::SaveOptionsData() { SaveCurrentOptions(); }

std::optional<SettingError> OptionsV2::SetOption(std::string_view name, std::string_view value) {
    const SettingDescriptor* setting = FindSetting(name);
    if (!setting) return SettingError{"there is no setting \"" + std::string(name) + "\""};
    auto parsed = ParseSetting(*setting, value);
    if (auto* error = std::get_if<SettingError>(&parsed)) return *error;
    WriteStatic(*setting, std::get<SettingValue>(parsed));
    return std::nullopt;
}

void OptionsV2::OnCreate() {
    if (!instance) instance = this;
    LoadOptionsData();
}

void OptionsV2::OnFirstActive() { LoadOptionsUI(); }

void OptionsV2::LoadOptionsUI() {
    if (instVolSlider) instVolSlider->SetValue(instVolume);
    if (voicesVolSlider) voicesVolSlider->SetValue(voicesVolume);
    if (menuVolSlider) menuVolSlider->SetValue(menuVolume);
    if (miscVolSlider) miscVolSlider->SetValue(miscVolume);
    if (DownScrollToggle) DownScrollToggle->SetIsOnWithoutNotify(downscroll_);
    if (HitboxToggle) HitboxToggle->SetIsOnWithoutNotify(hitbox_);
    if (GhostTappingToggle) GhostTappingToggle->SetIsOnWithoutNotify(ghostTapping_);
    if (BotPlayToggle) BotPlayToggle->SetIsOnWithoutNotify(botPlay_);
    for (std::size_t i = 0; i < togglePos.size(); ++i) {
        platform::Toggle* toggle = togglePos[i];
        if (!toggle) continue;
        const int index = static_cast<int>(i);
        toggle->onValueChanged.AddListener([this, index](bool isOn) { TogglePosition(isOn, index); });
        toggle->SetIsOnWithoutNotify(index == arrowPosition);
    }
}

void OptionsV2::TogglePosition(bool isOn, int index) {
    if (!isOn) return;
    PlayClick();
    arrowPosition = index;
}

void OptionsV2::OnInstSliderChange(float value) { instVolume = value; }
void OptionsV2::OnVoicesSliderChange(float value) { voicesVolume = value; }
void OptionsV2::OnMenuSliderChange(float value) {
    menuVolume = value;
    if (MenuV2* menu = MenuV2::Instance.Get(); menu && menu->musicSource) menu->musicSource->volume = value;
}
void OptionsV2::OnMiscSliderChange(float value) {
    miscVolume = value;
    if (AudioMisc* misc = AudioMisc::Instance.Get()) misc->SetVolume(value);
}

void OptionsV2::ToggleDownScroll(bool isActive) {
    if (isActive) PlayClick();
    downscroll_ = isActive;
}
void OptionsV2::ToggleHitbox(bool isActive) {
    if (isActive) PlayClick();
    hitbox_ = isActive;
}
void OptionsV2::ToggleGhostTapping(bool isActive) {
    if (isActive) PlayClick();
    ghostTapping_ = isActive;
}
void OptionsV2::ToggleBotPlay(bool isActive) {
    if (isActive) PlayClick();
    botPlay_ = isActive;
}

}  // namespace menu
