#pragma once

#include <string>
#include <utility>
#include <variant>

namespace platform {

// What failed, and on which file (empty when no file is concerned).
struct Error {
    std::string message;
    std::string file;

    // "file: message", or the message alone.
    std::string Text() const { return file.empty() ? message : file + ": " + message; }
};

// A value or the error that stopped it; failures at the edges of the game are returned, not
// thrown, so every caller decides what the player sees.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(state_); }
    const T& value() const { return std::get<0>(state_); }
    const Error& error() const { return std::get<1>(state_); }
    T value_or(T fallback) const { return ok() ? value() : std::move(fallback); }

private:
    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return error_; }

private:
    Error error_;
    bool failed_ = false;
};

}  // namespace platform
