#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace platform {

// The key-value preferences store: strings and integers under string keys, in an SQLite
// database in the data folder ("prefs.sqlite"). Every set is committed before it returns.
// A database that cannot be opened or fails its integrity check is moved aside (to
// "prefs.sqlite.broken-N") with a warning and a new one is started; nothing is wiped silently.
class Prefs {
public:
    // The store of the current data folder, opened on first use.
    static Prefs& Shared();
    // Closes the shared store (the next Shared() reopens, e.g. after the data folder changed).
    static void CloseShared();

    explicit Prefs(const std::filesystem::path& databaseFile);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    std::int64_t GetInt(std::string_view key, std::int64_t defaultValue = 0) const;
    bool HasKey(std::string_view key) const;
    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, std::int64_t value);
    void DeleteKey(std::string_view key);
    // Every key, sorted.
    std::vector<std::string> Keys() const;

    const std::filesystem::path& File() const { return file_; }

    // Called with the key after every successful set (reports of what a run stored).
    std::function<void(std::string_view key)> onSet;

private:
    void Open();
    void Set(std::string_view key, std::string_view text, std::int64_t number, bool isNumber);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
};

}  // namespace platform
