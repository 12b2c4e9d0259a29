/*
 * Keeps finished runs in the table score_history of the preferences database and works out a
 * chart's play count and best run from them. Open either prepares the table for writing or falls
 * back to reading it as it lies, and Upgrade adds the columns an older table lacks. Record puts a
 * run in pending_ and WritePending stores all that is held in one transaction, so a run that could
 * not be written is tried again with the next one, or a last time by the destructor. The has...
 * flags tell Select which columns it can ask for.
 */
#include "content/ScoreHistory.h"

#include <sqlite3.h>

#include <cmath>
#include <ctime>
#include <memory>

#include "platform/DataFolder.h"
#include "platform/Prefs.h"
#include "platform/SqliteUri.h"
#include "platform/SqliteStatement.h"

namespace content {

using platform::Error;
using platform::Result;

namespace {

// Shared and CloseShared both reach the one instance through this slot, which is empty until first
// use and again after closing.
std::unique_ptr<ScoreHistory>& SharedSlot() {
    static std::unique_ptr<ScoreHistory> shared;
    return shared;
}

// A new table gets every column here, while IF NOT EXISTS leaves an older one as it is, so a
// further column belongs both here and in Upgrade. AUTOINCREMENT keeps the id of a deleted row
// from being given to another run.
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS score_history ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL, asset TEXT NOT NULL, "
    "difficulty INTEGER NOT NULL, chart_hash TEXT NOT NULL, played_at TEXT NOT NULL, "
    "score INTEGER NOT NULL, sicks INTEGER NOT NULL, goods INTEGER NOT NULL, bads INTEGER NOT NULL, "
    "shits INTEGER NOT NULL, misses INTEGER NOT NULL, max_combo INTEGER NOT NULL, "
    "accuracy REAL NOT NULL, mean_error_ms REAL, bot INTEGER NOT NULL, ghost_tapping INTEGER NOT NULL, "
    "offset_ms INTEGER NOT NULL DEFAULT 0, no_fail INTEGER NOT NULL DEFAULT 0, replay BLOB, "
    "rate REAL NOT NULL DEFAULT 1.0)";

// The columns of the first layout, then those added since (an older table gains them through
// ALTER TABLE, its rows reading the default).
constexpr const char* kColumns =
    "kind, asset, difficulty, chart_hash, played_at, score, sicks, goods, bads, shits, misses, max_combo, "
    "accuracy, mean_error_ms, bot, ghost_tapping";
// SQLite adds a NOT NULL column to an existing table only with a default that is not null.
constexpr const char* kAddOffset = "ALTER TABLE score_history ADD COLUMN offset_ms INTEGER NOT NULL DEFAULT 0";
constexpr const char* kAddNoFail = "ALTER TABLE score_history ADD COLUMN no_fail INTEGER NOT NULL DEFAULT 0";
// The run's encoded replay (gameplay/Replay.h); NULL for runs kept without one.
constexpr const char* kAddReplay = "ALTER TABLE score_history ADD COLUMN replay BLOB";
// The music rate; the runs kept before it was played at 1.
constexpr const char* kAddRate = "ALTER TABLE score_history ADD COLUMN rate REAL NOT NULL DEFAULT 1.0";


bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// False also when the table's layout could not be read, so it means "not seen" rather than
// "certainly absent".
bool HasColumn(sqlite3* db, std::string_view column) {
    platform::SqliteStatement stmt(db, "SELECT name FROM pragma_table_info('score_history')");
    if (!stmt.Ok()) return false;
    while (sqlite3_step(stmt.Get()) == SQLITE_ROW) {
        if (stmt.ColumnText(0) == column) return true;
    }
    return false;
}

// SQLITE_OK when the schema can be read, else the primary result code that stopped it.
int ReadSchema(sqlite3* db) {
    // Opening a database does not read it yet; this query does, so it brings out lock, access and
    // format errors.
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt) == SQLITE_ROW ? SQLITE_OK : sqlite3_errcode(db);
    sqlite3_finalize(stmt);
    // Extended codes carry the primary one in the low byte: 526 (SQLITE_CANTOPEN_ISDIR) & 0xff is
    // 14, SQLITE_CANTOPEN.
    return rc & 0xff;
}

bool HasTable(sqlite3* db) {
    platform::SqliteStatement stmt(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'score_history'");
    return stmt.Ok() && sqlite3_step(stmt.Get()) == SQLITE_ROW;
}

}  // namespace

// Compares whole hundredths, so a float's 1.05, which widens to about 1.04999995, equals the
// double 1.05: both round to 105.
bool SameRate(double a, double b) { return std::lround(a * 100.0) == std::lround(b * 100.0); }

// Bot runs count for nothing, and no-fail runs count as plays but cannot be the best. Scores of
// 900, 1200 with no-fail and 900 give three plays and the first 900 as best, since an equal score
// does not replace an earlier one.
ChartStanding StandingOf(const std::vector<ScoreRun>& runs, RunKind kind, std::string_view asset, int difficulty,
                         double rate) {
    ChartStanding standing;
    for (const ScoreRun& run : runs) {
        if (run.bot || run.kind != kind || run.asset != asset || run.difficulty != difficulty) continue;
        if (!SameRate(run.rate, rate)) continue;
        ++standing.plays;
        if (run.noFail) continue;  // played, but it could not have been lost
        if (!standing.best || run.score > standing.best->score) standing.best = run;
    }
    return standing;
}

// This text is what the kind column stores; Select turns "week" back into Week and any other text
// into Song, so the two must change together.
std::string_view RunKindName(RunKind kind) { return kind == RunKind::Week ? "week" : "song"; }

std::string UtcNowText() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

ScoreHistory& ScoreHistory::Shared() {
    auto& slot = SharedSlot();
    const auto file = platform::DataFolder::Path() / "prefs.sqlite";
    // A changed data folder makes a new history here, so the returned reference must not be kept
    // across such a change or a CloseShared.
    if (!slot || slot->File() != file) {
        // The history shares the preferences' database file: it lets go of it with them.
        static const bool closesWithPrefs = (platform::Prefs::CloseWithShared(&ScoreHistory::CloseShared), true);
        (void)closesWithPrefs;
        // The preferences store decides first what becomes of a damaged database file.
        (void)platform::Prefs::Shared();
        // The new history is built before the old one is destroyed, and the old one's destructor
        // writes its held runs to its own file.
        slot = std::make_unique<ScoreHistory>(file);
    }
    return *slot;
}

void ScoreHistory::CloseShared() { SharedSlot().reset(); }

// A failed Open leaves db_ null: reads then report that the history is not open, and the next
// Record tries to open it again.
ScoreHistory::ScoreHistory(const std::filesystem::path& databaseFile, int busyTimeoutMs)
    : file_(databaseFile), busyTimeoutMs_(busyTimeoutMs) {
    (void)Open();
}

ScoreHistory::~ScoreHistory() {
    if (db_) {
        // Each insert commits by itself here, so one run that fails does not hold back the others,
        // unlike in WritePending.
        for (const HeldRun& held : pending_) (void)Insert(held);
    }
    CloseDb();
}

// Closing a null handle does nothing, so this may be called at any stage; the null left behind is
// what lets Open start over.
void ScoreHistory::CloseDb() {
    sqlite3_close(db_);
    db_ = nullptr;
}

// The message describes the latest call on the connection, so an error has to be built before a
// ROLLBACK or CloseDb.
Error ScoreHistory::Fail(std::string what) const {
    if (db_) what += std::string(" (") + sqlite3_errmsg(db_) + ")";
    return Error{std::move(what), file_.string()};
}

Result<void> ScoreHistory::Open() {
    // Callers can ask for an open store before each write at no cost once there is one.
    if (db_) return {};
    const std::string path = file_.string();
    if (platform::IsSpecialFile(file_)) return Error{"the score history is not a regular file", path};
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails; it holds the message and
        // still has to be closed.
        Error error = Fail("cannot open the score history");
        CloseDb();
        // A read-only folder may still hold a readable history, as it may readable preferences.
        if (!platform::Files::Exists(file_) || sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            CloseDb();
            // The error of the first attempt is returned, not that of the read-only one.
            return error;
        }
    }
    // The preferences use the same file, so a statement waits up to this long for a lock instead
    // of failing at once. It is set before the first read below.
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
    sqlite3_extended_result_codes(db_, 1);
    // Read-only, or a read-only folder that keeps SQLite from making the write-ahead files. A
    // busy or locked database is not: it is opened again for writing before the next run.
    if (sqlite3_db_readonly(db_, "main") == 1 || ReadSchema(db_) == SQLITE_CANTOPEN) return OpenForReading();
    Exec(db_, "PRAGMA journal_mode=WAL");
    // The journal mode stays with the file, but synchronous belongs to the connection and has to
    // be set at each open.
    Exec(db_, "PRAGMA synchronous=FULL");
    // Must come before Upgrade, which alters the table and needs it to exist.
    if (!Exec(db_, kCreate)) {
        Error error = Fail("cannot prepare the score history table");
        CloseDb();
        return error;
    }
    // A table that cannot be upgraded now (another process holds the database) is still read;
    // the upgrade is tried again before the next write.
    (void)Upgrade();
    return {};
}

Result<void> ScoreHistory::OpenForReading() {
    // A write-ahead database on a read-only disk cannot make its shared-memory file, so SQLite
    // refuses to read it; read it as it lies instead, as the preferences store does.
    if (ReadSchema(db_) != SQLITE_OK) {
        // The present connection is given up for one that treats the file as unchanging and so
        // needs no shared-memory file.
        CloseDb();
        const std::string uri = platform::ImmutableReadUri(file_);
        if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK ||
            ReadSchema(db_) != SQLITE_OK) {
            Error error = Fail("cannot read the score history");
            CloseDb();
            return error;
        }
        // A setting of the connection, so the reopened one needs it again.
        sqlite3_extended_result_codes(db_, 1);
    }
    // Nothing can be added to the table here, so the flags record what it has, and Select puts
    // constants in place of the rest.
    hasTable_ = HasTable(db_);
    hasOffset_ = hasTable_ && HasColumn(db_, "offset_ms");
    hasNoFail_ = hasTable_ && HasColumn(db_, "no_fail");
    hasReplay_ = hasTable_ && HasColumn(db_, "replay");
    hasRate_ = hasTable_ && HasColumn(db_, "rate");
    return {};
}

// Costs only four flag tests once the columns are there, so it can run before each write. If it
// stops part way, the columns already added keep their flags and the next call goes on from there.
Result<void> ScoreHistory::Upgrade() {
    // Another process may add a column between the look and the change: look again.
    auto add = [this](bool& has, const char* column, const char* alter, const char* what) -> Result<void> {
        if (has) return {};
        has = HasColumn(db_, column);
        if (has) return {};
        // A failed ALTER is no error if the column is there after all, because another process
        // added it in between.
        if (!Exec(db_, alter) && !HasColumn(db_, column)) return Fail(std::string("cannot add ") + what + " to the score history");
        has = true;
        return {};
    };
    TRY(add(hasOffset_, "offset_ms", kAddOffset, "the offset"));
    TRY(add(hasNoFail_, "no_fail", kAddNoFail, "the no-fail mark"));
    TRY(add(hasReplay_, "replay", kAddReplay, "replays"));
    TRY(add(hasRate_, "rate", kAddRate, "the music rate"));
    return {};
}

Result<void> ScoreHistory::Insert(const HeldRun& held) {
    const ScoreRun& run = held.run;
    // The 16 names in kColumns take ?1 to ?16 and the four after them ?17 to ?20; a name added to
    // kColumns shifts every later number, here and in Select.
    platform::SqliteStatement stmt(db_, std::string("INSERT INTO score_history (") + kColumns +
                            ", offset_ms, no_fail, replay, rate) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, "
                            "?15, ?16, ?17, ?18, ?19, ?20)");
    if (!stmt.Ok()) return Fail("cannot store a run of \"" + run.asset + "\"");
    stmt.BindText(1, RunKindName(run.kind));
    stmt.BindText(2, run.asset);
    sqlite3_bind_int(stmt.Get(), 3, run.difficulty);
    stmt.BindText(4, run.chartHash);
    stmt.BindText(5, run.playedAt);
    sqlite3_bind_int64(stmt.Get(), 6, run.score);
    // The grades fill ?7 to ?10 in the column order sicks, goods, bads, shits.
    for (int i = 0; i < 4; ++i) sqlite3_bind_int(stmt.Get(), 7 + i, run.grades[static_cast<std::size_t>(i)]);
    sqlite3_bind_int(stmt.Get(), 11, run.misses);
    sqlite3_bind_int(stmt.Get(), 12, run.maxCombo);
    sqlite3_bind_double(stmt.Get(), 13, run.accuracy);
    if (run.meanErrorMs) {
        sqlite3_bind_double(stmt.Get(), 14, *run.meanErrorMs);
    } else {
        // NULL keeps a run without a mean error apart from one whose mean is exactly 0 ms.
        sqlite3_bind_null(stmt.Get(), 14);
    }
    sqlite3_bind_int(stmt.Get(), 15, run.bot ? 1 : 0);
    sqlite3_bind_int(stmt.Get(), 16, run.ghostTapping ? 1 : 0);
    sqlite3_bind_int(stmt.Get(), 17, run.offsetMs);
    sqlite3_bind_int(stmt.Get(), 18, run.noFail ? 1 : 0);
    // NULL rather than an empty blob, because Select takes any value that is not NULL as a replay
    // to watch.
    if (held.replay.empty()) {
        sqlite3_bind_null(stmt.Get(), 19);
    } else {
        sqlite3_bind_blob(stmt.Get(), 19, held.replay.data(), static_cast<int>(held.replay.size()), SQLITE_TRANSIENT);
    }
    // As its step, so a float's 1.05 reads back as 1.05.
    sqlite3_bind_double(stmt.Get(), 20, std::isfinite(run.rate) ? std::round(run.rate * 100.0) / 100.0 : 1.0);
    if (sqlite3_step(stmt.Get()) != SQLITE_DONE) return Fail("cannot store a run of \"" + run.asset + "\"");
    // Record appends its run last, so after a successful write this is the id of the run just
    // passed in, not of an older held one.
    lastRecordedId_ = sqlite3_last_insert_rowid(db_);
    return {};
}

Result<void> ScoreHistory::Record(const ScoreRun& run, std::vector<std::uint8_t> replay) {
    // Held before anything is tried, so a failure at any step leaves the run in pending_ for the
    // next call.
    pending_.push_back({run, std::move(replay)});
    Result<void> written = WritePending();
    if (written.Ok()) {
        lastFailure_.reset();
    } else {
        lastFailure_ = written.Error();
    }
    return written;
}

Result<void> ScoreHistory::WritePending() {
    TRY(Open());
    TRY(Upgrade());
    // All held runs and this one in one transaction: either every one is kept or none.
    if (!Exec(db_, "BEGIN IMMEDIATE")) return Fail("cannot start storing a run");
    for (const HeldRun& held : pending_) {
        if (auto inserted = Insert(held); !inserted.Ok()) {
            // Without it the transaction would stay open and the next BEGIN would fail.
            Exec(db_, "ROLLBACK");
            return inserted.Error();
        }
    }
    if (!Exec(db_, "COMMIT")) {
        // Taken before the ROLLBACK, which would replace SQLite's message.
        Error error = Fail("cannot commit a run");
        Exec(db_, "ROLLBACK");
        return error;
    }
    // Only after the commit: sooner, a failed write would lose the runs; never, and the next
    // Record would store them twice.
    pending_.clear();
    return {};
}

Result<std::vector<ScoreRun>> ScoreHistory::Runs(std::string_view asset) const {
    // ?1 appears in the query just when asset is not empty, the same test by which Select binds
    // it.
    return Select(asset.empty() ? "" : " WHERE asset = ?1", asset, 0);
}

Result<std::optional<ScoreRun>> ScoreHistory::Run(std::int64_t id) const {
    // An id of 0 is left unbound by Select, so the comparison is with NULL, matches no row and
    // gives an empty result.
    Result<std::vector<ScoreRun>> found = Select(" WHERE id = ?2", {}, id);
    if (!found) return found.Error();
    if (found.Value().empty()) return std::optional<ScoreRun>{};
    return std::optional<ScoreRun>{std::move(found.Value().front())};
}

// An empty optional means there is no such run or it has no replay; an error means the table could
// not be read.
Result<std::optional<std::vector<std::uint8_t>>> ScoreHistory::ReplayOf(std::int64_t id) const {
    if (!db_) return Error{"the score history is not open", file_.string()};
    if (!hasTable_ || !hasReplay_) return std::optional<std::vector<std::uint8_t>>{};
    platform::SqliteStatement stmt(db_, "SELECT replay FROM score_history WHERE id = ?1 AND replay IS NOT NULL");
    if (!stmt.Ok()) return Fail("cannot read the score history");
    sqlite3_bind_int64(stmt.Get(), 1, id);
    const int rc = sqlite3_step(stmt.Get());
    if (rc == SQLITE_DONE) return std::optional<std::vector<std::uint8_t>>{};
    if (rc != SQLITE_ROW) return Fail("cannot read the score history");
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt.Get(), 0));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt.Get(), 0));
    // Copied here because SQLite's pointer is valid only while the statement stays on this row.
    return std::optional<std::vector<std::uint8_t>>{std::vector<std::uint8_t>(bytes, bytes + size)};
}

Result<std::vector<ScoreRun>> ScoreHistory::Select(const std::string& where, std::string_view asset, std::int64_t id) const {
    if (!db_) return Error{"the score history is not open", file_.string()};
    if (!hasTable_) return std::vector<ScoreRun>{};  // a read-only store that never held a run
    // A constant stands in for each missing column so that the positions read below stay fixed: 0
    // to 15 from kColumns, then 16 offset, 17 no-fail, 18 id, 19 replay present, 20 rate. The
    // order by id puts the earliest stored run first, which settles ties in StandingOf.
    platform::SqliteStatement stmt(db_, std::string("SELECT ") + kColumns + (hasOffset_ ? ", offset_ms" : ", 0") + (hasNoFail_ ? ", no_fail" : ", 0") +
                            ", id" + (hasReplay_ ? ", replay IS NOT NULL" : ", 0") + (hasRate_ ? ", rate" : ", 1.0") + " FROM score_history" + where + " ORDER BY id");
    if (!stmt.Ok()) return Fail("cannot read the score history");
    if (!asset.empty()) stmt.BindText(1, asset);
    if (id != 0) sqlite3_bind_int64(stmt.Get(), 2, id);
    std::vector<ScoreRun> runs;
    int rc;
    while ((rc = sqlite3_step(stmt.Get())) == SQLITE_ROW) {
        ScoreRun run;
        run.kind = stmt.ColumnText(0) == "week" ? RunKind::Week : RunKind::Song;
        run.asset = stmt.ColumnText(1);
        run.difficulty = sqlite3_column_int(stmt.Get(), 2);
        run.chartHash = stmt.ColumnText(3);
        run.playedAt = stmt.ColumnText(4);
        run.score = sqlite3_column_int64(stmt.Get(), 5);
        for (int i = 0; i < 4; ++i) run.grades[static_cast<std::size_t>(i)] = sqlite3_column_int(stmt.Get(), 6 + i);
        run.misses = sqlite3_column_int(stmt.Get(), 10);
        run.maxCombo = sqlite3_column_int(stmt.Get(), 11);
        run.accuracy = sqlite3_column_double(stmt.Get(), 12);
        // Checked first, as SQLite would read a NULL as 0.0.
        if (sqlite3_column_type(stmt.Get(), 13) != SQLITE_NULL) run.meanErrorMs = sqlite3_column_double(stmt.Get(), 13);
        run.bot = sqlite3_column_int(stmt.Get(), 14) != 0;
        run.ghostTapping = sqlite3_column_int(stmt.Get(), 15) != 0;
        run.offsetMs = sqlite3_column_int(stmt.Get(), 16);
        run.noFail = sqlite3_column_int(stmt.Get(), 17) != 0;
        run.id = sqlite3_column_int64(stmt.Get(), 18);
        run.hasReplay = sqlite3_column_int(stmt.Get(), 19) != 0;
        run.rate = sqlite3_column_double(stmt.Get(), 20);
        runs.push_back(std::move(run));
    }
    // The loop ends on any code but a row; only SQLITE_DONE means the list is complete, so a read
    // that breaks off gives an error and not a short list.
    if (rc != SQLITE_DONE) return Fail("cannot read the score history");
    return runs;
}

Result<ChartStanding> ScoreHistory::Standing(RunKind kind, std::string_view asset, int difficulty, double rate) const {
    Result<std::vector<ScoreRun>> stored = Runs(asset);
    // Held runs count too: the player did play them.
    std::vector<ScoreRun> held;
    for (const HeldRun& pending : pending_) held.push_back(pending.run);
    // When the table cannot be read, the held runs alone make the standing; with none held, the
    // read error is returned.
    if (!stored) return held.empty() ? Result<ChartStanding>(stored.Error()) : StandingOf(held, kind, asset, difficulty, rate);
    std::vector<ScoreRun> runs = std::move(stored.Value());
    // Held runs go after the stored ones, so with a stored 5000 and a held 5000 the stored run
    // remains the best.
    runs.insert(runs.end(), held.begin(), held.end());
    return StandingOf(runs, kind, asset, difficulty, rate);
}

}  // namespace content
