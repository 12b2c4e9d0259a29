/*
 * Keeps the player's login for the chosen server and passes finished runs to a RunSubmitter. The
 * login is read from the data folder at construction, changed by FinishLogIn and LogOut, and
 * filtered by Login to the current server. The submitter is made on demand by StartSubmitter, so
 * each change of login or server also has to be handed to an existing one.
 */
#include "content/Online.h"

#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/StaticReset.h"

namespace content {

namespace {

std::unique_ptr<Online>& SharedSlot() {
    static std::unique_ptr<Online> shared;
    return shared;
}

bool& EnabledFlag() {
    static bool enabled = false;
    return enabled;
}

const platform::StaticResetRegistration kReset([] {
    SharedSlot().reset();
    EnabledFlag() = false;
});

}  // namespace

Online& Online::Shared() {
    auto& slot = SharedSlot();
    if (!slot) slot.reset(new Online());
    return *slot;
}

// References from Shared() are dangling after this; the next Shared() call builds a new object and
// reads the login file again.
void Online::CloseShared() { SharedSlot().reset(); }

void Online::Enable(bool enabled) { EnabledFlag() = enabled; }

bool Online::Enabled() { return EnabledFlag(); }

Online::Online() : login_(ReadLogin(LoginFile(platform::DataFolder::Path()))) {}

Online::~Online() = default;

void Online::StartSubmitter() {
    if (submitter_ || !IsOnline()) return;
    // The queue lives beside the preferences, which decide first what becomes of a damaged file.
    (void)platform::Prefs::Shared();
    submitter_ = std::make_unique<RunSubmitter>(platform::DataFolder::Path() / "prefs.sqlite");
    submitter_->SetLogin(Login());
}

void Online::SetServer(const std::string& address) {
    if (address == server_) {
        // The address is the same, but IsOnline may have been false at the last attempt.
        StartSubmitter();
        return;
    }
    server_ = address;
    if (submitter_) submitter_->SetLogin(Login());
    StartSubmitter();
}

std::optional<OnlineLogin> Online::Login() const {
    // A login for another server is kept but not given out: logged in on A, a switch to B returns
    // nothing, and switching back to A returns it again.
    if (login_ && login_->server == server_) return login_;
    return std::nullopt;
}

std::shared_ptr<platform::web::WebRequest> Online::StartCreateAccount(const std::string& name, const std::string& password) {
    return platform::web::WebRequest::Send(CreateAccountRequest(server_, name, password));
}

std::shared_ptr<platform::web::WebRequest> Online::StartLogIn(const std::string& name, const std::string& password) {
    return platform::web::WebRequest::Send(LogInRequest(server_, name, password));
}

platform::Result<void> Online::FinishLogIn(const platform::web::WebRequest& request, const std::string& name) {
    auto token = ReadLogIn(AnswerOf(request));
    if (!token) return token.Error();
    OnlineLogin login{server_, name, token.Value().token, token.Value().expiresAt};
    // A failed write costs only the stored copy; the login below still takes effect.
    if (auto kept = WriteLogin(LoginFile(platform::DataFolder::Path()), login); !kept) {
        // Logged in for this run of the game all the same.
        platform::Log::Warning("Online: " + kept.Error().Text());
    }
    login_ = std::move(login);
    StartSubmitter();
    // StartSubmitter returns early when a submitter exists, so that one has to be given the new
    // login here.
    if (submitter_) submitter_->SetLogin(Login());
    platform::Log::Line("Online: logged in as " + name + " on " + server_);
    return {};
}

void Online::LogOut() {
    // Sent before the reset because it needs the token, and to the login's own server, which may
    // differ from server_. The local logout does not wait for the answer.
    if (login_) logout_ = platform::web::WebRequest::Send(LogOutRequest(login_->server, login_->token));
    login_.reset();
    if (auto forgot = ForgetLogin(LoginFile(platform::DataFolder::Path())); !forgot)
        platform::Log::Warning("Online: " + forgot.Error().Text());
    if (submitter_) submitter_->SetLogin(std::nullopt);
}

std::optional<std::string> Online::QueueRun(QueuedRun run) {
    if (!IsOnline()) return std::nullopt;
    StartSubmitter();
    run.server = server_;
    if (const auto login = Login()) run.account = login->name;
    // The IsOnline check above and StartSubmitter together ensure that submitter_ is set here.
    auto queued = submitter_->Queue(std::move(run));
    if (!queued) {
        platform::Log::Warning("Online: the run cannot be queued for the server: " + queued.Error().Text());
        return std::nullopt;
    }
    // This id is what StatusOf takes to look the run up.
    return queued.Value().clientRunId;
}

std::optional<SubmissionStatus> Online::StatusOf(const std::string& clientRunId) const {
    if (!submitter_) return std::nullopt;
    return submitter_->StatusOf(clientRunId);
}

// Returns null when not online, so callers must check before using the request. Without a login
// for this server the name sent is empty.
std::shared_ptr<platform::web::WebRequest> Online::FetchBoard(const std::string& chartHash, int difficulty, double rate) const {
    if (!IsOnline()) return nullptr;
    const auto login = Login();
    return platform::web::WebRequest::Send(BoardRequest(server_, chartHash, difficulty, rate, 10, login ? login->name : ""));
}

}  // namespace content
