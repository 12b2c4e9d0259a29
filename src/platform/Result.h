#pragma once

#include <string>
#include <utility>
#include <variant>

namespace platform {

// What failed, and on which file (empty when no file is concerned).
struct Error {
    Error() = default;
    Error(std::string message, std::string file = {}) : message(std::move(message)), file(std::move(file)) {}

    std::string message;
    std::string file;

    // "file: message", or the message alone.
    std::string Text() const { return file.empty() ? message : file + ": " + message; }
};

// A value or the error that stopped it; failures at the edges of the game are returned, not
// thrown, so every caller decides what the player sees. `E` is the error's type where a caller
// needs more than a message (a file read's system error).
template <class T, class E = Error>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool Ok() const { return state_.index() == 0; }
    explicit operator bool() const { return Ok(); }
    // The value of a result that is Ok() (std::bad_variant_access otherwise).
    T& Value() & { return std::get<0>(state_); }
    const T& Value() const& { return std::get<0>(state_); }
    T&& Value() && { return std::get<0>(std::move(state_)); }
    // The error of a result that is not Ok().
    const E& Error() const& { return std::get<1>(state_); }
    E&& Error() && { return std::get<1>(std::move(state_)); }
    T ValueOr(T fallback) const { return Ok() ? Value() : std::move(fallback); }

private:
    std::variant<T, E> state_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    Result(E error) : error_(std::move(error)), failed_(true) {}

    bool Ok() const { return !failed_; }
    explicit operator bool() const { return Ok(); }
    // Nothing: TRY reads the value of every result alike.
    void Value() const {}
    const E& Error() const& { return error_; }
    E&& Error() && { return std::move(error_); }

private:
    E error_{};
    bool failed_ = false;
};

}  // namespace platform

// TRY(expression): the value of `expression`, a Result; when it holds an error instead, the
// enclosing function returns that error (as its own Result). For a Result<void>, a statement.
#define TRY(expression)                                             \
    ({                                                              \
        auto tryResult_ = (expression);                             \
        if (!tryResult_.Ok()) return std::move(tryResult_).Error(); \
        std::move(tryResult_).Value();                              \
    })
