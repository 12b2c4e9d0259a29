// The note colours and meters panel: the palette stepper, the four lane swatches (a click
// moves a lane to the next colour), the meters' switches and Back.
#include "scenes/NoteColorsScreen.h"

#include <array>
#include <string>

#include "menu/MenuV2.h"
#include "menu/NoteCustomization.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Selectable.h"
#include "scenes/AuthoredAssets.h"
#include "scenes/SceneBuilding.h"

namespace scenes {

using platform::Color;
using platform::RectTransform;

// The outer screen object is the one switched on and off; its content child goes to the options
// separately as NoteColorsContainer. The widgets are made empty where their text depends on
// settings (palette name, meter captions), and the panel gets a pointer to each one as it is made.
void BuildNoteColorsScreen(platform::Engine& engine, platform::Transform& canvas, menu::MenuV2& menu,
                           menu::OptionsParts& options) {
    AuthoredAssets& art = AuthoredAssets::Get();
    RectTransform& screen = MakeStretched(engine, "Note Colours Screen", canvas);
    RectTransform& body = MakeStretched(engine, "Note Colours Screen Content", screen.transform());
    auto& scope = screen.gameObject().AddComponent<platform::FocusScope>();
    // Both entries are paths from the screen object down to a button, so renaming the content
    // object or either button means changing them here as well.
    scope.defaultSelection = "Note Colours Screen Content/Palette Next";
    scope.backButton = "Note Colours Screen Content/Note Colours Back";
    // Switched off before the component and the widgets are added, so none of them shows while the
    // screen is being put together.
    screen.gameObject().SetActive(false);
    options.NoteColors = screen.gameObject();
    options.NoteColorsContainer = body;
    auto& panel = screen.gameObject().AddComponent<menu::NoteCustomization>();
    platform::Transform& content = body.transform();

    RectTransform& back = MakeRect(engine, "Note Colours Backdrop", content, {0.5f, 0.5f}, {0, 0}, {1120, 640});
    AddImage(back, art.Sprite("menu/panel"), Color::White(), platform::Image::Type::Sliced);
    MakeLabel(engine, "Note Colours Title", content, {0.5f, 0.5f}, {0, 250}, {600, 50}, "NOTES AND METERS", 40, kCentre,
              Color::White(), true);

    MakeLabel(engine, "Palette Caption", content, {0.5f, 0.5f}, {-400, 170}, {200, 40}, "Note colours", 26, kLeft);
    MakeButton(engine, "Palette Previous", content, {0.5f, 0.5f}, {-210, 170}, {60, 50}, "<", [&panel] { panel.StepPalette(-1); });
    panel.paletteLabel = &MakeLabel(engine, "Palette Name", content, {0.5f, 0.5f}, {40, 170}, {400, 40}, "", 26);
    MakeButton(engine, "Palette Next", content, {0.5f, 0.5f}, {290, 170}, {60, 50}, ">", [&panel] { panel.StepPalette(1); });

    // Both arrays run in the order of the lane index, which is also the index into panel.swatches
    // and the argument of NextLaneColor. The first supplies the sprite names, the second the
    // object names and captions; reordering one alone would put a caption under the wrong arrow.
    static constexpr std::array<const char*, 4> kLanes{"left", "down", "up", "right"};
    static constexpr std::array<const char*, 4> kLaneNames{"Left", "Down", "Up", "Right"};
    for (std::size_t lane = 0; lane < 4; ++lane) {
        // Lanes 0 to 3 land at -270, -90, 90 and 270, even about the centre, with 40 between
        // swatches 140 wide.
        const float x = -270.0f + 180.0f * static_cast<float>(lane);
        RectTransform& swatch = MakeRect(engine, std::string("Lane Colour ") + kLaneNames[lane], content, {0.5f, 0.5f}, {x, 30},
                                         {140, 140});
        panel.swatches[lane] = &AddImage(swatch, art.Sprite(std::string("tint/ui/lane/") + kLanes[lane]));
        // The lane is captured by value, since the loop variable is gone by the time of a click;
        // the panel can be a reference because it sits on the screen above the swatch.
        swatch.gameObject().AddComponent<platform::Button>().onClick.AddListener([&panel, lane] { panel.NextLaneColor(lane); });
        MakeLabel(engine, std::string("Lane Caption ") + kLaneNames[lane], content, {0.5f, 0.5f}, {x, -55}, {160, 30},
                  kLaneNames[lane], 22);
    }
    MakeLabel(engine, "Lane Colour Note", content, {0.5f, 0.5f}, {0, -95}, {900, 30},
              "Click a lane to change its colour (the palette becomes Custom)", 20, kCentre, {0.75f, 0.75f, 0.85f, 1});

    for (std::size_t meter = 0; meter < 4; ++meter) {
        // Two columns and two rows, filled across: meter 0 goes to (-200, -160), 1 to (200, -160),
        // 2 to (-200, -225) and 3 to (200, -225).
        const float x = meter % 2 == 0 ? -200.0f : 200.0f;
        const float y = meter < 2 ? -160.0f : -225.0f;
        platform::Button& button = MakeButton(engine, "Meter " + std::to_string(meter), content, {0.5f, 0.5f}, {x, y}, {340, 52},
                                              "", [&panel, meter] { panel.ToggleMeter(meter); });
        panel.meterLabels[meter] = button.gameObject().GetComponentInChildren<platform::Text>(true);
    }

    // The menu isn't part of this screen, so the handler keeps a Ref and looks it up at the click;
    // if the menu is gone, nothing happens.
    MakeButton(engine, "Note Colours Back", content, {0.5f, 0.5f}, {470, 250}, {150, 60}, "Back",
               [menu = platform::Ref<menu::MenuV2>(menu)] {
                   if (menu::MenuV2* live = menu.Get()) live->Btn_NoteColorsClose();
               });
}

}  // namespace scenes
