#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/Result.h"

namespace content {

// Who the player is logged in as, on which server. The token is a secret: it lives in a file of
// its own in the data folder that only the player can read (mode 0600), never in the settings
// record, and is never logged.
struct OnlineLogin {
    std::string server;
    std::string name;
    std::string token;
    std::string expiresAt;
};

// The login file of a data folder.
std::filesystem::path LoginFile(const std::filesystem::path& dataFolder);
// Nothing when there is no login (or the file does not read: the player logs in again).
std::optional<OnlineLogin> ReadLogin(const std::filesystem::path& file);
// Written whole or not at all (a temporary file of mode 0600, synced, renamed over the old one).
platform::Result<void> WriteLogin(const std::filesystem::path& file, const OnlineLogin& login);
platform::Result<void> ForgetLogin(const std::filesystem::path& file);

}  // namespace content
