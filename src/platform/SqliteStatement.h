#pragma once

#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// One prepared SQLite statement, finalized on every path. Without a database (null) nothing is
// prepared and Ok() says so.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool Ok() const { return stmt_ != nullptr; }
    // What preparing returned (SQLITE_MISUSE without a database).
    int PrepareCode() const { return rc_; }
    sqlite3_stmt* Get() { return stmt_; }
    void BindText(int index, std::string_view text);
    // The column's text as stored (embedded NULs kept), empty for NULL.
    std::string ColumnText(int index);

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

}  // namespace platform
