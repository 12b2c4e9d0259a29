#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <pqxx/connection>

namespace server {

// PostgreSQL connections shared by the request threads: at most `size` open at once, opened
// when first needed. A connection that broke (the database restarted) is dropped when it comes
// back, and a new one is opened in its place.
class ConnectionPool {
public:
    // `conninfo` is a libpq connection string; empty takes PGHOST, PGPORT, PGUSER, ... from the
    // environment.
    ConnectionPool(std::string conninfo, std::size_t size);

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<pqxx::connection> connection)
            : pool_(&pool), connection_(std::move(connection)) {}
        Lease(Lease&& other) noexcept = default;
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        pqxx::connection& operator*() { return *connection_; }
        pqxx::connection* operator->() { return connection_.get(); }

    private:
        ConnectionPool* pool_;
        std::unique_ptr<pqxx::connection> connection_;
    };

    // Waits for a free connection; throws what opening a new one throws.
    Lease Acquire();
    const std::string& Conninfo() const { return conninfo_; }

private:
    void Return(std::unique_ptr<pqxx::connection> connection);

    std::string conninfo_;
    std::size_t size_;
    std::size_t open_ = 0;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
    std::mutex mutex_;
    std::condition_variable freed_;
};

}  // namespace server
