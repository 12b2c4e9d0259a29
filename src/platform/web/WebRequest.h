#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Routine.h"

namespace platform::web {

namespace detail {
struct RequestState;
}

// What a request may take: schemes other than http and https are refused before anything is
// sent, and a body over `maxBytes` or a request over `timeoutSeconds` fails.
struct RequestLimits {
    double timeoutSeconds = 15.0;
    std::size_t maxBytes = 8u * 1024u * 1024u;
};

enum class HttpMethod { Get, Post, Delete };

// A request with a body or a login: what a web service's client sends.
struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::string body;  // sent with Post
    std::string contentType = "application/json";
    // Sent as "Authorization: Bearer ..." when not empty. Kept only as long as the transfer runs
    // and never written anywhere.
    std::string bearerToken;
    RequestLimits limits;
};

// One GET of a URL, run by libcurl on a thread of its own and polled once per frame
// (`co_await platform::WaitFor(request)`). Dropping the last handle, or Release, stops the
// transfer without blocking: the frame loop never waits on the network.
class WebRequest final : public AsyncOperation {
public:
    static std::shared_ptr<WebRequest> Get(std::string url, RequestLimits limits = {});
    // The same for any method, body and login. An answer of 400 or more keeps its body (a web
    // service says there why it refused).
    static std::shared_ptr<WebRequest> Send(HttpRequest request);
    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& Url() const { return url_; }
    bool IsDone() const override;
    // Valid once done: 0 when no answer came.
    long ResponseCode() const;
    // The transfer did not complete (refused scheme, network, time or size limit).
    bool NetworkError() const;
    // An answer of 400 or more.
    bool HttpError() const { return ResponseCode() >= 400; }
    // What went wrong, empty when nothing did.
    std::string Error() const;
    // The body; valid once done.
    const std::vector<std::byte>& Body() const;
    // Stops the transfer (if it runs) without waiting for it: its thread notices at once and
    // ends on its own, and is joined later, never by the caller. A second call does nothing.
    // Once released, the request reads as it was; a transfer cut short reads as cancelled.
    void Release();

private:
    WebRequest(std::string url, std::shared_ptr<detail::RequestState> state);
    std::string url_;
    std::shared_ptr<detail::RequestState> state_;
    bool released_ = false;
};

// Whether `url` names an http or https resource (scheme compared without case).
bool IsWebUrl(std::string_view url);

}  // namespace platform::web
