// simulate with a preferences store that cannot be used as it should: the run plays to its
// end and says what happened, whatever the fault; a run that could not be stored says so and
// why, and exits with status 1.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Each case breaks the preferences store in its own data folder, runs the real binary on that
// folder through a shell and compares three things: exit status, printed output and the JSON
// report. The case's prepare step runs first, then Simulate gathers the results into an Outcome,
// and the test checks them against the text the case expects. A case with an empty expectation
// must exit with 0, and one with text must exit with 1 yet still finish the song.
struct Outcome {
    int status = -1;
    std::string output;
    std::string ended;
    std::string notStored;  // the report's reason, empty when it has none
};

Outcome Simulate(const fs::path& content, const fs::path& data, const fs::path& report) {
    // The paths are quoted because the case names, which become folder and file names, contain
    // spaces. Standard error is merged into the pipe so that warnings can be found in the output.
    const std::string command = std::string(BEATDUEL_BINARY) + " simulate --song Kaldor_bramble --bot --fps 200 --content \"" +
                                content.string() + "\" --data \"" + data.string() + "\" --report \"" + report.string() +
                                "\" 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    // The pipe is read to its end before pclose waits, otherwise a child that fills it would block
    // forever.
    char buffer[4096];
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) outcome.output.append(buffer, got);
    const int status = pclose(pipe);
    // A death by signal is folded into the shell's convention, so signal 11 gives 128 + 11 = 139
    // and cannot pass for the expected 0 or 1.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    // A missing or broken report leaves a document that is not an object, so both fields stay
    // empty and the check for "finished" fails with the output shown.
    rapidjson::Document document;
    document.Parse(text.str().c_str());
    if (document.IsObject() && document.HasMember("ended")) outcome.ended = document["ended"].GetString();
    if (document.IsObject() && document.HasMember("notStored")) outcome.notStored = document["notStored"].GetString();
    return outcome;
}

void Sql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // ASSERT leaves only this function, so the calling prepare step carries on after a failed
    // open.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

}  // namespace

TEST(StoredDataFaults, SimulatePlaysToTheEndWhateverTheStoreDoes) {
    const fs::path content = std::getenv("BEATDUEL_DEMO_CONTENT") ? std::getenv("BEATDUEL_DEMO_CONTENT") : "";
    if (!fs::exists(content / "content.json")) GTEST_SKIP() << "no demo content";
    testing_support::TempDir dir;
    struct Case {
        const char* what;
        std::function<bool(const fs::path& data)> prepare;  // false: cannot be made here, skipped
        // Matched as a substring that stops at the opening parenthesis, so the wording of the
        // reason is left free.
        const char* notStored;  // what the report says was not stored (and why); empty: all was
    };
    const Case cases[] = {
        {"a table of another layout",
         [](const fs::path& data) {
             Sql(data / "prefs.sqlite", "CREATE TABLE prefs (name TEXT, blob BLOB)");
             return true;
         },
         "the score Kaldor_bramble0 ("},
        {"garbage bytes",
         [](const fs::path& data) {
             // 5000 equal bytes lack the header of an SQLite file, yet this case expects exit
             // status 0 and nothing reported as unstored.
             std::ofstream(data / "prefs.sqlite", std::ios::binary) << std::string(5000, '\x13');
             return true;
         },
         ""},
        {"a read-only data folder",
         [](const fs::path& data) {
             Sql(data / "prefs.sqlite", "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, text_value TEXT, "
                                       "int_value INTEGER, is_int INTEGER NOT NULL DEFAULT 0)");
             // Root is not held back by permission bits, so the folder is made read-only by a
             // mount, which in turn needs root.
             if (geteuid() != 0) return false;
             if (mount("tmpfs", data.c_str(), "tmpfs", 0, "size=1m") != 0) return false;
             return mount("tmpfs", data.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
         },
         "1 run of the score history ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path data = dir.Path() / c.what;
        fs::create_directories(data);
        if (!c.prepare(data)) {
            std::printf("skipped \"%s\": needs root to mount a read-only folder\n", c.what);
            continue;
        }
        // The report goes beside the data folder, not into it, so it can be written even when that
        // folder is read-only.
        const Outcome outcome = Simulate(content, data, dir.Path() / (std::string(c.what) + ".json"));
        // The mount has to go before the temporary folder can be deleted. For the cases that
        // mounted nothing the call just fails, and its result is ignored.
        umount2(data.c_str(), MNT_DETACH);
        EXPECT_EQ(outcome.ended, "finished") << outcome.output;
        if (*c.notStored == '\0') {
            EXPECT_EQ(outcome.status, 0) << outcome.output;
            EXPECT_EQ(outcome.notStored, "") << outcome.output;
            continue;
        }
        EXPECT_EQ(outcome.status, 1) << outcome.output;
        EXPECT_NE(outcome.notStored.find(c.notStored), std::string::npos) << outcome.notStored;
        EXPECT_NE(outcome.output.find("warning: the run was not stored: "), std::string::npos) << outcome.output;
    }
}
