#pragma once

#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A library that cannot be opened, or lacks a function asked of it; the message names the file
// and what the game needed it for.
class LibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Shared libraries opened the first time one of their functions is asked for, so that a run
// which never plays a video or fetches a page does not pay for mapping and linking them (FFmpeg
// and libcurl bring a hundred libraries with them). Safe to use from any thread; once opened,
// the libraries stay for the rest of the process.
class LazyLibrary {
public:
    // `purpose` finishes "... is needed to ...", e.g. "play videos". The files are opened in
    // order; a function is looked up in each, first to last.
    LazyLibrary(std::string name, std::string purpose, std::vector<std::string> files);

    // The address of the function `symbol`. Throws LibraryError.
    void* Function(const char* symbol);
    bool IsOpen() const;

private:
    void Open();

    std::string name_;
    std::string purpose_;
    std::vector<std::string> files_;
    mutable std::mutex mutex_;
    std::vector<void*> handles_;
};

// Whether a library whose file name begins with `fileNamePrefix` (e.g. "libavcodec.so") is
// mapped into this process now.
bool IsLibraryMapped(std::string_view fileNamePrefix);

namespace detail {
template <class Function>
Function LazyFunction(LazyLibrary& library, const char* symbol) {
    return reinterpret_cast<Function>(library.Function(symbol));
}
}  // namespace detail

}  // namespace platform

// A function of a lazy library by the name its header declares, typed from that declaration and
// looked up once per call site: LAZY_FUNCTION(Ffmpeg(), avcodec_open2)(context, codec, nullptr).
// `library` is an expression that needs no capture (a function returning the LazyLibrary).
#define LAZY_FUNCTION(library, symbol)                                                                        \
    ([]() {                                                                                                    \
        static const auto function = ::platform::detail::LazyFunction<decltype(&symbol)>(library, #symbol); \
        return function;                                                                                       \
    }())
