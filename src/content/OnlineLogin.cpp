/*
 * Keeps one login as a small JSON file of four strings. Reading treats every failure as having no
 * login, while writing and forgetting report theirs with the file's path. A write goes to a second
 * file beside the real one and takes its place only at the end, so a reader finds the old login or
 * the new one.
 */
#include "content/OnlineLogin.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <cstring>

#include "platform/Json.h"
#include "platform/RegularFile.h"

namespace content {

namespace fs = std::filesystem;
using platform::Error;
using platform::Result;

namespace {

constexpr std::size_t kMaxLoginFileBytes = 16 * 1024;

// One write may take only part of the text, so the loop goes on from where it stopped. An
// interrupted call is repeated; a result of 0 counts as failure, as it would otherwise loop
// forever.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace

fs::path LoginFile(const fs::path& dataFolder) { return dataFolder / "online-login.json"; }

std::optional<OnlineLogin> ReadLogin(const fs::path& file) {
    auto text = platform::ReadRegularFile(file, kMaxLoginFileBytes);
    if (!text) return std::nullopt;
    rapidjson::Document document;
    if (platform::ParseJson(text.Value(), document, 2) || !document.IsObject()) return std::nullopt;
    auto field = [&](const char* key) -> std::string {
        const auto found = document.FindMember(key);
        return found != document.MemberEnd() && found->value.IsString()
                   ? std::string(found->value.GetString(), found->value.GetStringLength())
                   : std::string();
    };
    OnlineLogin login{field("server"), field("name"), field("token"), field("expiresAt")};
    // Server, name and token are all needed to use a login; the expiry may be empty.
    if (login.server.empty() || login.name.empty() || login.token.empty()) return std::nullopt;
    return login;
}

Result<void> WriteLogin(const fs::path& file, const OnlineLogin& login) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> json(buffer);
    json.StartObject();
    for (const auto& [key, value] : {std::pair<const char*, const std::string*>{"server", &login.server},
                                     {"name", &login.name}, {"token", &login.token}, {"expiresAt", &login.expiresAt}}) {
        json.Key(key);
        json.String(value->c_str(), static_cast<rapidjson::SizeType>(value->size()));
    }
    json.EndObject();
    const std::string text(buffer.GetString(), buffer.GetSize());
    // Beside the target, because a rename replaces a file in one step only within one file system.
    const fs::path temporary = fs::path(file).concat(".new");
    ::unlink(temporary.c_str());
    // O_EXCL refuses a path that already exists, links included, so a leftover from an interrupted
    // write is removed first. The token is thus never written into a file with someone else's
    // permissions.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return Error{std::string("cannot keep the login: ") + std::strerror(errno), file.string()};
    // The mode is asked for at creation; a umask may only take bits away, so it is set again.
    const bool written = ::fchmod(fd, 0600) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    // Closing the file may change errno, so the reason of a failed write is saved first.
    const int savedErrno = errno;
    ::close(fd);
    // The rename is tried only after the text is complete and synced; on any failure the earlier
    // login stays in place.
    if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return Error{std::string("cannot keep the login: ") + std::strerror(written ? errno : savedErrno), file.string()};
    }
    return {};
}

Result<void> ForgetLogin(const fs::path& file) {
    // A file that is already gone counts as forgotten, so calling this twice succeeds.
    if (::unlink(file.c_str()) != 0 && errno != ENOENT)
        return Error{std::string("cannot forget the login: ") + std::strerror(errno), file.string()};
    return {};
}

}  // namespace content
