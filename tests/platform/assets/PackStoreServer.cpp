/*
 * Serves a folder over HTTP on the loopback address and spoils chosen answers, so that tests can
 * drive a client's resume, check and cancel paths. One thread accepts connections and gives each
 * its own thread, which reads one request, logs it, answers and closes. Faults and the request log
 * sit in a shared block under one mutex; faults are keyed by the path as sent, escapes included.
 * WriteStoreIndex stands apart from the server and builds a store's index.json from the manifests
 * already in the folder.
 */
#include "PackStoreServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "platform/Sha256.h"
#include "platform/assets/PackManifest.h"

namespace assets_test {
namespace fs = std::filesystem;

PackStoreServer::PackStoreServer(fs::path root) {
    shared_->root = std::move(root);
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below.
    address.sin_port = 0;
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 64);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last: the socket already listens, so a client can connect as soon as the constructor
    // returns.
    thread_ = std::thread([this] { Serve(); });
}

PackStoreServer::~PackStoreServer() {
    // Set first so that paced answers leave their send loop. The shutdown then wakes the blocked
    // accept, and Serve ends.
    shared_->stopping = true;
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
    // Taken only after the accept thread is joined. Serve needs this mutex to add an answer, so
    // holding it across that join could deadlock.
    std::lock_guard lock(answersMutex_);
    for (auto& answer : answers_) answer.join();
}

void PackStoreServer::CutFirstAnswer(const std::string& path, std::size_t bytes) {
    std::lock_guard lock(shared_->mutex);
    shared_->cuts[path] = bytes;
}

// Unlike a cut, a flip stays for later requests. The offset counts from the start of the whole
// file, also when a range is asked for.
void PackStoreServer::FlipByte(const std::string& path, std::size_t offset) {
    std::lock_guard lock(shared_->mutex);
    shared_->flips[path] = offset;
}

void PackStoreServer::SetBytesPerSecond(std::size_t rate) {
    std::lock_guard lock(shared_->mutex);
    shared_->bytesPerSecond = rate;
}

std::vector<std::string> PackStoreServer::Requests() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->requests;
}

void PackStoreServer::Serve() {
    while (!shared_->stopping) {
        const int client = accept(listener_, nullptr, nullptr);
        if (client < 0) return;
        std::lock_guard lock(answersMutex_);
        answers_.emplace_back([client, shared = shared_] { Answer(client, shared); });
    }
}

void PackStoreServer::Answer(int client, const std::shared_ptr<Shared>& shared) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    // A client that connects and goes before asking (a cancelled download) is simply let go.
    const std::size_t pathStart = request.find(' ') + 1;
    // With no space in the request, find gives npos and the + 1 wraps to 0, so 0 means no path was
    // found.
    const std::size_t pathEnd = pathStart == 0 ? std::string::npos : request.find(' ', pathStart);
    if (request.find("\r\n\r\n") == std::string::npos || pathEnd == std::string::npos ||
        request.compare(pathStart, 1, "/") != 0) {
        close(client);
        return;
    }
    std::string path = request.substr(pathStart, pathEnd - pathStart);
    std::size_t from = 0;
    std::string range = "-";
    if (const auto at = request.find("Range: bytes="); at != std::string::npos) {
        // 13 is the length of "Range: bytes=". "120000-" is kept whole for the log, and stoul
        // stops at the dash, giving 120000.
        range = request.substr(at + 13, request.find("\r\n", at) - at - 13);
        from = std::stoul(range);
    }
    std::size_t cut = std::string::npos, flip = std::string::npos, rate = 0;
    {
        std::lock_guard lock(shared->mutex);
        shared->requests.push_back("GET " + path + " " + range);
        if (auto found = shared->cuts.find(path); found != shared->cuts.end()) {
            cut = found->second;
            shared->cuts.erase(found);
        }
        if (auto found = shared->flips.find(path); found != shared->flips.end()) flip = found->second;
        rate = shared->bytesPerSecond;
    }
    // %20 and friends back to bytes.
    std::string decoded;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%' && i + 2 < path.size()) {
            decoded += static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += path[i];
        }
    }
    // The leading slash is dropped because joining an absolute path would replace the root.
    const fs::path file = shared->root / fs::path(decoded.substr(1));
    std::string status = "200 OK", body, extra;
    if (decoded.find("..") != std::string::npos || !fs::is_regular_file(file)) {
        status = "404 Not Found";
        body = "missing";
    } else {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        body = bytes.str();
        // Changes one bit and keeps the length, so only a check of the content can notice.
        if (flip < body.size()) body[flip] = static_cast<char>(body[flip] ^ 0x20);
        if (range != "-") {
            status = "206 Partial Content";
            extra = "Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(body.size() - 1) + "/" +
                    std::to_string(body.size()) + "\r\n";
            // For 300000 bytes from 120000, the header says 120000-299999/300000 and 180000 bytes
            // remain. The min keeps substr from throwing when the start lies past the end.
            body = body.substr(std::min(from, body.size()));
        }
    }
    // Content-Length is the uncut size, so a cut shows as a connection that ended early.
    const std::string head = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra +
                             "Connection: close\r\n\r\n";
    // MSG_NOSIGNAL turns a vanished client into an error instead of a SIGPIPE that would end the
    // test process.
    send(client, head.data(), head.size(), MSG_NOSIGNAL);
    const std::size_t end = std::min(cut, body.size());
    // Twenty chunks a second, one per 50 ms pause. The minimum of 1 keeps a rate below 20 from
    // giving empty steps that never finish.
    const std::size_t chunk = rate > 0 ? std::max<std::size_t>(1, rate / 20) : end;
    for (std::size_t sent = 0; sent < end && !shared->stopping;) {
        const std::size_t step = std::min(chunk, end - sent);
        if (send(client, body.data() + sent, step, MSG_NOSIGNAL) <= 0) break;
        sent += step;
        if (rate > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    close(client);
}

// Packs must be written first. The version is the first 12 hex digits of the manifest's SHA-256,
// so a changed manifest gives a new version.
void WriteStoreIndex(const fs::path& root, const std::vector<std::string>& mirrors) {
    std::ostringstream index;
    index << R"({"packs": [)";
    bool first = true;
    for (const auto& entry : fs::directory_iterator(root / "packs")) {
        std::ifstream in(entry.path() / "manifest.json", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const auto name = entry.path().filename().string();
        const auto manifest = platform::assets::ParsePackManifest(text.str(), name, name);
        index << (first ? "" : ", ") << R"({"name": ")" << name << R"(", "version": ")"
              << platform::Sha256Hex(text.str()).substr(0, 12) << R"(", "size": )" << manifest.TotalBytes() << "}";
        first = false;
    }
    index << R"(], "mirrors": [)";
    for (std::size_t i = 0; i < mirrors.size(); ++i) index << (i ? ", " : "") << '"' << mirrors[i] << '"';
    index << "]}";
    std::ofstream(root / "index.json", std::ios::binary) << index.str();
}

}  // namespace assets_test
