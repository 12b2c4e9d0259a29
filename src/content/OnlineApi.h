#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/RunQueue.h"
#include "platform/Result.h"
#include "platform/web/WebRequest.h"

namespace content {

// The score server's HTTP API as the game speaks it: each request is built here and each answer
// read here, so the rest of the game deals in values and reasons a player can read.

// A server address as the player may write it: empty (offline), or http(s)://host[:port][/path]
// with no spaces, query or fragment; the written form drops trailing slashes.
platform::Result<std::string> NormaliseServerAddress(std::string_view text);
// Names the server takes: 3-24 letters, digits, '_' or '-'. Passwords: 8-256 bytes.
std::optional<std::string> CheckAccountName(std::string_view name);
std::optional<std::string> CheckPassword(std::string_view password);

struct LoginToken {
    std::string token;
    std::string expiresAt;
};

struct SubmitAnswer {
    std::string runId;
    QueuedRunState state = QueuedRunState::Submitted;
};

struct RunVerdict {
    QueuedRunState state = QueuedRunState::Submitted;  // Submitted while the server is re-playing it
    std::string reason;
    std::optional<std::int64_t> score;
};

struct BoardEntry {
    int rank = 0;
    std::string name;
    std::int64_t score = 0;
    double accuracy = 0;
    std::string playedAt;
};

// A chart's online board: the top runs and, when asked, the player's own place.
struct OnlineBoard {
    std::vector<BoardEntry> top;
    std::optional<BoardEntry> player;
};

platform::web::HttpRequest CreateAccountRequest(std::string_view server, std::string_view name, std::string_view password);
platform::web::HttpRequest LogInRequest(std::string_view server, std::string_view name, std::string_view password);
platform::web::HttpRequest LogOutRequest(std::string_view server, std::string token);
platform::web::HttpRequest SubmitRunRequest(const QueuedRun& run, std::string token);
platform::web::HttpRequest RunStatusRequest(std::string_view server, std::string_view runId, std::string token);
platform::web::HttpRequest BoardRequest(std::string_view server, std::string_view chartHash, int difficulty, double rate,
                                        int top, std::string_view aroundName);

// How a finished request ended: an answer (any status) or none (the server could not be reached).
struct Answer {
    bool reached = false;
    long status = 0;
    std::string body;
    std::string networkError;
};
Answer AnswerOf(const platform::web::WebRequest& request);

// The reason of an answer that is not a success, for the player: the server's own "error" text
// when it gives one.
std::string ReasonOf(const Answer& answer);

platform::Result<void> ReadCreateAccount(const Answer& answer);
platform::Result<LoginToken> ReadLogIn(const Answer& answer);
platform::Result<SubmitAnswer> ReadSubmit(const Answer& answer);
platform::Result<RunVerdict> ReadRunStatus(const Answer& answer);
platform::Result<OnlineBoard> ReadBoard(const Answer& answer);

}  // namespace content
