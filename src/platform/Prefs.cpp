/*
 * Keeps string and integer settings in one SQLite table, and holds in memory whatever cannot be
 * stored yet. A write goes into pending_ first and is then committed together with everything else
 * held there; an entry leaves pending_ only after its commit succeeded. Reads ask pending_ before
 * the database, so callers see their latest value even while the disk refuses it. Opening checks
 * the file and either uses it, moves a damaged one aside and starts afresh, or records the problem
 * in trouble_, which makes the next write reopen the file before committing.
 */
#include "platform/Prefs.h"

#include <sqlite3.h>

#include <algorithm>

#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/Notice.h"
#include "platform/SqliteUri.h"
#include "platform/SqliteStatement.h"

namespace platform {
namespace {

std::unique_ptr<Prefs>& SharedSlot() {
    static std::unique_ptr<Prefs> shared;
    return shared;
}

// How each store that keeps its own tables in the shared database file lets go of it.
std::vector<std::function<void()>>& SharersSlot() {
    // Built at first use, so a store may register itself before anything else here has run.
    static std::vector<std::function<void()>> sharers;
    return sharers;
}


// What PRAGMA quick_check says: SQLITE_OK with "ok", SQLITE_CORRUPT with the first problem it
// found, or the error that kept it from running (busy, not a database, ...).
int QuickCheck(sqlite3* db, std::string& detail) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            detail = text ? text : "";
            rc = detail == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
        }
    }
    if (rc != SQLITE_OK && detail.empty()) detail = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    // Extended result codes are switched on before the check runs, so the low byte is taken to get
    // the primary code that Open compares with. For example SQLITE_CORRUPT_INDEX, 779 (11 + 3 *
    // 256), becomes 11, SQLITE_CORRUPT.
    return rc & 0xff;
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

}  // namespace

// Follows symbolic links. A missing file or a failed status query gives false, so Open goes on and
// lets SQLite create the file or report the error.
bool IsSpecialFile(const std::filesystem::path& file) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
           !std::filesystem::is_directory(status);
}

namespace {

constexpr const char* kNotice =
    "Your scores and settings cannot be saved right now. The game keeps them and will try again.";

}  // namespace

Prefs& Prefs::Shared() {
    auto& slot = SharedSlot();
    if (!slot) slot = std::make_unique<Prefs>(DataFolder::Path() / "prefs.sqlite");
    return *slot;
}

// The other stores let go first, while the shared Prefs still exists. Their callbacks stay
// registered and run again at each later CloseShared; the next Shared() opens a new store.
void Prefs::CloseShared() {
    for (const auto& close : SharersSlot()) close();
    SharedSlot().reset();
}

void Prefs::CloseWithShared(std::function<void()> close) { SharersSlot().push_back(std::move(close)); }

Prefs::Prefs(const std::filesystem::path& databaseFile, int busyTimeoutMs)
    : file_(databaseFile), busyTimeoutMs_(busyTimeoutMs) {
    Open();
}

Prefs::~Prefs() {
    // A last try for what is held, quietly: the shared store closes while the process ends,
    // when the log and the notices may be gone already.
    if (db_) {
        // Calls Commit directly because RetryPendingWrites could reopen the file, log, post a
        // notice and call onSet. A failure is dropped and the next key is still tried.
        for (const auto& [key, value] : pending_) (void)Commit(key, value);
    }
    CloseDb();
}

// SQLite ignores a null handle, so this may be called whether or not a connection is open. A
// failed open can leave a handle too, which is why Open and OpenImmutable call it on their error
// paths.
void Prefs::CloseDb() {
    sqlite3_close(db_);
    db_ = nullptr;
}

// Adds SQLite's message for the latest call on db_, so it has to run right after the failing call
// and before CloseDb.
Error Prefs::Fail(std::string what) const {
    std::string message = std::move(what);
    if (db_) message += std::string(" (") + sqlite3_errmsg(db_) + ")";
    return Error{message, file_.string()};
}

// Repeating the trouble already recorded logs nothing new, which keeps a run of failing reads from
// filling the log.
void Prefs::ReportTrouble(const Error& error) const {
    if (!trouble_ || trouble_->message != error.message) Log::Warning("Preferences: " + error.Text());
    trouble_ = error;
    Notices::Post("prefs", kNotice);
}

// Ends in one of three states: connected without trouble_, connected with trouble_ (busy,
// read-only, another table layout), or db_ null with trouble_ set. RetryPendingWrites relies on
// the last pairing when it returns *trouble_ after a failed Reopen.
void Prefs::Open() {
    const std::string path = file_.string();
    // A FIFO, a device or a socket by the database's name would hold SQLite's first read for
    // good: it is no database, and is moved aside like one.
    if (IsSpecialFile(file_)) {
        SetAside("it is not a regular file");
        return;
    }
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        Error error = Fail("cannot open the preferences database");
        CloseDb();
        // A read-only folder may still hold a readable database.
        if (!Files::Exists(file_) || sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            CloseDb();
            ReportTrouble(error);
            return;
        }
    }
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
    sqlite3_extended_result_codes(db_, 1);

    // SQLite opens files lazily, so a successful open does not prove that the content is a
    // database. The check is the first real read.
    std::string detail;
    int check = QuickCheck(db_, detail);
    if (check == SQLITE_CANTOPEN && OpenImmutable()) {
        // A database of write-ahead mode on a read-only disk: read it as it lies.
        detail.clear();
        check = QuickCheck(db_, detail);
    }
    if (check == SQLITE_NOTADB || check == SQLITE_CORRUPT) {
        SetAside(detail);
        return;
    }
    // Reached without a connection only when OpenImmutable failed, since it closes the first
    // handle before trying its own.
    if (!db_) {
        ReportTrouble(Error{"cannot be opened (" + detail + ")", path});
        return;
    }
    if (check != SQLITE_OK) {
        // Locked, busy, unreadable for now: keep the file and the connection, try again later.
        ReportTrouble(Error{"cannot be read now (" + detail + ")", path});
        return;
    }
    // SQLite may fall back to read-only access even when asked for writing. Reads still work then,
    // so the connection stays, while setup that needs writing is skipped.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        ReportTrouble(Error{"is read-only", path});
    } else {
        // The journal mode is stored in the file, but synchronous belongs to the connection and
        // must be set at each open. Neither result is checked: the store also works in another
        // journal mode.
        Exec(db_, "PRAGMA journal_mode=WAL");
        Exec(db_, "PRAGMA synchronous=FULL");
        if (!Exec(db_, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
                       "text_value TEXT, int_value INTEGER, is_int INTEGER NOT NULL DEFAULT 0)")) {
            ReportTrouble(Fail("cannot prepare the preferences table"));
            return;
        }
    }
    // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, whatever its columns.
    // Preparing this query fails if a needed column is absent, and LIMIT 0 means no row is wanted.
    SqliteStatement probe(db_, "SELECT key, text_value, int_value, is_int FROM prefs LIMIT 0");
    if (!probe.Ok()) ReportTrouble(Fail("holds a preferences table of another layout"));
}

// Replaces the current connection. SQLITE_OPEN_URI makes SQLite read the parameters in the name
// instead of taking it as a plain path. On failure db_ is left null.
bool Prefs::OpenImmutable() {
    CloseDb();
    const std::string uri = ImmutableReadUri(file_);
    if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        CloseDb();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    return true;
}

void Prefs::SetAside(const std::string& reason) {
    CloseDb();
    std::filesystem::path aside;
    // Takes the first free number, so earlier damaged files are kept: if prefs.sqlite.broken-1
    // exists, this one becomes prefs.sqlite.broken-2.
    for (int n = 1;; ++n) {
        aside = file_;
        aside += ".broken-" + std::to_string(n);
        if (!Files::Exists(aside)) break;
    }
    std::error_code error;
    std::filesystem::rename(file_, aside, error);
    if (error) {
        // Never start over on top of a file that is still there.
        ReportTrouble(Error{"is not a readable database (" + reason + ") and could not be moved aside (" +
                                error.message() + "); nothing will be stored",
                            file_.string()});
        return;
    }
    // SQLite finds these files by the database's name. They move along under the new name
    // (prefs.sqlite-wal becomes prefs.sqlite.broken-1-wal) so that they stay with the old data and
    // are not applied to the new database.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        auto side = file_;
        side += suffix;
        if (!Files::Exists(side)) continue;
        auto sideAside = aside;
        sideAside += suffix;
        std::error_code sideError;
        std::filesystem::rename(side, sideAside, sideError);
        if (sideError) Log::Warning("Could not move " + side.string() + " aside: " + sideError.message());
    }
    Log::Warning("Preferences database " + file_.string() + " is not a readable database (" + reason +
                 "); kept it as " + aside.string() + " and started a new one.");
    Notices::Post("prefs-aside", "Your stored scores and settings were damaged. The damaged file was kept as " +
                                     aside.filename().string() + " and a new one was started.");
    // The name is free now, so this second pass creates an empty database.
    Open();
}

// True means only that there is a connection; trouble_ may be set again, for instance on a
// read-only file, and the commit that follows then reports the failure.
bool Prefs::Reopen() {
    CloseDb();
    trouble_.reset();
    Open();
    return db_ != nullptr;
}

// A key without a row gives an empty optional, but a held deletion gives a Value holding
// monostate. Callers must treat both as absent, as HasKey does.
Result<std::optional<Prefs::Value>> Prefs::Read(std::string_view key) const {
    if (const auto held = pending_.find(key); held != pending_.end()) return std::optional<Value>(held->second);
    if (!db_) return trouble_ ? *trouble_ : Error{"the preferences database is not open", file_.string()};
    SqliteStatement stmt(db_, "SELECT text_value, int_value, is_int FROM prefs WHERE key = ?1");
    if (!stmt.Ok()) return Fail("cannot read \"" + std::string(key) + "\"");
    stmt.BindText(1, key);
    const int rc = sqlite3_step(stmt.Get());
    if (rc == SQLITE_DONE) return std::optional<Value>();
    if (rc != SQLITE_ROW) return Fail("cannot read \"" + std::string(key) + "\"");
    if (sqlite3_column_int(stmt.Get(), 2) != 0) return std::optional<Value>(Value{sqlite3_column_int64(stmt.Get(), 1)});
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.Get(), 0));
    // Asked after sqlite3_column_text, so it is the byte length of that UTF-8 text. Passing it on
    // keeps text with embedded zero bytes whole.
    const int size = sqlite3_column_bytes(stmt.Get(), 0);
    return std::optional<Value>(Value{text ? std::string(text, static_cast<std::size_t>(size)) : std::string()});
}

// A key that holds an integer reads as absent here; nothing is converted. ReadInt treats text the
// same way.
Result<std::optional<std::string>> Prefs::ReadString(std::string_view key) const {
    const std::optional<Value> value = TRY(Read(key));
    if (!value) return std::optional<std::string>();
    if (const auto* text = std::get_if<std::string>(&*value)) return std::optional<std::string>(*text);
    return std::optional<std::string>();
}

Result<std::optional<std::int64_t>> Prefs::ReadInt(std::string_view key) const {
    const std::optional<Value> value = TRY(Read(key));
    if (!value) return std::optional<std::int64_t>();
    if (const auto* number = std::get_if<std::int64_t>(&*value)) return std::optional<std::int64_t>(*number);
    return std::optional<std::int64_t>();
}

// The default stands in both for a missing key and for a failed read, but only the failure is
// reported.
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
    auto read = ReadString(key);
    if (!read.Ok()) {
        ReportTrouble(read.Error());
        return std::string(defaultValue);
    }
    return read.Value().value_or(std::string(defaultValue));
}

std::int64_t Prefs::GetInt(std::string_view key, std::int64_t defaultValue) const {
    auto read = ReadInt(key);
    if (!read.Ok()) {
        ReportTrouble(read.Error());
        return defaultValue;
    }
    return read.Value().value_or(defaultValue);
}

bool Prefs::HasKey(std::string_view key) const {
    auto read = Read(key);
    if (!read.Ok()) return false;
    const auto& value = read.Value();
    return value && !std::holds_alternative<std::monostate>(*value);
}

// Needs an open db_. Deleting a key that has no row succeeds as well, since the statement still
// finishes with SQLITE_DONE.
Result<void> Prefs::Commit(const std::string& key, const Value& value) {
    if (std::holds_alternative<std::monostate>(value)) {
        SqliteStatement stmt(db_, "DELETE FROM prefs WHERE key = ?1");
        if (!stmt.Ok()) return Fail("cannot delete \"" + key + "\"");
        stmt.BindText(1, key);
        if (sqlite3_step(stmt.Get()) != SQLITE_DONE) return Fail("cannot delete \"" + key + "\"");
        return {};
    }
    SqliteStatement stmt(db_,
                   "INSERT INTO prefs (key, text_value, int_value, is_int) VALUES (?1, ?2, ?3, ?4) "
                   "ON CONFLICT(key) DO UPDATE SET text_value = excluded.text_value, "
                   "int_value = excluded.int_value, is_int = excluded.is_int");
    if (!stmt.Ok()) return Fail("cannot store \"" + key + "\"");
    stmt.BindText(1, key);
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        // The column not in use is set to null, so a key that changes type keeps no old value:
        // after the integer 7, storing "high" leaves text_value "high", int_value null and is_int
        // 0.
        sqlite3_bind_null(stmt.Get(), 2);
        sqlite3_bind_int64(stmt.Get(), 3, *number);
        sqlite3_bind_int(stmt.Get(), 4, 1);
    } else {
        stmt.BindText(2, std::get<std::string>(value));
        sqlite3_bind_null(stmt.Get(), 3);
        sqlite3_bind_int(stmt.Get(), 4, 0);
    }
    if (sqlite3_step(stmt.Get()) != SQLITE_DONE) return Fail("cannot store \"" + key + "\"");
    return {};
}

// Stops at the first failure. That key and those after it stay held, while the ones already
// committed are gone from pending_.
Result<void> Prefs::RetryPendingWrites() {
    if (pending_.empty()) return {};
    // A store in trouble is opened afresh: the lock may be gone, the disk freed, the folder
    // writable again.
    if ((trouble_ || !db_) && !Reopen()) return *trouble_;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (auto committed = Commit(it->first, it->second); !committed.Ok()) {
            ReportTrouble(committed.Error());
            return committed.Error();
        }
        // Copied because erase destroys the entry that owns the key. onSet is told only after the
        // value is stored, and not about deletions.
        const std::string key = it->first;
        const bool deleted = std::holds_alternative<std::monostate>(it->second);
        it = pending_.erase(it);
        if (!deleted && onSet) onSet(key);
    }
    if (trouble_) Log::Line("Preferences: every held value is stored now");
    trouble_.reset();
    return {};
}

// The new value replaces one already held for the key, so only the latest is stored. The result
// covers everything held: an error may concern another key, and the value is kept regardless.
Result<void> Prefs::Write(std::string_view key, Value value) {
    pending_.insert_or_assign(std::string(key), std::move(value));
    return RetryPendingWrites();
}

Result<void> Prefs::WriteString(std::string_view key, std::string_view value) { return Write(key, std::string(value)); }
Result<void> Prefs::WriteInt(std::string_view key, std::int64_t value) { return Write(key, value); }
Result<void> Prefs::Delete(std::string_view key) { return Write(key, std::monostate{}); }

// Merges both sources, with pending_ deciding for the keys it holds. With a and c stored, b held
// and a deletion of c held, the result is a, b.
std::vector<std::string> Prefs::Keys() const {
    std::vector<std::string> keys;
    SqliteStatement stmt(db_, "SELECT key FROM prefs ORDER BY key");
    if (stmt.Ok()) {
        while (sqlite3_step(stmt.Get()) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.Get(), 0));
            std::string key = text ? text : "";
            if (!pending_.contains(key)) keys.push_back(std::move(key));
        }
    }
    for (const auto& [key, value] : pending_)
        if (!std::holds_alternative<std::monostate>(value)) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Includes keys whose deletion is still waiting, which Keys() leaves out.
std::vector<std::string> Prefs::PendingKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : pending_) keys.push_back(key);
    return keys;
}

}  // namespace platform
