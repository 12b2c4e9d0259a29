/*
 * Runs the server address and account controls of the options. A button has ReadyToSend check the
 * fields, starts a request and notes its kind in pending_; OnFrame polls request_ and finishes the
 * work, going on from a created account to a login. ReadyToSend refuses while request_ is set, so
 * pending_ and pendingName_ belong to the one request in flight.
 */
#include "menu/OnlinePanel.h"

#include "content/Online.h"
#include "content/OnlineApi.h"
#include "menu/OptionsV2.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"
#include "platform/web/WebRequest.h"

namespace menu {

void OnlinePanel::Say(const std::string& message) {
    if (messageText) messageText->text = message;
}

void OnlinePanel::Refresh() {
    content::Online& online = content::Online::Shared();
    // Online gets the address before it is asked for the login below.
    online.SetServer(OptionsV2::onlineServer);
    // Text the player is still typing is left alone.
    if (serverField && !serverField->HasTyping()) serverField->SetValueWithoutNotify(OptionsV2::onlineServer);
    if (!statusText) return;
    if (OptionsV2::onlineServer.empty()) {
        statusText->text = "Offline: runs stay on this machine.";
    } else if (const auto login = online.Login()) {
        statusText->text = "Logged in as <color=white>" + login->name + "</color>: finished runs are sent for checking.";
        // Filled in only when empty, so a name already typed is kept.
        if (nameField && nameField->Value().empty()) nameField->SetValueWithoutNotify(login->name);
    } else {
        statusText->text = "Not logged in: finished runs wait until you log in.";
    }
}

void OnlinePanel::SaveServer() {
    if (!serverField) return;
    // A refused address leaves the setting as it was and the typed text in the field, ready to be
    // corrected.
    if (auto set = OptionsV2::SetOption("onlineServer", serverField->Value()); !set) {
        Say(set.Error().message);
        return;
    }
    OptionsV2::SaveCurrentOptions();
    // The stored form may differ from what was typed. Writing it back makes field and setting
    // equal, so ReadyToSend does not save it again.
    serverField->SetValueWithoutNotify(OptionsV2::onlineServer);
    Say(OptionsV2::onlineServer.empty() ? "No server: the game stays offline." : "Server saved.");
    Refresh();
}

bool OnlinePanel::ReadyToSend() {
    if (request_) {
        Say("Waiting for the server...");
        return false;
    }
    // An address typed but not yet saved goes through SaveServer first, which hands it to Online
    // once accepted.
    if (serverField && serverField->Value() != OptionsV2::onlineServer) SaveServer();
    if (OptionsV2::onlineServer.empty()) {
        Say("Set the server's address first.");
        return false;
    }
    const std::string name = nameField ? nameField->Value() : std::string();
    const std::string password = passwordField ? passwordField->Value() : std::string();
    if (auto problem = content::CheckAccountName(name)) {
        Say(*problem);
        return false;
    }
    if (auto problem = content::CheckPassword(password)) {
        Say(*problem);
        return false;
    }
    return true;
}

void OnlinePanel::Btn_CreateAccount() {
    if (!ReadyToSend()) return;
    // The name is kept as sent, because the field can be edited before the answer comes and
    // OnFrame needs the same name to finish.
    pendingName_ = nameField->Value();
    request_ = content::Online::Shared().StartCreateAccount(pendingName_, passwordField->Value());
    pending_ = Pending::CreateAccount;
    Say("Creating the account...");
}

void OnlinePanel::Btn_LogIn() {
    if (!ReadyToSend()) return;
    pendingName_ = nameField->Value();
    request_ = content::Online::Shared().StartLogIn(pendingName_, passwordField->Value());
    pending_ = Pending::LogIn;
    Say("Logging in...");
}

void OnlinePanel::Btn_LogOut() {
    content::Online& online = content::Online::Shared();
    if (!online.Login()) {
        Say("Not logged in.");
        return;
    }
    online.LogOut();
    Say("Logged out.");
    Refresh();
}

void OnlinePanel::OnFrame() {
    if (!request_ || !request_->IsDone()) return;
    // Taken out of the member first, which leaves request_ free for the login that follows a new
    // account.
    const auto request = std::move(request_);
    request_.reset();
    content::Online& online = content::Online::Shared();
    if (pending_ == Pending::CreateAccount) {
        if (auto created = content::ReadCreateAccount(content::AnswerOf(*request)); !created) {
            Say("The account was not made: " + created.Error().message);
            pending_ = Pending::None;
            return;
        }
        // An account just made is logged in at once, with the same password.
        request_ = online.StartLogIn(pendingName_, passwordField ? passwordField->Value() : std::string());
        // The next finished request now takes the login path below. The password stays in its
        // field until that succeeds.
        pending_ = Pending::LogIn;
        Say("Account made; logging in...");
        return;
    }
    // Cleared before the answer is read, so success and failure both leave the panel idle.
    pending_ = Pending::None;
    if (auto logged = online.FinishLogIn(*request, pendingName_); !logged) {
        Say("Not logged in: " + logged.Error().message);
        return;
    }
    // Emptied only after a login that worked; after a failure the player can try again without
    // retyping.
    if (passwordField) passwordField->SetValueWithoutNotify("");
    Say("Logged in.");
    Refresh();
}

}  // namespace menu
