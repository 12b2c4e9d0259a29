/*
 * Lends database connections out and takes them back: Acquire reuses an idle one or opens another
 * below the limit, and the Lease's destructor hands it to Return, which wakes a waiter.
 */
#include "server/ConnectionPool.h"

namespace server {

ConnectionPool::ConnectionPool(std::string conninfo, std::size_t size)
    : conninfo_(std::move(conninfo)), size_(size < 1 ? 1 : size) {}

ConnectionPool::Lease::~Lease() {
    if (pool_ && connection_) pool_->Return(std::move(connection_));
}

ConnectionPool::Lease ConnectionPool::Acquire() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [this] { return !idle_.empty() || open_ < size_; });
    if (!idle_.empty()) {
        auto connection = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(connection));
    }
    ++open_;
    // open_ already counts this connection, so the slow connect runs unlocked without exceeding
    // size_; a failed connect gives the place back.
    lock.unlock();
    try {
        return Lease(*this, std::make_unique<pqxx::connection>(conninfo_));
    } catch (...) {
        lock.lock();
        --open_;
        freed_.notify_one();
        throw;
    }
}

void ConnectionPool::Return(std::unique_ptr<pqxx::connection> connection) {
    std::lock_guard lock(mutex_);
    if (connection->is_open()) {
        idle_.push_back(std::move(connection));
    } else {
        --open_;
    }
    freed_.notify_one();
}

}  // namespace server
