#include "menu/OptionsV2.h"

#include <rapidjson/document.h>

#include <charconv>
#include <stdexcept>

#include "menu/AudioMisc.h"
#include "menu/MenuV2.h"
#include "platform/audio/AudioSource.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/StaticReset.h"
#include "platform/ui/Selectable.h"

namespace menu {
namespace {

constexpr const char* kKey = "optionsdata";

// Floats as a C# JSON serializer writes them: shortest text that reads back, whole numbers
// with ".0".
std::string Number(float value) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, end);
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

std::string Vector(const platform::Vector3& v) {
    return "{\"x\":" + Number(v.x) + ",\"y\":" + Number(v.y) + ",\"z\":" + Number(v.z) + "}";
}

void ReadFloat(const rapidjson::Value& object, const char* name, float& out) {
    auto it = object.FindMember(name);
    if (it != object.MemberEnd() && it->value.IsNumber()) out = it->value.GetFloat();
}

void ReadBool(const rapidjson::Value& object, const char* name, bool& out) {
    auto it = object.FindMember(name);
    if (it != object.MemberEnd() && it->value.IsBool()) out = it->value.GetBool();
}

void ReadInt(const rapidjson::Value& object, const char* name, int& out) {
    auto it = object.FindMember(name);
    if (it != object.MemberEnd() && it->value.IsInt()) out = it->value.GetInt();
}

void ReadVector(const rapidjson::Value& object, const char* name, platform::Vector3& out) {
    auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsObject()) return;
    ReadFloat(it->value, "x", out.x);
    ReadFloat(it->value, "y", out.y);
    ReadFloat(it->value, "z", out.z);
}

void PlayClick() {
    if (AudioMisc* misc = AudioMisc::Instance.Get()) misc->PlayOneShot(AudioList::Click);
}

platform::StaticResetRegistration g_reset([] {
    OptionsV2::instVolume = OptionsV2::voicesVolume = OptionsV2::menuVolume = OptionsV2::miscVolume = 0;
    OptionsV2::arrowPosition = 0;
    OptionsV2::LeftPos = OptionsV2::DownPos = OptionsV2::UpPos = OptionsV2::RightPos = {};
    OptionsV2::ButtonSize = 0;
    OptionsV2::SetDownscroll(false);
    OptionsV2::SetHitbox(false);
    OptionsV2::SetGhostTapping(false);
    OptionsV2::SetBotPlay(false);
    OptionsV2::instance.Reset();
    OptionsV2::ResetLoaded();
});

}  // namespace

std::string OptionsData::ToJson() const {
    auto flag = [](bool b) { return b ? "true" : "false"; };
    return std::string("{\"instVol\":") + Number(instVol) + ",\"voicesVol\":" + Number(voicesVol) +
           ",\"menuVol\":" + Number(menuVol) + ",\"miscVol\":" + Number(miscVol) +
           ",\"arrowPos\":" + std::to_string(arrowPos) + ",\"enableDownscroll\":" + flag(enableDownscroll) +
           ",\"enableHitbox\":" + flag(enableHitbox) + ",\"enableGhostTapping\":" + flag(enableGhostTapping) +
           ",\"enableBotPlay\":" + flag(enableBotPlay) + ",\"Left\":" + Vector(Left) + ",\"Down\":" + Vector(Down) +
           ",\"Up\":" + Vector(Up) + ",\"Right\":" + Vector(Right) + ",\"buttonSize\":" + Number(buttonSize) + "}";
}

OptionsData OptionsData::FromJson(std::string_view text) {
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    if (document.HasParseError() || !document.IsObject()) throw std::runtime_error("the settings record is not a JSON object");
    OptionsData data;
    ReadFloat(document, "instVol", data.instVol);
    ReadFloat(document, "voicesVol", data.voicesVol);
    ReadFloat(document, "menuVol", data.menuVol);
    ReadFloat(document, "miscVol", data.miscVol);
    ReadInt(document, "arrowPos", data.arrowPos);
    ReadBool(document, "enableDownscroll", data.enableDownscroll);
    ReadBool(document, "enableHitbox", data.enableHitbox);
    ReadBool(document, "enableGhostTapping", data.enableGhostTapping);
    ReadBool(document, "enableBotPlay", data.enableBotPlay);
    ReadVector(document, "Left", data.Left);
    ReadVector(document, "Down", data.Down);
    ReadVector(document, "Up", data.Up);
    ReadVector(document, "Right", data.Right);
    ReadFloat(document, "buttonSize", data.buttonSize);
    return data;
}

OptionsData OptionsV2::Current() {
    OptionsData data;
    data.instVol = instVolume;
    data.voicesVol = voicesVolume;
    data.menuVol = menuVolume;
    data.miscVol = miscVolume;
    data.arrowPos = arrowPosition;
    data.enableDownscroll = downscroll_;
    data.enableHitbox = hitbox_;
    data.enableGhostTapping = ghostTapping_;
    data.enableBotPlay = botPlay_;
    data.Left = LeftPos;
    data.Down = DownPos;
    data.Up = UpPos;
    data.Right = RightPos;
    data.buttonSize = ButtonSize;
    return data;
}

void OptionsV2::Apply(const OptionsData& data) {
    instVolume = data.instVol;
    voicesVolume = data.voicesVol;
    menuVolume = data.menuVol;
    miscVolume = data.miscVol;
    arrowPosition = data.arrowPos;
    downscroll_ = data.enableDownscroll;
    hitbox_ = data.enableHitbox;
    ghostTapping_ = data.enableGhostTapping;
    botPlay_ = data.enableBotPlay;
    LeftPos = data.Left;
    DownPos = data.Down;
    UpPos = data.Up;
    RightPos = data.Right;
    ButtonSize = data.buttonSize;
}

void OptionsV2::LoadOptionsData() {
    const std::string defaults = OptionsData{}.ToJson();
    const std::string stored = platform::Prefs::Shared().GetString(kKey, defaults);
    try {
        Apply(OptionsData::FromJson(stored));
    } catch (const std::exception& error) {
        // Keep the stored text as it is: a later save replaces it, nothing else touches it.
        platform::Log::Warning(std::string("Settings could not be read (") + error.what() + "); using the defaults.");
        Apply(OptionsData{});
    }
    loaded_ = true;
    // The UI sound player may have taken its volume before any settings were read (a start
    // through the bootstrap scene): give it the loaded one.
    if (AudioMisc* misc = AudioMisc::Instance.Get()) misc->SetVolume(miscVolume);
}

void OptionsV2::SaveCurrentOptions() { platform::Prefs::Shared().SetString(kKey, Current().ToJson()); }
void OptionsV2::SaveOptionsData() { SaveCurrentOptions(); }

bool OptionsV2::SetOptionByName(std::string_view name, std::string_view value) {
    OptionsData data = Current();
    auto asFloat = [&](float& out) {
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), out);
        return ec == std::errc() && p == value.data() + value.size();
    };
    auto asBool = [&](bool& out) {
        if (value == "true" || value == "1") return out = true, true;
        if (value == "false" || value == "0") return out = false, true;
        return false;
    };
    bool ok = false;
    if (name == "instVol") ok = asFloat(data.instVol);
    else if (name == "voicesVol") ok = asFloat(data.voicesVol);
    else if (name == "menuVol") ok = asFloat(data.menuVol);
    else if (name == "miscVol") ok = asFloat(data.miscVol);
    else if (name == "buttonSize") ok = asFloat(data.buttonSize);
    else if (name == "arrowPos") {
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), data.arrowPos);
        ok = ec == std::errc() && p == value.data() + value.size();
    } else if (name == "enableDownscroll") ok = asBool(data.enableDownscroll);
    else if (name == "enableHitbox") ok = asBool(data.enableHitbox);
    else if (name == "enableGhostTapping") ok = asBool(data.enableGhostTapping);
    else if (name == "enableBotPlay") ok = asBool(data.enableBotPlay);
    if (ok) Apply(data);
    return ok;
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
