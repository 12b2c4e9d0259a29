/*
 * Stores the runs meant for the score server in an SQLite table, so they outlast the process. Each
 * operation first calls Open, which opens the database on first use and keeps the handle for later
 * calls. Enqueue adds a row, Unfinished lists those still to be sent or judged, and MarkSubmitted
 * and MarkFinished move them on. Rows are found by clientRunId; an update with an unknown id
 * changes nothing and still succeeds.
 */
#include "content/RunQueue.h"

#include <sqlite3.h>

#include <array>
#include <random>

#include <openssl/rand.h>

#include "content/ScoreHistory.h"
#include "platform/SqliteStatement.h"

namespace content {

using platform::Error;
using platform::Result;

namespace {

// The UNIQUE id makes a second insert of the same run fail. Row ids only rise, which gives Select
// its order of queueing. An existing table is left as it is, so a column added here does not reach
// databases made earlier.
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS online_runs ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, client_run_id TEXT NOT NULL UNIQUE, server TEXT NOT NULL, "
    "account TEXT NOT NULL, asset TEXT NOT NULL, difficulty INTEGER NOT NULL, rate REAL NOT NULL, "
    "chart_hash TEXT NOT NULL, settings TEXT NOT NULL, replay BLOB NOT NULL, claimed_score INTEGER NOT NULL, "
    "queued_at TEXT NOT NULL, state TEXT NOT NULL, run_id TEXT NOT NULL DEFAULT '', "
    "reason TEXT NOT NULL DEFAULT '', verified_score INTEGER, attempts INTEGER NOT NULL DEFAULT 0)";

// Enqueue and Select both rely on this order by position, so the three change together. Parameters
// count from 1 and result columns from 0: the replay is parameter 9 and column 8.
constexpr const char* kColumns =
    "client_run_id, server, account, asset, difficulty, rate, chart_hash, settings, replay, claimed_score, queued_at, "
    "state, run_id, reason, verified_score, attempts";

// These texts are stored in the rows, and the SQL below spells some of them out again. Renaming
// one would cut off rows already written.
constexpr std::array<std::pair<QueuedRunState, const char*>, 5> kStates{{
    {QueuedRunState::Queued, "queued"},
    {QueuedRunState::Submitted, "submitted"},
    {QueuedRunState::Verified, "verified"},
    {QueuedRunState::Rejected, "rejected"},
    {QueuedRunState::Refused, "refused"},
}};

QueuedRunState StateFromName(std::string_view name) {
    for (const auto& [state, text] : kStates) {
        if (name == text) return state;
    }
    return QueuedRunState::Queued;  // an unknown state is sent again; the server counts it once
}


}  // namespace

std::string_view QueuedRunStateName(QueuedRunState state) {
    for (const auto& [value, text] : kStates) {
        if (value == state) return text;
    }
    return "queued";
}

// Makes a random UUID of version 4: 16 bytes as 32 hex digits with 4 hyphens, 36 characters in
// all.
std::string NewClientRunId() {
    std::array<unsigned char, 16> bytes{};
    // RAND_bytes returns 1 on success; otherwise every byte is drawn again from the system's
    // random device.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        std::random_device device;
        for (auto& byte : bytes) byte = static_cast<unsigned char>(device());
    }
    // The version and variant bits are fixed and the rest stays random: 0xAB in byte 6 becomes
    // 0x4B, and 0xFF in byte 8 becomes 0xBF.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
        id += kHex[bytes[i] >> 4];
        id += kHex[bytes[i] & 15];
    }
    return id;
}

RunQueue::RunQueue(std::filesystem::path databaseFile, int busyTimeoutMs)
    : file_(std::move(databaseFile)), busyTimeoutMs_(busyTimeoutMs) {}

// Closing a null handle does nothing, so a queue that was never opened is fine here.
RunQueue::~RunQueue() { sqlite3_close(db_); }

// The message is read from the handle, so this has to be called before the handle is closed, as
// Open does.
Error RunQueue::Fail(const std::string& what) const {
    return Error{what + (db_ ? std::string(": ") + sqlite3_errmsg(db_) : std::string()), file_.string()};
}

Result<void> RunQueue::Open() const {
    if (db_) return {};
    // A failed open can still leave a handle, which holds the message and has to be closed.
    // Setting it back to null lets the next call try again.
    if (sqlite3_open_v2(file_.string().c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        Error error = Fail("cannot open the queue of runs to submit");
        sqlite3_close(db_);
        db_ = nullptr;
        return error;
    }
    // Set before the statements below, so they too wait for another connection's lock.
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (sqlite3_exec(db_, kCreate, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Error error = Fail("cannot prepare the queue of runs to submit");
        sqlite3_close(db_);
        db_ = nullptr;
        return error;
    }
    return {};
}

// Returns the run with its id and time filled in, and the caller needs that id to ask about the
// run later. Values already set are kept.
Result<QueuedRun> RunQueue::Enqueue(QueuedRun run) {
    if (auto opened = Open(); !opened) return opened.Error();
    if (run.clientRunId.empty()) run.clientRunId = NewClientRunId();
    if (run.queuedAt.empty()) run.queuedAt = UtcNowText();
    platform::SqliteStatement stmt(db_, std::string("INSERT INTO online_runs (") + kColumns +
                            ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)");
    if (!stmt.Ok()) return Fail("cannot queue the run");
    stmt.BindText(1, run.clientRunId);
    stmt.BindText(2, run.server);
    stmt.BindText(3, run.account);
    stmt.BindText(4, run.asset);
    sqlite3_bind_int(stmt.Get(), 5, run.difficulty);
    sqlite3_bind_double(stmt.Get(), 6, run.rate);
    stmt.BindText(7, run.chartHash);
    stmt.BindText(8, run.settingsText);
    // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes.
    sqlite3_bind_blob(stmt.Get(), 9, run.replay.data(), static_cast<int>(run.replay.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(stmt.Get(), 10, run.claimedScore);
    stmt.BindText(11, run.queuedAt);
    stmt.BindText(12, QueuedRunStateName(run.state));
    stmt.BindText(13, run.runId);
    stmt.BindText(14, run.reason);
    // A parameter left unbound is stored as NULL, which Select reads back as no score.
    if (run.verifiedScore) sqlite3_bind_int64(stmt.Get(), 15, *run.verifiedScore);
    sqlite3_bind_int(stmt.Get(), 16, run.attempts);
    if (sqlite3_step(stmt.Get()) != SQLITE_DONE) return Fail("cannot queue the run");
    return run;
}

// The condition becomes part of the SQL, so it must be fixed text; a value goes through the key,
// bound as ?1. An empty key is not bound, and a comparison with NULL matches no row, so Find with
// an empty id finds nothing.
Result<std::vector<QueuedRun>> RunQueue::Select(const std::string& where, const std::string& key) const {
    if (auto opened = Open(); !opened) return opened.Error();
    platform::SqliteStatement stmt(db_, std::string("SELECT ") + kColumns + " FROM online_runs " + where + " ORDER BY id");
    if (!stmt.Ok()) return Fail("cannot read the queue of runs to submit");
    if (!key.empty()) stmt.BindText(1, key);
    std::vector<QueuedRun> runs;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt.Get())) == SQLITE_ROW) {
        QueuedRun run;
        run.clientRunId = stmt.ColumnText(0);
        run.server = stmt.ColumnText(1);
        run.account = stmt.ColumnText(2);
        run.asset = stmt.ColumnText(3);
        run.difficulty = sqlite3_column_int(stmt.Get(), 4);
        run.rate = sqlite3_column_double(stmt.Get(), 5);
        run.chartHash = stmt.ColumnText(6);
        run.settingsText = stmt.ColumnText(7);
        const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt.Get(), 8));
        // The blob pointer holds only until the next step, hence the copy. An empty blob gives a
        // null pointer and a size of 0, which is an empty range.
        run.replay.assign(blob, blob + sqlite3_column_bytes(stmt.Get(), 8));
        run.claimedScore = sqlite3_column_int64(stmt.Get(), 9);
        run.queuedAt = stmt.ColumnText(10);
        run.state = StateFromName(stmt.ColumnText(11));
        run.runId = stmt.ColumnText(12);
        run.reason = stmt.ColumnText(13);
        // Reading NULL as an integer gives 0, so the type is checked first to keep "no score"
        // apart from a score of 0.
        if (sqlite3_column_type(stmt.Get(), 14) != SQLITE_NULL) run.verifiedScore = sqlite3_column_int64(stmt.Get(), 14);
        run.attempts = sqlite3_column_int(stmt.Get(), 15);
        runs.push_back(std::move(run));
    }
    // The loop also ends on an error such as a lock; the rows read so far are then dropped, so a
    // partial list never passes for the whole queue.
    if (rc != SQLITE_DONE) return Fail("cannot read the queue of runs to submit");
    return runs;
}

Result<std::vector<QueuedRun>> RunQueue::Unfinished() const {
    return Select("WHERE state IN ('queued', 'submitted')", {});
}

Result<std::vector<QueuedRun>> RunQueue::All() const { return Select("", {}); }

// A missing run is a success holding nothing; an error means the database could not be read.
Result<std::optional<QueuedRun>> RunQueue::Find(const std::string& clientRunId) const {
    auto runs = Select("WHERE client_run_id = ?1", clientRunId);
    if (!runs) return runs.Error();
    if (runs.Value().empty()) return std::optional<QueuedRun>();
    return std::optional<QueuedRun>(std::move(runs.Value().front()));
}

Result<void> RunQueue::MarkSubmitted(const std::string& clientRunId, const std::string& runId) {
    if (auto opened = Open(); !opened) return opened.Error();
    // State and run id change in one statement, so a row marked here never lacks the id needed to
    // ask for its verdict.
    platform::SqliteStatement stmt(db_, "UPDATE online_runs SET state = 'submitted', run_id = ?2 WHERE client_run_id = ?1");
    if (!stmt.Ok()) return Fail("cannot update a queued run");
    stmt.BindText(1, clientRunId);
    stmt.BindText(2, runId);
    if (sqlite3_step(stmt.Get()) != SQLITE_DONE) return Fail("cannot update a queued run");
    return {};
}

Result<void> RunQueue::MarkFinished(const std::string& clientRunId, QueuedRunState state, const std::string& reason,
                                    std::optional<std::int64_t> score) {
    if (auto opened = Open(); !opened) return opened.Error();
    platform::SqliteStatement stmt(db_, "UPDATE online_runs SET state = ?2, reason = ?3, verified_score = ?4 WHERE client_run_id = ?1");
    if (!stmt.Ok()) return Fail("cannot update a queued run");
    stmt.BindText(1, clientRunId);
    stmt.BindText(2, QueuedRunStateName(state));
    stmt.BindText(3, reason);
    // Without a score the column is set to NULL, which also clears an earlier one.
    if (score) sqlite3_bind_int64(stmt.Get(), 4, *score);
    if (sqlite3_step(stmt.Get()) != SQLITE_DONE) return Fail("cannot update a queued run");
    return {};
}

Result<void> RunQueue::CountAttempt(const std::string& clientRunId) {
    if (auto opened = Open(); !opened) return opened.Error();
    // The database does the adding, so no count is read first and none is lost to another
    // connection. The state stays as it is.
    platform::SqliteStatement stmt(db_, "UPDATE online_runs SET attempts = attempts + 1 WHERE client_run_id = ?1");
    if (!stmt.Ok()) return Fail("cannot update a queued run");
    stmt.BindText(1, clientRunId);
    if (sqlite3_step(stmt.Get()) != SQLITE_DONE) return Fail("cannot update a queued run");
    return {};
}

}  // namespace content
