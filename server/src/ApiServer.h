#pragma once

#include <memory>
#include <thread>

#include "server/ApiSettings.h"

namespace httplib {
class Server;
}

namespace server {

// One instance of the HTTP JSON API. It holds no state of its own beyond counters and the
// read limiter: everything lives in PostgreSQL, so any number run side by side.
class ApiServer {
public:
    explicit ApiServer(ApiSettings settings);
    ~ApiServer();
    ApiServer(const ApiServer&) = delete;
    ApiServer& operator=(const ApiServer&) = delete;

    // Brings the schema up to date, binds and starts answering on a thread of its own; returns
    // the port. Throws std::runtime_error when the database or the address cannot be had.
    int Start();
    void Stop();

private:
    struct State;
    std::unique_ptr<State> state_;
    std::unique_ptr<httplib::Server> http_;
    std::thread listener_;
};

}  // namespace server
