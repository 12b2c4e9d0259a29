#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

#include "menu/SettingsTable.h"
#include "platform/Math.h"
#include "platform/Result.h"

namespace menu {

// When the song shows its on-screen lane buttons (or lane hitboxes).
enum class OnScreenControls {
    Auto,  // once a finger has touched the screen in this run: a keyboard player's field stays clear
    On,
    Off,
};

// Where a song shows its judgement popups and combo counter.
enum class JudgementPlace {
    Stage,  // in their column on the stage, clear of the lanes
    Lanes,  // just under the player's receptors (over them with downscroll), centred on the lanes
};

// What ends a run besides the song's end.
enum class FailMode {
    Normal,       // a drained health bar
    NoFail,       // nothing: the bar stops at its floor, and the run is no best
    SuddenDeath,  // the first miss
};

// Which part of the lanes the lane cover hides.
enum class LaneCoverSide {
    Receptors,  // the top of the lanes (the bottom with downscroll), where the receptors are
    Entry,      // the far part, where the notes come in
};

// The settings one run plays, judges and draws with, taken from the settings once as the song
// scene starts (RunSettingsFromSettings) and kept for the whole run (a free-play song, or every
// song of a week), so a change on the options panel or from the command line reaches the next
// run, never the one under way. Nothing changes a setting during a run (the pause screen has no
// options); something that did would write the song's `settings` and lay out again what the
// song's setup laid out from it. Plain data:
// two runs with equal settings play alike. Which settings belong here is said by the settings
// table's rows (SettingDescriptor::run); no member has a default of its own.
struct RunSettings {
    float instVolume{};
    float voicesVolume{};
    float effectsVolume{};
    int arrowLayout{};  // the player's choice; a week may force another (ArrowPositionInPlay)
    bool downscroll{};
    bool hitbox{};
    bool ghostTapping{};
    bool botPlay{};
    // The on-screen buttons: anchored positions in the control canvas, and their size.
    platform::Vector3 buttonLeft{};
    platform::Vector3 buttonDown{};
    platform::Vector3 buttonUp{};
    platform::Vector3 buttonRight{};
    float buttonSize{};
    // Milliseconds the player hears the music late by: notes are drawn and judged this much
    // later than the chart says.
    int audioOffsetMs{};
    KeyBinding keysLeft{};
    KeyBinding keysDown{};
    KeyBinding keysUp{};
    KeyBinding keysRight{};
    KeyBinding keysPause{};
    int onScreenControls{};  // an OnScreenControls
    // Milliseconds the display shows a picture late by: notes are drawn this much ahead of the
    // chart clock; judging and sound stay.
    int visualOffsetMs{};
    int judgementPlace{};  // a JudgementPlace
    std::string scrollSpeed{};  // a ScrollSpeed's text (menu/ScrollSpeed.h)
    int failMode{};  // a FailMode
    // How fast the music plays, pitch kept; the chart clock runs at it, so grades stay in chart
    // time.
    float musicRate{};
    int notePalette{};          // a NotePalette (menu/NotePalette.h)
    std::string noteColors{};   // the custom palette's four colours, "#RRGGBB,..."
    // The live meters over the play, each shown or not.
    bool hitErrorBar{};
    bool judgementCounter{};
    bool earlyLate{};
    bool accuracyMeter{};
    int laneCoverPercent{};  // of the lanes' height
    int laneCoverSide{};     // a LaneCoverSide
    KeyBinding keysCoverUp{};
    KeyBinding keysCoverDown{};
    float laneBackgroundOpacity{};
    bool reducedFlashing{};

    bool operator==(const RunSettings&) const = default;

    OnScreenControls OnScreenControlsMode() const { return static_cast<OnScreenControls>(onScreenControls); }
    JudgementPlace JudgementPlaceMode() const { return static_cast<JudgementPlace>(judgementPlace); }
    FailMode FailModeOf() const { return static_cast<FailMode>(failMode); }
    LaneCoverSide LaneCoverSideMode() const { return static_cast<LaneCoverSide>(laneCoverSide); }
    // The keys of a lane: 0 left, 1 down, 2 up, 3 right.
    const KeyBinding& LaneKeys(std::size_t lane) const;
};

// The run settings as the settings stand now (the statics the table feeds).
RunSettings RunSettingsFromSettings();

// "instVol=0.75 voicesVol=0.75 ... judgementPlace=0": every member under its setting's stored
// name, as --option takes it, so a run's settings can be logged and given back.
std::string RunSettingsText(const RunSettings& settings);
// The settings RunSettingsText wrote, read back through the settings table's parsers; a run
// setting the text does not name (one added since it was written) takes its default. A name
// that is no run setting, or a value its parser refuses, is an error saying which.
platform::Result<RunSettings> RunSettingsFromText(std::string_view text);
std::ostream& operator<<(std::ostream& out, const RunSettings& settings);

}  // namespace menu
