/*
 * Moves the settings between the process-wide statics, the stored record and the options panel.
 * Loading parses the record into an OptionsData and applies it to the statics; the panel's
 * handlers and SetOption then change the statics, and SaveCurrentOptions writes them back. The
 * settings table drives the copying in both directions. storedRecord_, set while reading, decides
 * how much a later save may write, so loading has to come before saving. Handlers do not save by
 * themselves; some also pass the new value to the running sound, frame pacing or ads.
 */
#include "menu/OptionsV2.h"

#include "menu/MusicRate.h"
#include "menu/PackStoreSetting.h"

#include <filesystem>
#include <optional>

#include "ads/AdsManager.h"
#include "ads/AdsOptions.h"
#include "menu/AudioMisc.h"
#include "menu/FramePacing.h"
#include "menu/KeyBindings.h"
#include "menu/MenuV2.h"
#include "platform/audio/AudioSource.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Notice.h"
#include "platform/Prefs.h"
#include "platform/StaticReset.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace menu {
namespace {

constexpr const char* kKey = "optionsdata";

// The text of an unreadable settings record, copied beside the store as
// "optionsdata.broken-N.json" (the same text is kept once); nothing when no copy could be made.
std::optional<std::filesystem::path> KeepUnreadableRecord(const std::filesystem::path& folder, const std::string& text) {
    // Numbers are tried upwards until one is free or already holds this text. If broken-1 has
    // another text and broken-2 does not exist, broken-2 is written.
    for (int n = 1; n <= 1000; ++n) {
        const std::filesystem::path file = folder / ("optionsdata.broken-" + std::to_string(n) + ".json");
        if (platform::Files::Exists(file)) {
            try {
                if (platform::Files::ReadText(file) == text) return file;
            } catch (const std::exception&) {
            }
            // A file that differs, or cannot be read to compare, is passed over and never
            // overwritten.
            continue;
        }
        try {
            platform::Files::WriteText(file, text);
            return file;
        } catch (const std::exception& error) {
            // A failed write ends the search instead of trying further numbers.
            platform::Log::Warning(std::string("Could not keep the unreadable settings record: ") + error.what());
            return std::nullopt;
        }
    }
    return std::nullopt;
}

void PlayClick() {
    if (AudioMisc* misc = AudioMisc::Instance.Get()) misc->PlayOneShot(AudioList::Click);
}

// Puts the statics back to the table's defaults, forgets the panel instance and clears what was
// learned about the stored record, so the next load starts fresh.
platform::StaticResetRegistration g_reset([] {
    ResetSettingsToDefaults();
    OptionsV2::instance.Reset();
    OptionsV2::ResetLoaded();
});

}  // namespace

OptionsData OptionsV2::Current() {
    OptionsData data;
    // Goes by the table: a field without a table entry would keep its default here and not follow
    // its static.
    for (const SettingDescriptor& setting : Settings()) WriteField(data, setting, ReadStatic(setting));
    return data;
}

void OptionsV2::Apply(const OptionsData& data) {
    // Changes the statics only. Controls, sound volume and frame pacing have to be brought up to
    // date by the caller.
    for (const SettingDescriptor& setting : Settings()) WriteStatic(setting, ReadField(data, setting));
}

void OptionsV2::LoadOptionsData() {
    // False only when the store itself failed. An unreadable record still counts as loaded, with
    // storedRecord_ limiting the saves.
    loaded_ = ReadOptionsData();
    // The UI sound player may have taken its volume before any settings were read (a start
    // through the bootstrap scene): give it the loaded one.
    if (AudioMisc* misc = AudioMisc::Instance.Get()) misc->SetVolume(miscVolume);
    // Without a running engine the values are still loaded; only the pacing is skipped.
    if (platform::Engine* engine = platform::Engine::TryCurrent()) ApplyFramePacing(*engine);
    ApplyPackStoreSetting();
}

bool OptionsV2::ReadOptionsData() {
    platform::Prefs& prefs = platform::Prefs::Shared();
    // Entering the menu is a good moment to store what an earlier failure held back.
    (void)prefs.RetryPendingWrites();
    // There are three outcomes to tell apart: the store failed, it holds no record, or it holds
    // text that may or may not parse.
    const auto stored = prefs.ReadString(kKey);
    if (!stored.Ok()) {
        // The store could not be read: keep the defaults, leave the record alone.
        platform::Log::Warning("Settings could not be read (" + stored.Error().message + "); using the defaults.");
        Apply(OptionsData{});
        return false;
    }
    if (!stored.Value()) {
        // With no record there is nothing to protect, so the next save may write everything.
        storedRecord_ = StoredRecord::Readable;
        Apply(OptionsData{});
        return true;
    }
    auto read = OptionsData::FromJson(*stored.Value());
    if (!read) {
        const platform::Error& error = read.Error();
        // Applied before the copy is tried, so the defaults are in use whether or not it succeeds.
        Apply(OptionsData{});
        const std::filesystem::path folder = prefs.File().parent_path();
        if (const auto kept = KeepUnreadableRecord(folder, *stored.Value())) {
            // From here on saves write only the differences from the defaults, as the full text
            // lives on in the copy.
            storedRecord_ = StoredRecord::SetAside;
            platform::Log::Warning("Settings could not be read (" + error.message + "); using the defaults. The record is kept as " +
                                   kept->string() + "; only settings changed now are saved.");
            platform::Notices::Post("settings-unreadable",
                                    "Settings unreadable: kept as " + kept->filename().string() + ", defaults in use.");
        } else {
            storedRecord_ = StoredRecord::Unkept;
            platform::Log::Warning("Settings could not be read (" + error.message +
                                   "); using the defaults. No copy of the record could be kept in " + folder.string() +
                                   ", so no setting is saved in this run.");
            platform::Notices::Post("settings-unreadable", "Your settings could not be read; the defaults are used and not saved.");
        }
        // The store did answer, so this counts as read.
        return true;
    }
    storedRecord_ = StoredRecord::Readable;
    const OptionsData::Read& record = read.Value();
    // Altered values do not fail the load: each is logged and the adjusted record is applied.
    for (const std::string& note : record.clamped)
        platform::Log::Warning("Stored setting out of range, using the nearest allowed value: " + note);
    for (const std::string& note : record.rejected)
        platform::Log::Warning("Stored key binding unusable, now: " + note);
    Apply(record.data);
    return true;
}

bool OptionsV2::SaveCurrentOptions() {
    if (storedRecord_ == StoredRecord::Unkept) return false;  // said once, when it was read
    std::string record;
    if (storedRecord_ == StoredRecord::SetAside) {
        // The defaults stand in for a record the player wrote: store only what they chose since.
        const OptionsData defaults;
        // If only the music rate was changed, the record holds that one member, and the rest read
        // as defaults next time.
        record = Current().ChangesToJson(&defaults);
        // Nothing differs from the defaults, so the unreadable record is left in the store. This
        // counts as success, since no choice was lost.
        if (record == "{}") return true;
    } else {
        record = Current().ToJson();
    }
    const auto result = platform::Prefs::Shared().WriteString(kKey, record);
    if (!result.Ok()) platform::Log::Warning("Settings were not saved: " + result.Error().message);
    return result.Ok();
}

void OptionsV2::SaveOptionsData() { SaveCurrentOptions(); }

// The static is written only after the name, the value and any key binding have passed, so an
// error leaves the setting unchanged. The change is not stored: the caller saves, as
// OnlinePanel::SaveServer does.
platform::Result<void> OptionsV2::SetOption(std::string_view name, std::string_view value) {
    const SettingDescriptor* setting = FindSetting(name);
    if (!setting) return platform::Error{"there is no setting \"" + std::string(name) + "\""};
    // TRY returns the parse error to the caller at once.
    const SettingValue parsed = TRY(ParseSetting(*setting, value));
    // Keys that parse can still be refused for this setting, so bindings get a second check.
    if (const auto* keys = std::get_if<KeyBinding>(&parsed)) {
        if (auto checked = CheckBinding(*setting, *keys); !checked)
            return platform::Error{std::string(name) + ": " + checked.Error().message};
    }
    WriteStatic(*setting, parsed);
    // The pack store is put to use at once. Other settings only change their static here, so a new
    // maxFps set this way does not reach the engine from this call.
    if (setting->name == std::string_view("packStore")) ApplyPackStoreSetting();
    return {};
}

void OptionsV2::OnCreate() {
    // The first live panel keeps the place; a later one does not replace it.
    if (!instance) instance = this;
    LoadOptionsData();
}

void OptionsV2::OnFirstActive() { LoadOptionsUI(); }

// Copies the statics into whichever controls are present. The toggles are set without notifying,
// as their handlers would play the click and write the setting again. It adds listeners below, so
// a second call would make each position toggle report twice.
void OptionsV2::LoadOptionsUI() {
    if (instVolSlider) instVolSlider->SetValue(instVolume);
    if (voicesVolSlider) voicesVolSlider->SetValue(voicesVolume);
    if (menuVolSlider) menuVolSlider->SetValue(menuVolume);
    if (miscVolSlider) miscVolSlider->SetValue(miscVolume);
    if (DownScrollToggle) DownScrollToggle->SetIsOnWithoutNotify(downscroll_);
    if (HitboxToggle) HitboxToggle->SetIsOnWithoutNotify(hitbox_);
    if (GhostTappingToggle) GhostTappingToggle->SetIsOnWithoutNotify(ghostTapping_);
    if (BotPlayToggle) BotPlayToggle->SetIsOnWithoutNotify(botPlay_);
    if (ShowAdsToggle) ShowAdsToggle->SetIsOnWithoutNotify(ads::AdsOptions::showAds);
    if (JudgementPlaceToggle) JudgementPlaceToggle->SetIsOnWithoutNotify(JudgementPlaceMode() == JudgementPlace::Lanes);
    ShowAudioOffset();
    if (VsyncToggle) VsyncToggle->SetIsOnWithoutNotify(vsync);
    ShowFramePacing();
    ShowMusicRate();
    for (std::size_t i = 0; i < togglePos.size(); ++i) {
        platform::Toggle* toggle = togglePos[i];
        if (!toggle) continue;
        const int index = static_cast<int>(i);
        // The index is captured by value, since the loop is long over when the toggle is pressed.
        toggle->onValueChanged.AddListener([this, index](bool isOn) { TogglePosition(isOn, index); });
        toggle->SetIsOnWithoutNotify(index == arrowPosition);
    }
}

void OptionsV2::TogglePosition(bool isOn, int index) {
    // A toggle going off names no new position; only the one switched on is stored.
    if (!isOn) return;
    PlayClick();
    arrowPosition = index;
}

void OptionsV2::OnInstSliderChange(float value) { instVolume = value; }
void OptionsV2::OnVoicesSliderChange(float value) { voicesVolume = value; }
void OptionsV2::OnMenuSliderChange(float value) {
    menuVolume = value;
    // The static alone would not change music already playing, so its source is set too when the
    // menu exists.
    if (MenuV2* menu = MenuV2::Instance.Get()) {
        if (platform::AudioSource* music = menu->mainMenu.musicSource.Get()) music->volume = value;
    }
}
void OptionsV2::OnMiscSliderChange(float value) {
    miscVolume = value;
    if (AudioMisc* misc = AudioMisc::Instance.Get()) misc->SetVolume(value);
}

void OptionsV2::ToggleDownScroll(bool isActive) {
    // The click sounds only when switching on; the setting follows both ways. The toggles below do
    // the same.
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
void OptionsV2::ToggleShowAds(bool isActive) {
    if (isActive) PlayClick();
    // An existing manager is told, so it can act on the change; without one, only the setting is
    // written.
    if (ads::AdsManager* manager = ads::AdsManager::Instance.Get()) {
        manager->SetShowAds(isActive);
    } else {
        ads::AdsOptions::showAds = isActive;
    }
}

void OptionsV2::ToggleJudgementPlace(bool byLanes) {
    if (byLanes) PlayClick();
    judgementPlace = static_cast<int>(byLanes ? JudgementPlace::Lanes : JudgementPlace::Stage);
}

std::string AudioOffsetText(int offsetMs) {
    return (offsetMs > 0 ? "+" : "") + std::to_string(offsetMs) + " ms";
}

void OptionsV2::StepAudioOffset(int stepMs) {
    PlayClick();
    const SettingDescriptor* setting = FindSetting("audioOffset");
    if (!setting) return;
    // The sum is clamped to the table's range, so stepping on at either end stays there. From 40,
    // a step of -5 gives 35, shown as "+35 ms".
    WriteStatic(*setting, ClampSetting(*setting, SettingValue{audioOffsetMs + stepMs}));
    ShowAudioOffset();
}

void OptionsV2::ShowAudioOffset() {
    if (audioOffsetText) audioOffsetText->text = AudioOffsetText(audioOffsetMs);
}

}  // namespace menu

namespace menu {

void OptionsV2::StepVisualOffset(int stepMs) {
    PlayClick();
    const SettingDescriptor* setting = FindSetting("visualOffset");
    if (!setting) return;
    WriteStatic(*setting, ClampSetting(*setting, SettingValue{visualOffsetMs + stepMs}));
    // This also writes the visual offset's text, not just the frame rate's.
    ShowFramePacing();
}

void OptionsV2::StepMaxFps(int step) {
    PlayClick();
    // Moves along a list of choices, so step is a direction through that list and not an amount of
    // frames.
    maxFps = StepMaxFpsChoice(maxFps, step);
    if (platform::Engine* engine = platform::Engine::TryCurrent()) ApplyFramePacing(*engine);
    ShowFramePacing();
}

void OptionsV2::ToggleVsync(bool isActive) {
    if (isActive) PlayClick();
    vsync = isActive;
    // Whether to wait for the display is part of the pacing, so the engine needs it applied again.
    // No text shows this setting.
    if (platform::Engine* engine = platform::Engine::TryCurrent()) ApplyFramePacing(*engine);
}

void OptionsV2::ShowFramePacing() {
    if (visualOffsetText) visualOffsetText->text = AudioOffsetText(visualOffsetMs);
    // The display's rate is passed along because kMaxFpsDisplay is 0 and carries no rate of its
    // own.
    if (maxFpsText) maxFpsText->text = MaxFpsText(maxFps, DisplayRefreshHz());
}

}  // namespace menu

namespace menu {

void OptionsV2::StepMusicRate(int steps) {
    PlayClick();
    const SettingDescriptor* setting = FindSetting("musicRate");
    if (!setting) return;
    // The argument counts table steps, not rate: with a step of 0.05, two steps from 1.0 give 1.1.
    // The cast keeps the sum a float like musicRate, and the clamp holds it in range.
    WriteStatic(*setting, ClampSetting(*setting, SettingValue{musicRate + static_cast<float>(steps * setting->step)}));
    ShowMusicRate();
}

void OptionsV2::ShowMusicRate() {
    if (musicRateText) musicRateText->text = MusicRateText(musicRate);
}

}  // namespace menu
