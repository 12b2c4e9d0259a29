/*
 * Holds the one libcurl handle of the process and makes concurrent first callers wait until
 * curl_global_init has returned; if loading throws, the next call tries again.
 */
#include "platform/web/Curl.h"

#include <mutex>

namespace platform::web {

LazyLibrary& Curl() {
    static LazyLibrary library("libcurl", "reach the network", {"libcurl.so.4"});
    static std::once_flag once;
    std::call_once(once, [] {
        using Init = decltype(&curl_global_init);
        reinterpret_cast<Init>(library.Function("curl_global_init"))(CURL_GLOBAL_DEFAULT);
    });
    return library;
}

}  // namespace platform::web
