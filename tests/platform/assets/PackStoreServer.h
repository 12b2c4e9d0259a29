#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace assets_test {

// A static file server on 127.0.0.1 over a folder, with Range requests, that can also misbehave
// on purpose: cut a file's first answer short, change one byte of a file, or send slowly.
class PackStoreServer {
public:
    explicit PackStoreServer(std::filesystem::path root);
    ~PackStoreServer();
    PackStoreServer(const PackStoreServer&) = delete;
    PackStoreServer& operator=(const PackStoreServer&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // The first answer for `path` ("/packs/...") closes the connection after `bytes` of its body.
    void CutFirstAnswer(const std::string& path, std::size_t bytes);
    // Every answer for `path` has the byte at `offset` flipped.
    void FlipByte(const std::string& path, std::size_t offset);
    // Sends bodies at about this many bytes per second (0: at once).
    void SetBytesPerSecond(std::size_t rate);
    // "GET <path> <range header or ->" of every request so far.
    std::vector<std::string> Requests() const;

private:
    struct Shared {
        std::filesystem::path root;
        std::mutex mutex;
        std::map<std::string, std::size_t> cuts;
        std::map<std::string, std::size_t> flips;
        std::size_t bytesPerSecond = 0;
        std::vector<std::string> requests;
        std::atomic<bool> stopping{false};
    };
    static void Answer(int client, const std::shared_ptr<Shared>& shared);
    void Serve();

    int listener_ = -1;
    int port_ = 0;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::thread thread_;
    std::mutex answersMutex_;
    std::vector<std::thread> answers_;
};

// Writes index.json for the packs under root/packs/ (name, version, size from each manifest).
void WriteStoreIndex(const std::filesystem::path& root, const std::vector<std::string>& mirrors = {});

}  // namespace assets_test
