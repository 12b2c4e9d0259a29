// The install rate of the demo's "lumara" pack from a pack store on the web: the store is the
// demo content served by scripts/serve-pack-store.py on 127.0.0.1 (started here), each run
// downloads, verifies and installs the whole pack into an empty data folder.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Log.h"
#include "platform/assets/AssetPacks.h"
#include "platform/assets/Catalogue.h"

// Times pack downloads against a local child process whose address is only known once it prints
// it. StoreServer's constructor blocks on a pipe for that line, and its destructor stops the
// child, so the server lives as long as the benchmark function. The store address and the current
// catalogue are process-wide state: they are set before a download and reset after the loop.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using platform::assets::AssetPacks;
using platform::assets::Catalogue;

// The serve script as a child process, with the address it printed.
class StoreServer {
public:
    StoreServer() {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string script = std::string(BEATDUEL_SOURCE_DIR) + "/scripts/serve-pack-store.py";
        const std::string content = BEATDUEL_DEMO_CONTENT;
        const char* argv[] = {"python3", script.c_str(), "--content", content.c_str(), "--port", "0", "--quiet", nullptr};
        // posix_spawnp returns an error number rather than setting pid_ reliably, so a failure
        // puts pid_ back to -1 and the destructor has nothing to stop.
        if (posix_spawnp(&pid_, "python3", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its write end before reading: while it stayed open, a child that
        // exits without printing would leave fgets waiting forever instead of seeing end of file.
        close(out[1]);
        // "serving N packs from ... at http://127.0.0.1:PORT/"
        std::FILE* in = fdopen(out[0], "r");
        char line[1024] = {};
        if (in && std::fgets(line, sizeof line, in)) {
            const std::string text = line;
            if (const auto at = text.find("http://"); at != std::string::npos) url_ = text.substr(at, text.find_last_not_of("\n") - at + 1);
        }
        if (in) std::fclose(in);
    }
    ~StoreServer() {
        // The guard matters because kill with -1 would signal every process the user may signal.
        if (pid_ > 0) {
            kill(pid_, SIGINT);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Url() const { return url_; }

private:
    pid_t pid_ = -1;
    std::string url_;
};

void BM_InstallDemoPackOverHttp(benchmark::State& state) {
    if (!fs::exists(fs::path(BEATDUEL_DEMO_CONTENT) / "packs/lumara/manifest.json")) {
        state.SkipWithError("no demo content");
        return;
    }
    platform::Log::SetEcho(false);
    StoreServer server;
    if (server.Url().empty()) {
        state.SkipWithError("the pack store server did not start");
        return;
    }
    const fs::path data = fs::temp_directory_path() / ("beatduel-bench-packs-" + std::to_string(getpid()));
    AssetPacks::SetStoreUrl(server.Url());
    std::int64_t bytes = 0;
    for (auto _ : state) {
        // Clearing the folder and the catalogue is untimed; without it, later runs would start
        // with the pack already installed. The reset comes first, as both paths are set on the
        // current catalogue.
        state.PauseTiming();
        fs::remove_all(data);
        Catalogue::ResetCurrent();
        Catalogue::Current().SetContentRoot(BEATDUEL_DEMO_CONTENT);
        Catalogue::Current().SetDataFolder(data);
        state.ResumeTiming();
        auto download = AssetPacks::Download("lumara");
        download->Wait();
        if (download->Failed()) {
            state.SkipWithError(download->Error().c_str());
            break;
        }
        bytes += download->TotalBytes();
    }
    state.SetBytesProcessed(bytes);
    AssetPacks::SetStoreUrl({});
    Catalogue::ResetCurrent();
    fs::remove_all(data);
}
// Wall-clock time, because the main thread waits in Wait and the server's work is in another
// process.
BENCHMARK(BM_InstallDemoPackOverHttp)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
