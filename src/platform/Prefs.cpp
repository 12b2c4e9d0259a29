#include "platform/Prefs.h"

#include <sqlite3.h>

#include <stdexcept>

#include "platform/DataFolder.h"
#include "platform/Log.h"

namespace platform {
namespace {

std::unique_ptr<Prefs>& SharedSlot() {
    static std::unique_ptr<Prefs> shared;
    return shared;
}

// One prepared statement, finalized on every path.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("Preferences query failed: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() { return stmt_; }
    void BindText(int index, std::string_view text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

bool Healthy(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    bool ok = false;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        ok = text && std::string_view(text) == "ok";
    }
    sqlite3_finalize(stmt);
    return ok;
}

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

Prefs& Prefs::Shared() {
    auto& slot = SharedSlot();
    if (!slot) slot = std::make_unique<Prefs>(DataFolder::Path() / "prefs.sqlite");
    return *slot;
}

void Prefs::CloseShared() { SharedSlot().reset(); }

Prefs::Prefs(const std::filesystem::path& databaseFile) : file_(databaseFile) { Open(); }

Prefs::~Prefs() { sqlite3_close(db_); }

void Prefs::Open() {
    auto tryOpen = [this]() -> bool {
        if (sqlite3_open(file_.string().c_str(), &db_) != SQLITE_OK) return false;
        sqlite3_busy_timeout(db_, 2000);
        return Healthy(db_) && Exec(db_, "PRAGMA journal_mode=WAL") &&
               Exec(db_, "PRAGMA synchronous=FULL") &&
               Exec(db_,
                    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
                    "text_value TEXT, int_value INTEGER, is_int INTEGER NOT NULL DEFAULT 0)");
    };
    if (tryOpen()) return;

    const std::string reason = db_ ? sqlite3_errmsg(db_) : "cannot open";
    sqlite3_close(db_);
    db_ = nullptr;
    // Keep the unreadable file (and its journal) for inspection instead of wiping it.
    std::filesystem::path aside;
    for (int n = 1;; ++n) {
        aside = file_;
        aside += ".broken-" + std::to_string(n);
        if (!Files::Exists(aside)) break;
    }
    std::error_code error;
    std::filesystem::rename(file_, aside, error);
    for (const char* suffix : {"-wal", "-shm"}) {
        auto side = file_;
        side += suffix;
        auto sideAside = aside;
        sideAside += suffix;
        std::filesystem::rename(side, sideAside, error);
    }
    Log::Warning("Preferences database " + file_.string() + " could not be read (" + reason +
                 "); kept it as " + aside.string() + " and started a new one.");
    if (!tryOpen()) {
        throw std::runtime_error("Cannot open preferences database " + file_.string() + ": " +
                                 (db_ ? sqlite3_errmsg(db_) : "cannot open"));
    }
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
    Statement stmt(db_, "SELECT text_value, int_value, is_int FROM prefs WHERE key = ?1");
    stmt.BindText(1, key);
    if (sqlite3_step(stmt.get()) != SQLITE_ROW) return std::string(defaultValue);
    if (sqlite3_column_int(stmt.get(), 2) != 0) return std::string(defaultValue);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
    const int size = sqlite3_column_bytes(stmt.get(), 0);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

std::int64_t Prefs::GetInt(std::string_view key, std::int64_t defaultValue) const {
    Statement stmt(db_, "SELECT int_value, is_int FROM prefs WHERE key = ?1");
    stmt.BindText(1, key);
    if (sqlite3_step(stmt.get()) != SQLITE_ROW) return defaultValue;
    if (sqlite3_column_int(stmt.get(), 1) == 0) return defaultValue;
    return sqlite3_column_int64(stmt.get(), 0);
}

bool Prefs::HasKey(std::string_view key) const {
    Statement stmt(db_, "SELECT 1 FROM prefs WHERE key = ?1");
    stmt.BindText(1, key);
    return sqlite3_step(stmt.get()) == SQLITE_ROW;
}

void Prefs::Set(std::string_view key, std::string_view text, std::int64_t number, bool isNumber) {
    Statement stmt(db_,
                   "INSERT INTO prefs (key, text_value, int_value, is_int) VALUES (?1, ?2, ?3, ?4) "
                   "ON CONFLICT(key) DO UPDATE SET text_value = excluded.text_value, "
                   "int_value = excluded.int_value, is_int = excluded.is_int");
    stmt.BindText(1, key);
    if (isNumber) {
        sqlite3_bind_null(stmt.get(), 2);
        sqlite3_bind_int64(stmt.get(), 3, number);
    } else {
        stmt.BindText(2, text);
        sqlite3_bind_null(stmt.get(), 3);
    }
    sqlite3_bind_int(stmt.get(), 4, isNumber ? 1 : 0);
    if (sqlite3_step(stmt.get()) != SQLITE_DONE)
        throw std::runtime_error(std::string("Cannot store preference: ") + sqlite3_errmsg(db_));
    if (onSet) onSet(key);
}

void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, value, 0, false); }
void Prefs::SetInt(std::string_view key, std::int64_t value) { Set(key, {}, value, true); }

std::vector<std::string> Prefs::Keys() const {
    Statement stmt(db_, "SELECT key FROM prefs ORDER BY key");
    std::vector<std::string> keys;
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
        keys.emplace_back(text ? text : "");
    }
    return keys;
}

void Prefs::DeleteKey(std::string_view key) {
    Statement stmt(db_, "DELETE FROM prefs WHERE key = ?1");
    stmt.BindText(1, key);
    sqlite3_step(stmt.get());
}

}  // namespace platform
