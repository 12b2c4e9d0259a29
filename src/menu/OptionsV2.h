#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace platform {
class Slider;
class Toggle;
}  // namespace platform

namespace menu {

// The settings record as stored under "optionsdata", with its defaults.
struct OptionsData {
    float instVol = 0.75f;
    float voicesVol = 0.75f;
    float menuVol = 0.75f;
    float miscVol = 0.75f;
    int arrowPos = 0;
    bool enableDownscroll = false;
    bool enableHitbox = false;
    bool enableGhostTapping = false;
    bool enableBotPlay = false;
    platform::Vector3 Left{168, 406, 0};
    platform::Vector3 Down{325, 243, 0};
    platform::Vector3 Up{325, 566, 0};
    platform::Vector3 Right{484, 406, 0};
    float buttonSize = 175;

    std::string ToJson() const;
    // Fills from JSON text over the defaults; members missing or of the wrong kind keep their
    // default. Throws std::runtime_error when the text is not a JSON object.
    static OptionsData FromJson(std::string_view text);
};

// Every setting the player can change, as process-wide statics read directly by gameplay and
// cutscenes, and the settings panel component that shows and edits them.
class OptionsV2 : public platform::Component {
public:
    OptionsV2() = default;
    OptionsV2(const OptionsV2&) = default;

    static inline float instVolume = 0;
    static inline float voicesVolume = 0;
    static inline float menuVolume = 0;
    static inline float miscVolume = 0;
    static inline int arrowPosition = 0;
    static inline platform::Vector3 LeftPos{};
    static inline platform::Vector3 DownPos{};
    static inline platform::Vector3 UpPos{};
    static inline platform::Vector3 RightPos{};
    static inline float ButtonSize = 0;
    static bool Downscroll() { return downscroll_; }
    static void SetDownscroll(bool value) { downscroll_ = value; }
    static bool Hitbox() { return hitbox_; }
    static void SetHitbox(bool value) { hitbox_ = value; }
    static bool GhostTapping() { return ghostTapping_; }
    static void SetGhostTapping(bool value) { ghostTapping_ = value; }
    static bool BotPlay() { return botPlay_; }
    static void SetBotPlay(bool value) { botPlay_ = value; }
    static inline platform::Ref<OptionsV2> instance;

    // The panel's controls (authored).
    platform::Slider* instVolSlider = nullptr;
    platform::Slider* voicesVolSlider = nullptr;
    platform::Slider* menuVolSlider = nullptr;
    platform::Slider* miscVolSlider = nullptr;
    std::vector<platform::Toggle*> togglePos;
    platform::Toggle* DownScrollToggle = nullptr;
    platform::Toggle* HitboxToggle = nullptr;
    platform::Toggle* GhostTappingToggle = nullptr;
    platform::Toggle* BotPlayToggle = nullptr;

    // Reads every setting from the preferences store (the defaults where nothing is stored or
    // the stored record is unreadable; then nothing is written back).
    static void LoadOptionsData();
    void SaveOptionsData();
    static void SaveCurrentOptions();
    // Whether the settings have been read from the store in this run (so saving them keeps
    // what the player chose, not the zeros the statics start at).
    static bool Loaded() { return loaded_; }
    static void ResetLoaded() { loaded_ = false; }
    // Sets one setting by its stored name ("enableBotPlay", "arrowPos", "instVol", ...) from
    // text; false when the name or the value is not understood.
    static bool SetOptionByName(std::string_view name, std::string_view value);

    void OnInstSliderChange(float value);
    void OnVoicesSliderChange(float value);
    void OnMenuSliderChange(float value);
    void OnMiscSliderChange(float value);
    void ToggleDownScroll(bool isActive);
    void ToggleHitbox(bool isActive);
    void ToggleGhostTapping(bool isActive);
    void ToggleBotPlay(bool isActive);

    static OptionsData Current();
    static void Apply(const OptionsData& data);

protected:
    void OnCreate() override;
    void OnFirstActive() override;

private:
    void LoadOptionsUI();
    void TogglePosition(bool isOn, int index);

    static inline bool downscroll_ = false;
    static inline bool hitbox_ = false;
    static inline bool ghostTapping_ = false;
    static inline bool botPlay_ = false;
    static inline bool loaded_ = false;
};

}  // namespace menu
