/*
 * Builds two screens out of rects, images, labels and buttons, and hands the pieces to the
 * components that run them. BuildMigrationScene lays three panels over one canvas, leaves just the
 * confirm panel active and stores pointers to the parts in a menu::BundleMigration on that canvas;
 * the buttons call back into it, and nothing here switches from one panel to the next.
 * BuildTitleScene needs less: a menu::TitleCard and one unseen button across the canvas. Both
 * start with BackgroundCanvas, which has to run before a sprite is looked up because it loads the
 * art.
 */
#include "scenes/MigrationScene.h"

#include "menu/BundleMigration.h"
#include "menu/TitleCard.h"
#include "scenes/AuthoredAssets.h"
#include "platform/ui/FocusScope.h"
#include "scenes/SceneBuilding.h"

namespace scenes {
namespace {
using platform::render::HorizontalAlign;
using platform::render::VerticalAlign;

// A sprite asked for further down needs its name or its folder in this list. The entry ending in a
// slash stands for what lies under it: the progress bar looks up both back and fill there.
void LoadArt(platform::Engine& engine) {
    AuthoredAssets::Get().Load(engine, ArtLifetime::Scene,
                               {"menu/background", "menu/logo", "ui/panel", "ui/loadingBar/", "ui/button"});
}

// A scene's canvas over the menu background, the scenes' art loaded first.
platform::GameObject& BackgroundCanvas(platform::Engine& engine, const char* name) {
    // Comes before the background's lookup below, and the builders count on it too: they ask for
    // the logo and the panel art once this function has returned.
    LoadArt(engine);
    platform::GameObject& canvas = MakeCanvas(engine, name, 0);
    AddImage(MakeStretched(engine, "Background", canvas.transform), AuthoredAssets::Get().Sprite("menu/background"));
    return canvas;
}

// Centred, but 45 lower than the middle: at 500 high it reaches from 205 above the canvas centre
// to 295 below it, which leaves the top to the logo. The FocusScope is added here for each panel,
// and the builder later fetches it with GetComponent and uses the result unchecked, so it must
// stay.
platform::RectTransform& Panel(platform::Engine& engine, const char* name, platform::Transform& canvas) {
    platform::RectTransform& panel = MakeRect(engine, name, canvas, {0.5f, 0.5f}, {0, -45}, {1000, 500});
    AddImage(panel, AuthoredAssets::Get().Sprite("ui/panel"), {1, 1, 1, 0.92f}, platform::Image::Type::Sliced);
    panel.gameObject().AddComponent<platform::FocusScope>();
    return panel;
}

}  // namespace

void BuildMigrationScene(platform::Engine& engine) {
    AuthoredAssets& art = AuthoredAssets::Get();
    platform::GameObject& canvasObject = BackgroundCanvas(engine, "Migration Canvas");
    platform::Transform& canvas = canvasObject.transform;
    platform::RectTransform& logo = MakeRect(engine, "Logo", canvas, {0.5f, 1}, {0, -70}, {300, 120});
    AddImage(logo, art.Sprite("menu/logo")).preserveAspect = true;
    auto& migration = canvasObject.AddComponent<menu::BundleMigration>();

    // Confirm.
    platform::RectTransform& confirm = Panel(engine, "Confirm Screen", canvas);
    // The label starts empty; the component gets its address, so the label must live as long as
    // the component may write to it.
    migration.questionText = &MakeLabel(engine, "Question", confirm.transform(), {0.5f, 1}, {0, -170}, {880, 260},
                                        "", 30, kCentre, {0.85f, 0.85f, 0.85f, 1}, true);
    // The handlers hold a reference to the component, which sits on the canvas these buttons hang
    // under, so it must not be removed while a button can still be clicked.
    MakeButton(engine, "Convert", confirm.transform(), {0.5f, 0}, {-150, 80}, {260, 80}, "Convert",
               [&migration] { migration.ConvertBundles(); });
    MakeButton(engine, "Later", confirm.transform(), {0.5f, 0}, {150, 80}, {260, 80}, "Later",
               [&migration] { migration.ReturnToMenu(); });
    migration.confirmScreen = &confirm.gameObject();
    // The back button is found by its object name, so this string has to change together with the
    // name given to the Later button above.
    confirm.gameObject().GetComponent<platform::FocusScope>()->backButton = "Later";

    // Progress.
    platform::RectTransform& process = Panel(engine, "Process Screen", canvas);
    migration.progressText = &MakeLabel(engine, "Progress Text", process.transform(), {0.5f, 0.5f}, {0, 70}, {880, 80},
                                        "", 32, kCentre, platform::Color::White(), true);
    platform::RectTransform& barBack = MakeRect(engine, "Progress Bar Back", process.transform(), {0.5f, 0.5f}, {0, -40}, {820, 36});
    AddImage(barBack, art.Sprite("ui/loadingBar/back"), platform::Color::White(), platform::Image::Type::Sliced);
    // 808 by 24 inside a back of 820 by 36 leaves an edge of 6 on each side.
    platform::RectTransform& bar = MakeRect(engine, "Progress Bar", barBack.transform(), {0.5f, 0.5f}, {0, 0}, {808, 24});
    platform::Image& fill = AddImage(bar, art.Sprite("ui/loadingBar/fill"), platform::Color::White(), platform::Image::Type::Filled);
    // A Filled image draws only this fraction of itself, so the bar starts out empty.
    fill.fillAmount = 0.0f;
    migration.progressImage = &fill;
    process.gameObject().SetActive(false);
    migration.processScreen = &process.gameObject();

    // Done, with what failed.
    platform::RectTransform& complete = Panel(engine, "Complete Screen", canvas);
    migration.completeText = &MakeLabel(engine, "Headline", complete.transform(), {0.5f, 1}, {0, -70}, {900, 90}, "",
                                        30, kCentre, platform::Color::White(), true);
    // The pivot at the top edge makes the list hang down from 130 below the panel's top to 380
    // below it. The buttons, 80 high and centred 70 above the bottom of the 500 high panel, begin
    // at 390, so the two don't touch.
    platform::RectTransform& failures = MakeRect(engine, "Failures", complete.transform(), {0.5f, 1}, {0, -130}, {900, 250}, {0.5f, 1});
    auto& list = AddLabel(failures, "", 22, {HorizontalAlign::Left, VerticalAlign::Top}, {1, 0.75f, 0.55f, 1}, true);
    migration.failureText = &list;
    // Calls the same method as Convert, so ConvertBundles has to cope with being started again
    // after a run has ended.
    auto& retry = MakeButton(engine, "Retry", complete.transform(), {0.5f, 0}, {-150, 70}, {260, 80}, "Retry",
                             [&migration] { migration.ConvertBundles(); });
    migration.retryButton = &retry.gameObject();
    MakeButton(engine, "Back", complete.transform(), {0.5f, 0}, {150, 70}, {260, 80}, "Back",
               [&migration] { migration.ReturnToMenu(); });
    complete.gameObject().SetActive(false);
    migration.completeScreen = &complete.gameObject();
    complete.gameObject().GetComponent<platform::FocusScope>()->backButton = "Back";
}

void BuildTitleScene(platform::Engine& engine) {
    AuthoredAssets& art = AuthoredAssets::Get();
    platform::GameObject& canvasObject = BackgroundCanvas(engine, "Title Canvas");
    platform::Transform& canvas = canvasObject.transform;
    auto& card = canvasObject.AddComponent<menu::TitleCard>();
    platform::RectTransform& logo = MakeRect(engine, "Logo", canvas, {0.5f, 0.5f}, {0, 60}, {640, 280});
    AddImage(logo, art.Sprite("menu/logo")).preserveAspect = true;
    MakeLabel(engine, "Hint", canvas, {0.5f, 0}, {0, 120}, {800, 50}, "Press Enter or click to play", 28, kCentre,
              {0.9f, 0.9f, 0.9f, 1});
    // The whole card is the button.
    platform::RectTransform& area = MakeStretched(engine, "Continue", canvas);
    // Alpha 0 keeps the image unseen, while it still gives the pointer a target as large as the
    // canvas.
    AddImage(area, nullptr, {0, 0, 0, 0});
    area.gameObject().AddComponent<platform::Button>().onClick.AddListener([&card] { card.Btn_Continue(); });
}

}  // namespace scenes
