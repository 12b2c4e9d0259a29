#pragma once

#include <memory>
#include <optional>
#include <string>

#include "content/OnlineApi.h"
#include "content/OnlineLogin.h"
#include "content/RunSubmitter.h"
#include "platform/Result.h"
#include "platform/web/WebRequest.h"

namespace content {

// The game's side of the score server, for the menus and the song: the server address and the
// login, the runs it submits and the boards it fetches. Main thread only; nothing here waits for
// the network (requests run on their own threads and are polled, runs go through the submitter's
// thread). Off until the game's window enables it: simulate and the other commands never submit.
class Online {
public:
    static Online& Shared();
    // Stops the submitter; the next Shared() starts afresh (tests, a change of data folder).
    static void CloseShared();
    // The windowed game turns it on; everything else leaves it off (and nothing is queued).
    static void Enable(bool enabled);
    static bool Enabled();

    // The address the game talks to (the onlineServer setting, written as NormaliseServerAddress
    // writes it); empty: offline, and nothing is queued or fetched.
    void SetServer(const std::string& address);
    const std::string& Server() const { return server_; }
    bool IsOnline() const { return Enabled() && !server_.empty(); }
    // The login on the current server, if the player has one.
    std::optional<OnlineLogin> Login() const;

    // Account requests; the panel polls them and hands a finished log-in to FinishLogIn.
    std::shared_ptr<platform::web::WebRequest> StartCreateAccount(const std::string& name, const std::string& password);
    std::shared_ptr<platform::web::WebRequest> StartLogIn(const std::string& name, const std::string& password);
    // Keeps the login (a file only the player can read) and lets the queued runs go.
    platform::Result<void> FinishLogIn(const platform::web::WebRequest& request, const std::string& name);
    // Forgets the login here at once and tells the server (not waited for).
    void LogOut();

    // Queues a finished run for the current server (under the login's name, or the next login's).
    // Its clientRunId, or nothing when offline or the run could not be kept (logged).
    std::optional<std::string> QueueRun(QueuedRun run);
    std::optional<SubmissionStatus> StatusOf(const std::string& clientRunId) const;

    // The board of a chart at a difficulty and rate: the top ten and the player's place.
    std::shared_ptr<platform::web::WebRequest> FetchBoard(const std::string& chartHash, int difficulty, double rate) const;

    Online(const Online&) = delete;
    Online& operator=(const Online&) = delete;
    ~Online();

private:
    Online();
    void StartSubmitter();

    std::string server_;
    std::optional<OnlineLogin> login_;
    std::unique_ptr<RunSubmitter> submitter_;
    std::shared_ptr<platform::web::WebRequest> logout_;
};

}  // namespace content
