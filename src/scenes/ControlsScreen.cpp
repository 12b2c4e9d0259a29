// The controls panel: a row per lane and for pause with its two key slots and what a gamepad
// uses, the on-screen controls choice below, Reset and Back.
#include "scenes/ControlsScreen.h"

#include <array>
#include <string>

#include "menu/ControlsPanel.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Selectable.h"
#include "scenes/AuthoredAssets.h"
#include "scenes/SceneBuilding.h"

namespace scenes {
namespace {

using platform::Color;
using platform::RectTransform;
using platform::Text;
using platform::Transform;
using platform::Vector2;

// A button whose label the panel rewrites.
Text& SlotButton(platform::Engine& engine, const std::string& name, Transform& parent, Vector2 position, Vector2 size,
                 std::function<void()> onClick) {
    // The button starts with an empty label, and the Text child that MakeButton gives it is
    // returned for the panel to fill in.
    platform::Button& button = MakeButton(engine, name, parent, {0.5f, 0.5f}, position, size, "", std::move(onClick));
    Text& label = *button.gameObject().GetComponentInChildren<Text>(true);
    label.richText = true;  // the slot waiting for its key is coloured
    return label;
}

}  // namespace

// Builds the screen as one root with two children: the content with the rows and buttons, and the
// capture overlay. The root carries the focus scope and the ControlsPanel, whose methods the
// button callbacks call; the panel in turn is given pointers to the labels, images and overlay it
// works on.
void BuildControlsScreen(platform::Engine& engine, Transform& canvas, menu::OptionsParts& options) {
    AuthoredAssets& art = AuthoredAssets::Get();
    RectTransform& screen = MakeStretched(engine, "Controls Screen", canvas);
    RectTransform& body = MakeStretched(engine, "Controls Screen Content", screen.transform());
    auto& scope = screen.gameObject().AddComponent<platform::FocusScope>();
    // These paths are spelled from object names made further down: "Controls " plus the row's name
    // plus the slot number, here "Left" and 1. Renaming the content object, the first row or the
    // Back button means changing them here too.
    scope.defaultSelection = "Controls Screen Content/Controls Left 1";
    scope.backButton = "Controls Screen Content/Controls Back";
    // Starts hidden; the rest is built under the inactive object.
    screen.gameObject().SetActive(false);
    // The options keep both levels: the root to show or hide, and the content inside it.
    options.Controls = screen.gameObject();
    options.ControlsContainer = body;
    // The callbacks below hold this component by reference. It sits on the root, above the buttons
    // that call it.
    auto& panel = screen.gameObject().AddComponent<menu::ControlsPanel>();
    Transform& content = body.transform();

    RectTransform& back = MakeRect(engine, "Controls Backdrop", content, {0.5f, 0.5f}, {0, 0}, {1120, 640});
    AddImage(back, art.Sprite("menu/panel"), Color::White(), platform::Image::Type::Sliced);
    MakeLabel(engine, "Controls Title", content, {0.5f, 0.5f}, {0, 250}, {400, 50}, "CONTROLS", 40, kCentre,
              Color::White(), true);

    const Color heading{0.75f, 0.75f, 0.85f, 1};
    MakeLabel(engine, "Controls Key 1 Heading", content, {0.5f, 0.5f}, {-150, 190}, {220, 30}, "Key", 22, kCentre,
              heading, true);
    MakeLabel(engine, "Controls Key 2 Heading", content, {0.5f, 0.5f}, {90, 190}, {220, 30}, "Second key", 22, kCentre,
              heading, true);
    MakeLabel(engine, "Controls Pad Heading", content, {0.5f, 0.5f}, {360, 190}, {260, 30}, "Gamepad", 22, kCentre,
              heading, true);

    struct Row {
        const char* name;
        const char* label;
        const char* pad;
    };
    // A row's position here is the index passed to Btn_Slot and used in slotLabels, so the order
    // has to agree with the panel's. The array's size is kRows; with fewer entries than that, the
    // remaining names would be null and could not be made into strings. The gamepad column is
    // fixed text, not read from any binding.
    const std::array<Row, menu::ControlsPanel::kRows> rows{{
        {"Left", "Left", "D-pad left, X"},
        {"Down", "Down", "D-pad down, A"},
        {"Up", "Up", "D-pad up, Y"},
        {"Right", "Right", "D-pad right, B"},
        {"Pause", "Pause", "Start"},
    }};
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // Rows are 60 units apart from 135 down: 135, 75, 15, -45 and -105, which leaves room for
        // the message at -175.
        const float y = 135.0f - 60.0f * static_cast<float>(row);
        const std::string name = std::string("Controls ") + rows[row].name;
        MakeLabel(engine, name + " Label", content, {0.5f, 0.5f}, {-400, y}, {200, 40}, rows[row].label, 26, kLeft,
                  Color::White(), true);
        for (std::size_t slot = 0; slot < 2; ++slot) {
            // The two slots stand at x = -150 and 90, under their headings. The callback copies
            // row and slot, because the loop variables are gone by the time of a click, and the
            // label is kept so the panel can rewrite it.
            panel.slotLabels[row][slot] =
                &SlotButton(engine, name + " " + std::to_string(slot + 1), content,
                            {-150.0f + 240.0f * static_cast<float>(slot), y}, {220, 50},
                            [&panel, row, slot] { panel.Btn_Slot(row, slot); });
        }
        MakeLabel(engine, name + " Pad", content, {0.5f, 0.5f}, {360, y}, {260, 40}, rows[row].pad, 22, kCentre,
                  heading, true);
    }

    // Empty until the panel has something to say.
    panel.message = &MakeLabel(engine, "Controls Message", content, {0.5f, 0.5f}, {0, -175}, {1000, 40}, "", 24,
                               kCentre, {1, 0.85f, 0.4f, 1}, true);

    MakeLabel(engine, "On-screen Controls Label", content, {0.5f, 0.5f}, {-370, -240}, {260, 40}, "On-screen controls",
              24, kLeft, Color::White(), true);
    const std::array<const char*, 3> modes{"Auto", "On", "Off"};
    // The index goes to Btn_Mode as a number, so Auto is 0, On is 1 and Off is 2; reordering the
    // names changes what each button chooses. The buttons stand at x = -150, -10 and 130, and with
    // a width of 130 there are 10 units between them.
    for (std::size_t mode = 0; mode < modes.size(); ++mode) {
        platform::Button& button =
            MakeButton(engine, std::string("On-screen ") + modes[mode], content, {0.5f, 0.5f},
                       {-150.0f + 140.0f * static_cast<float>(mode), -240}, {130, 50}, modes[mode],
                       [&panel, mode] { panel.Btn_Mode(static_cast<int>(mode)); });
        // Kept under the same index as the mode, so the panel can reach each button's picture.
        panel.modeImages[mode] = button.gameObject().GetComponent<platform::Image>();
    }
    panel.modeSprites = {art.Sprite("ui/button"), art.Sprite("menu/save")};
    MakeLabel(engine, "On-screen Controls Note", content, {0.5f, 0.5f}, {380, -240}, {260, 50},
              "Auto: shown once you touch the screen", 18, kCentre, heading, true);

    MakeButton(engine, "Controls Reset", content, {0.5f, 0.5f}, {-450, 250}, {150, 60}, "Reset",
               [&panel] { panel.Btn_Reset(); });
    MakeButton(engine, "Controls Back", content, {0.5f, 0.5f}, {470, 250}, {150, 60}, "Back",
               [&panel] { panel.Btn_Back(); });

    // Over everything while a key is awaited: nothing to select, and a click cancels.
    RectTransform& overlay = MakeStretched(engine, "Controls Capture", screen.transform());
    // A child of the screen rather than of the content, and made after it. No sprite is given,
    // only black at a quarter opacity, so the rows stay visible behind it.
    AddImage(overlay, nullptr, {0, 0, 0, 0.25f});
    // Neither defaultSelection nor backButton is set, unlike in the screen's own scope, so this
    // one offers no button to choose or go back with.
    overlay.gameObject().AddComponent<platform::FocusScope>();
    overlay.gameObject().AddComponent<platform::PointerEvents>().onClick.AddListener(
        [&panel](const platform::PointerEventData&) { panel.Btn_CancelCapture(); });
    // Hidden until a key is awaited; the panel gets the pointer below to switch it.
    overlay.gameObject().SetActive(false);
    panel.captureOverlay = &overlay.gameObject();
}

}  // namespace scenes
