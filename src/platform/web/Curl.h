#pragma once

#include <curl/curl.h>

#include "platform/LazyLibrary.h"

namespace platform::web {

// libcurl, opened (and curl_global_init run, once) the first time anything goes to the network:
// a run that fetches nothing never maps it or the TLS libraries it brings.
LazyLibrary& Curl();

}  // namespace platform::web

// A libcurl function by its name: LIBCURL(curl_easy_init)(). Throws platform::LibraryError when
// libcurl cannot be loaded.
#define LIBCURL(symbol) LAZY_FUNCTION(::platform::web::Curl(), symbol)
