#pragma once

#include <stdexcept>
#include <string>

namespace server {

// A request the API refuses: the HTTP status and the sentence the client is shown as
// {"error": ...}. Thrown by the checks, answered in one place.
class RequestError : public std::runtime_error {
public:
    RequestError(int status, const std::string& message, int retryAfterSeconds = 0)
        : std::runtime_error(message), status(status), retryAfterSeconds(retryAfterSeconds) {}
    int status;
    int retryAfterSeconds;  // for 429: when to come back
};

}  // namespace server
