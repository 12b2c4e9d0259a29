// The Online screen: the server's address on top, the account's name and password below, the
// three account buttons, and what the server said.
#include "scenes/OnlineScreen.h"

#include "menu/MenuV2.h"
#include "menu/OnlinePanel.h"
#include "platform/ui/FocusScope.h"
#include "scenes/AuthoredAssets.h"
#include "scenes/SceneBuilding.h"
#include "scenes/TextFieldBox.h"

namespace scenes {

using platform::Color;
using platform::RectTransform;
using platform::Transform;

// Everything typed here stays in the three fields, whose addresses the OnlinePanel gets; the
// buttons pass no values, they only call its methods. Answers come back through statusText and
// messageText, which start out empty. The panel component sits on the screen object itself, above
// the widgets whose handlers refer to it.
void BuildOnlineScreen(platform::Engine& engine, Transform& canvas, menu::OptionsParts& options) {
    AuthoredAssets& art = AuthoredAssets::Get();
    RectTransform& screen = MakeStretched(engine, "Online Screen", canvas);
    RectTransform& body = MakeStretched(engine, "Online Screen Content", screen.transform());
    auto& scope = screen.gameObject().AddComponent<platform::FocusScope>();
    // Paths from the screen object through its content child; they must follow any change to those
    // object names.
    scope.defaultSelection = "Online Screen Content/Online Server";
    scope.backButton = "Online Screen Content/Online Back";
    // Off from the start and before the rest is added, so the screen stays hidden until something
    // activates the object stored in options.Online.
    screen.gameObject().SetActive(false);
    options.Online = screen.gameObject();
    options.OnlineContainer = body;
    auto& panel = screen.gameObject().AddComponent<menu::OnlinePanel>();
    Transform& content = body.transform();

    RectTransform& back = MakeRect(engine, "Online Backdrop", content, {0.5f, 0.5f}, {0, 0}, {1120, 640});
    AddImage(back, art.Sprite("menu/panel"), Color::White(), platform::Image::Type::Sliced);
    MakeLabel(engine, "Online Title", content, {0.5f, 0.5f}, {0, 250}, {400, 50}, "ONLINE", 40, kCentre, Color::White(), true);
    const Color quiet{0.75f, 0.75f, 0.85f, 1};
    MakeLabel(engine, "Online Note", content, {0.5f, 0.5f}, {0, 200}, {1000, 34},
              "Finished runs are re-played by the server, which shows only the scores it reproduces.", 20, kCentre,
              quiet, true);

    MakeLabel(engine, "Online Server Label", content, {0.5f, 0.5f}, {-400, 130}, {220, 40}, "Server", 26, kLeft,
              Color::White(), true);
    panel.serverField = &MakeTextField(engine, "Online Server", content, {0.5f, 0.5f}, {60, 130}, {640, 56},
                                       "none: the game stays offline", 24);
    // The limit counts bytes, not characters: in UTF-8 a letter outside ASCII uses up two or more
    // of the 200.
    panel.serverField->maxBytes = 200;
    // Enter does the same as the Save button. The submitted string is left unused because
    // SaveServer takes no argument and the panel already has the field.
    panel.serverField->onSubmit.AddListener([&panel](const std::string&) { panel.SaveServer(); });
    MakeButton(engine, "Online Save Server", content, {0.5f, 0.5f}, {450, 130}, {120, 56}, "Save",
               [&panel] { panel.SaveServer(); });

    MakeLabel(engine, "Online Name Label", content, {0.5f, 0.5f}, {-400, 50}, {220, 40}, "Name", 26, kLeft, Color::White(),
              true);
    panel.nameField = &MakeTextField(engine, "Online Name", content, {0.5f, 0.5f}, {-20, 50}, {480, 56},
                                     "3 to 24 letters, digits, _ or -", 24);
    // Agrees with the hint's upper limit, since each of the characters it lists takes one byte.
    // The lower limit of 3 is not something this field holds to.
    panel.nameField->maxBytes = 24;
    MakeLabel(engine, "Online Password Label", content, {0.5f, 0.5f}, {-400, -20}, {220, 40}, "Password", 26, kLeft,
              Color::White(), true);
    panel.passwordField = &MakeTextField(engine, "Online Password", content, {0.5f, 0.5f}, {-20, -20}, {480, 56},
                                         "at least 8 characters", 24, platform::TextField::Shows::Dots);
    // An upper bound only; the eight characters in the hint are a minimum, which is not enforced
    // by the field.
    panel.passwordField->maxBytes = 256;
    // Enter here logs in; creating an account takes a click on its own button. The name field has
    // no submit handler, so Enter there starts nothing.
    panel.passwordField->onSubmit.AddListener([&panel](const std::string&) { panel.Btn_LogIn(); });

    // The three buttons are made whatever the login state, so their methods may be called logged
    // in or out. Their edges run from -385 to -135, -100 to 100 and 130 to 330.
    MakeButton(engine, "Online Create Account", content, {0.5f, 0.5f}, {-260, -105}, {250, 60}, "Create account",
               [&panel] { panel.Btn_CreateAccount(); });
    MakeButton(engine, "Online Log In", content, {0.5f, 0.5f}, {0, -105}, {200, 60}, "Log in", [&panel] { panel.Btn_LogIn(); });
    MakeButton(engine, "Online Log Out", content, {0.5f, 0.5f}, {230, -105}, {200, 60}, "Log out",
               [&panel] { panel.Btn_LogOut(); });

    panel.statusText = &MakeLabel(engine, "Online Status", content, {0.5f, 0.5f}, {0, -175}, {1000, 40}, "", 24, kCentre,
                                  Color::White(), true);
    // Lets the status line carry markup, so text put into it may have its angle brackets read as
    // tags.
    panel.statusText->richText = true;
    panel.messageText = &MakeLabel(engine, "Online Message", content, {0.5f, 0.5f}, {0, -225}, {1000, 40}, "", 22,
                                   kCentre, {1, 0.85f, 0.4f, 1}, true);
    // The menu isn't handed to this builder, so the handler finds it through MenuV2::Instance at
    // the click and does nothing if there is none.
    MakeButton(engine, "Online Back", content, {0.5f, 0.5f}, {470, 250}, {150, 60}, "Back",
               [] { if (menu::MenuV2* menu = menu::MenuV2::Instance.Get()) menu->Btn_OnlineClose(); });
}

}  // namespace scenes
