#pragma once

#include <SDL_keycode.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "menu/RunSettings.h"
#include "menu/SettingsTable.h"

namespace platform {
class Slider;
class Text;
class Toggle;
}  // namespace platform

namespace menu {

// The settings record as stored under "optionsdata". Its defaults, ranges and JSON names come
// from the settings table (SettingsTable.h).
struct OptionsData {
    float instVol;
    float voicesVol;
    float menuVol;
    float miscVol;
    int arrowPos;
    bool enableDownscroll;
    bool enableHitbox;
    bool enableGhostTapping;
    bool enableBotPlay;
    platform::Vector3 Left;
    platform::Vector3 Down;
    platform::Vector3 Up;
    platform::Vector3 Right;
    float buttonSize;
    bool showAds;
    int adsFill;
    int audioOffset;
    KeyBinding keysLeft;
    KeyBinding keysDown;
    KeyBinding keysUp;
    KeyBinding keysRight;
    KeyBinding keysPause;
    int onScreenControls;
    int maxFps;
    bool vsync;
    int visualOffset;
    int judgementPlace;
    std::string scrollSpeed;
    int failMode;
    float musicRate;
    int notePalette;
    std::string noteColors;
    bool hitErrorBar;
    bool judgementCounter;
    bool earlyLate;
    bool accuracyMeter;
    std::string packStore;
    std::string onlineServer;
    int laneCover;
    int laneCoverSide;
    KeyBinding keysCoverUp;
    KeyBinding keysCoverDown;
    float laneBackground;
    bool reducedFlashing;

    // Every field at its default.
    OptionsData();

    // Compact JSON through the JSON library; values are clamped first, so nothing non-finite
    // or out of range is ever written.
    std::string ToJson() const;
    // The same with only the members whose value differs from `from` ("{}" when none does);
    // every member when `from` is null.
    std::string ChangesToJson(const OptionsData* from) const;

    // A record read from stored text: members missing or of the wrong kind keep their
    // default; values out of range are clamped and listed in `clamped`.
    struct Read;
    // An error for text that is not a JSON object (or nests too deeply).
    static platform::Result<Read> FromJson(std::string_view text);
};

struct OptionsData::Read {
    OptionsData data;
    std::vector<std::string> clamped;  // "buttonSize 1e+39 -> 400", one per altered member
    // Key bindings that could not be used as stored, each back at its default (or without the
    // key another binding took first): "keysLeft [\"Nope\"] -> A,Left".
    std::vector<std::string> rejected;
};

// An audio offset as the player reads it: "+40 ms", "0 ms", "-25 ms".
std::string AudioOffsetText(int offsetMs);

// Every setting the player can change, as process-wide statics that the menus edit and the
// record stores, and the settings panel component that shows and edits them. A song never
// reads them: it takes its RunSettings from them when it is set up.
class OptionsV2 : public platform::Component {
public:
    OptionsV2() = default;
    OptionsV2(const OptionsV2&) = default;

    // They hold the defaults of the settings table (from the start of the program) until the
    // store is read; the defaults are written there only.
    static inline float instVolume;
    static inline float voicesVolume;
    static inline float menuVolume;
    static inline float miscVolume;
    static inline int arrowPosition;
    static inline platform::Vector3 LeftPos;
    static inline platform::Vector3 DownPos;
    static inline platform::Vector3 UpPos;
    static inline platform::Vector3 RightPos;
    static inline float ButtonSize;
    // Milliseconds the player hears the music late by (their audio chain's latency): notes are
    // drawn and judged this much later than the chart says. Negative when they hear it early.
    static inline int audioOffsetMs;
    // The keyboard's keys for the lanes (left, down, up, right) and for pause.
    static inline std::array<KeyBinding, 4> laneKeys;
    static inline KeyBinding pauseKeys;
    // An OnScreenControls.
    static inline int onScreenControls;
    // The frame rate the game is held to: kMaxFpsDisplay (the display's refresh rate, or 60 when
    // the display does not say), kMaxFpsUnlimited, or frames per second.
    static constexpr int kMaxFpsDisplay = 0;
    static constexpr int kMaxFpsUnlimited = -1;
    static inline int maxFps;
    // Whether presenting waits for the display's refresh (no tearing, up to a frame more lag).
    static inline bool vsync;
    // Milliseconds the player's display shows a picture late by: notes are drawn this much ahead
    // of the chart clock, so they reach the receptors on time as seen; judging and sound stay.
    static inline int visualOffsetMs;
    static OnScreenControls OnScreenControlsMode() { return static_cast<OnScreenControls>(onScreenControls); }
    // A JudgementPlace.
    static inline int judgementPlace;
    static JudgementPlace JudgementPlaceMode() { return static_cast<JudgementPlace>(judgementPlace); }
    // A ScrollSpeed's text ("chart", "x1.5", "c500").
    static inline std::string scrollSpeed;
    // A FailMode.
    static inline int failMode;
    // How fast the song plays (0.5 to 2, pitch kept); the chart runs at the same rate.
    static inline float musicRate;
    // The lanes' colours and the live meters (NotePalette.h, LiveMeters.h).
    static inline int notePalette;
    static inline std::string noteColors;
    static inline bool hitErrorBar;
    static inline bool judgementCounter;
    static inline bool earlyLate;
    static inline bool accuracyMeter;
    // The pack store's web address; empty for the content's own folder store (PackStoreSetting.h).
    static inline std::string packStore;
    // The score server's address, as NormaliseServerAddress writes it; empty: offline.
    static inline std::string onlineServer;
    // The lane cover: percent of the lanes' height, a LaneCoverSide, and the keys that move its
    // edge up and down the screen during play.
    static inline int laneCoverPercent;
    static inline int laneCoverSide;
    static inline std::array<KeyBinding, 2> coverKeys;
    // Opacity of the dark strip behind each side's lanes (0: none).
    static inline float laneBackgroundOpacity;
    // Tones down full-screen flashes, the beat's camera bops and flashes in videos.
    static inline bool reducedFlashing;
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
    platform::Toggle* ShowAdsToggle = nullptr;
    platform::Toggle* JudgementPlaceToggle = nullptr;  // on: by the lanes
    platform::Text* audioOffsetText = nullptr;
    platform::Text* visualOffsetText = nullptr;
    platform::Text* maxFpsText = nullptr;
    platform::Toggle* VsyncToggle = nullptr;
    platform::Text* musicRateText = nullptr;

    // Reads every setting from the preferences store (the defaults where nothing is stored or
    // the stored record is unreadable; values out of range are clamped and logged; nothing is
    // written back). An unreadable record (a hand edit gone wrong) is never replaced by the
    // defaults: its text is copied beside the store ("optionsdata.broken-1.json", once per
    // text), the player is told, and saves in this run write only the settings the player
    // changed; when no copy could be made, nothing is saved and the record stays as it is.
    static void LoadOptionsData();
    void SaveOptionsData();
    // Writes the statics as the stored record; false (logged, with a notice for the player)
    // when the store refused it. After an unreadable record: only what differs from the
    // defaults it was read as, and nothing at all while that is nothing.
    static bool SaveCurrentOptions();
    // Whether the settings have been read from the store in this run, so a save at quit keeps
    // what the player chose and never overwrites a record that could not be read.
    static bool Loaded() { return loaded_; }
    static void ResetLoaded() {
        loaded_ = false;
        storedRecord_ = StoredRecord::Readable;
    }
    // Sets one setting by its stored name ("enableBotPlay", "arrowPos", "instVol", ...) from
    // text; the error says what is wrong with the name or the value.
    static platform::Result<void> SetOption(std::string_view name, std::string_view value);
    static bool SetOptionByName(std::string_view name, std::string_view value) { return SetOption(name, value).Ok(); }

    void OnInstSliderChange(float value);
    void OnVoicesSliderChange(float value);
    void OnMenuSliderChange(float value);
    void OnMiscSliderChange(float value);
    void ToggleDownScroll(bool isActive);
    void ToggleHitbox(bool isActive);
    void ToggleGhostTapping(bool isActive);
    void ToggleBotPlay(bool isActive);
    // The player's "Show ads": off takes the banner down at once and starts weeks without ads.
    void ToggleShowAds(bool isActive);
    // On shows the judgement popups by the lanes, off on the stage.
    void ToggleJudgementPlace(bool byLanes);
    // The panel's - and + beside the audio offset: `stepMs` down or up, within the range.
    void StepAudioOffset(int stepMs);
    void ShowAudioOffset();
    // The visual offset's - and +, as the audio offset's.
    void StepVisualOffset(int stepMs);
    // The frame rate's - and +: to the next choice of display, 60, 120, 144, 240, unlimited.
    void StepMaxFps(int step);
    void ToggleVsync(bool isActive);
    // The music rate's - and +: one step of the settings table down or up.
    void StepMusicRate(int steps);
    void ShowMusicRate();
    void ShowFramePacing();

    static OptionsData Current();
    static void Apply(const OptionsData& data);

protected:
    void OnCreate() override;
    void OnFirstActive() override;

private:
    friend std::span<const SettingDescriptor> Settings();
    // False when the store itself could not be read.
    static bool ReadOptionsData();
    void LoadOptionsUI();
    void TogglePosition(bool isOn, int index);

    static inline bool downscroll_;
    static inline bool hitbox_;
    static inline bool ghostTapping_;
    static inline bool botPlay_;
    static inline bool loaded_ = false;
    // What the store held when the settings were last read.
    enum class StoredRecord {
        Readable,  // or absent: saves write the whole record
        SetAside,  // unreadable, its text copied beside the store: saves write only changes
        Unkept,    // unreadable, and no copy could be made: nothing is saved over it
    };
    static inline StoredRecord storedRecord_ = StoredRecord::Readable;
};

}  // namespace menu
