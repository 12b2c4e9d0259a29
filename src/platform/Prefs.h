#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Result.h"

struct sqlite3;

namespace platform {

// Whether `file` is there and is neither a regular file nor a folder (a FIFO, a device, a
// socket): SQLite would wait on its first read of one for good.
bool IsSpecialFile(const std::filesystem::path& file);

// The key-value preferences store: strings and integers under string keys, in an SQLite
// database in the data folder ("prefs.sqlite"). Every set is committed before it returns.
//
// The store never gives up a player's data to recover from an error:
// - only a file SQLite reports as not a database, or as corrupt, or one that is not a regular
//   file at all (a FIFO), is moved aside (to "prefs.sqlite.broken-N", with its journal) and a
//   new one started;
// - a locked, busy, read-only or full database (or an unexpected table layout) is kept as it
//   is: reads give what could be read, writes that fail are held in memory (reads see them),
//   retried with every later write and by RetryPendingWrites(), and the player is told once
//   (platform::Notices).
// No operation throws.
class Prefs {
public:
    // The store of the current data folder, opened on first use.
    static Prefs& Shared();
    // Closes the shared store (the next Shared() reopens, e.g. after the data folder changed),
    // and first every store registered with CloseWithShared.
    static void CloseShared();
    // A store of the game that keeps tables of its own in the shared database file registers
    // how it closes, so that it lets go of the file whenever the shared store does.
    static void CloseWithShared(std::function<void()> close);

    // `busyTimeoutMs` is how long one operation waits for another program's lock.
    explicit Prefs(const std::filesystem::path& databaseFile, int busyTimeoutMs = 1000);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // The stored value, nothing when the key is absent (or holds the other kind), or the error
    // that kept it from being read.
    Result<std::optional<std::string>> ReadString(std::string_view key) const;
    Result<std::optional<std::int64_t>> ReadInt(std::string_view key) const;
    // Commits the value; on failure it is held and retried (see above) and the error returned.
    Result<void> WriteString(std::string_view key, std::string_view value);
    Result<void> WriteInt(std::string_view key, std::int64_t value);
    Result<void> Delete(std::string_view key);

    // The same with a default in place of absence and of errors (errors are logged).
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    std::int64_t GetInt(std::string_view key, std::int64_t defaultValue = 0) const;
    bool HasKey(std::string_view key) const;
    void SetString(std::string_view key, std::string_view value) { (void)WriteString(key, value); }
    void SetInt(std::string_view key, std::int64_t value) { (void)WriteInt(key, value); }
    void DeleteKey(std::string_view key) { (void)Delete(key); }
    // Every key, sorted (held writes included).
    std::vector<std::string> Keys() const;

    // Writes what earlier failures held back; ok once nothing is held.
    Result<void> RetryPendingWrites();
    // Keys whose latest value is held in memory only.
    std::vector<std::string> PendingKeys() const;
    // The latest trouble of the store, if it is not working as it should.
    const std::optional<Error>& Trouble() const { return trouble_; }

    const std::filesystem::path& File() const { return file_; }

    // Called with the key after every successful set (reports of what a run stored).
    std::function<void(std::string_view key)> onSet;

private:
    using Value = std::variant<std::monostate, std::string, std::int64_t>;  // monostate: deleted

    void Open();
    bool Reopen();
    bool OpenImmutable();
    void CloseDb();
    void SetAside(const std::string& reason);
    Result<void> Commit(const std::string& key, const Value& value);
    Result<void> Write(std::string_view key, Value value);
    Result<std::optional<Value>> Read(std::string_view key) const;
    Error Fail(std::string what) const;
    void ReportTrouble(const Error& error) const;

    std::filesystem::path file_;
    int busyTimeoutMs_;
    sqlite3* db_ = nullptr;
    // Writes not yet committed, by key, in the order they are retried.
    std::map<std::string, Value, std::less<>> pending_;
    mutable std::optional<Error> trouble_;
};

}  // namespace platform
