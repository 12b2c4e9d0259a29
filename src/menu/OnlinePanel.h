#pragma once

#include <memory>
#include <string>

#include "platform/Component.h"

namespace platform {
class Text;
class TextField;
namespace web {
class WebRequest;
}
}  // namespace platform

namespace menu {

// The Online section of the options: the server address (the onlineServer setting), and an
// account on that server (create, log in, log out). Requests run on their own threads; the panel
// looks at them once a frame and never waits. The password is held only in its field.
class OnlinePanel : public platform::Component {
public:
    platform::TextField* serverField = nullptr;
    platform::TextField* nameField = nullptr;
    platform::TextField* passwordField = nullptr;
    platform::Text* statusText = nullptr;  // who is logged in, or what the last request said
    platform::Text* messageText = nullptr;

    // Shows the stored address and login (when the panel opens).
    void Refresh();
    // Keeps the address typed (normalised) as the onlineServer setting, or says why it is refused.
    void SaveServer();
    void Btn_CreateAccount();
    void Btn_LogIn();
    void Btn_LogOut();

protected:
    void OnFrame() override;

private:
    enum class Pending { None, CreateAccount, LogIn };
    bool ReadyToSend();
    void Say(const std::string& message);
    std::shared_ptr<platform::web::WebRequest> request_;
    Pending pending_ = Pending::None;
    std::string pendingName_;
};

}  // namespace menu
