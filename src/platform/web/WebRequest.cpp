/*
 * Fetches http and https addresses with libcurl, one worker thread per request. Send fills a
 * RequestState and starts the worker, which runs Transfer and Perform and sets `done` as its last
 * write; the accessors of WebRequest give neutral values until they see that flag. Release cancels
 * the transfer and, rather than waiting, passes the state to the Finishing list, which joins the
 * thread later. The worker holds only a raw pointer, so either the WebRequest or that list must
 * own the state until the thread is joined.
 */
#include "platform/web/WebRequest.h"

#include "platform/web/Curl.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::web {

namespace detail {

// The plain fields have one user at a time: Send before the thread starts, the worker while it
// runs, readers once `done` is true. Only the atomics and what the mutexes guard may be touched
// from both sides in between.
struct RequestState {
    std::string url;
    RequestLimits limits;
    HttpMethod method = HttpMethod::Get;
    std::string requestBody;
    std::string contentType;
    std::string bearerToken;
    std::atomic<bool> done{false};
    std::atomic<bool> cancelled{false};
    long responseCode = 0;
    // True when no usable answer arrived. An HTTP error such as 404 leaves it false, fills `error`
    // and keeps the body.
    bool networkError = false;
    std::string error;
    std::vector<std::byte> body;
    // Set by OnBody, because curl's own result would only tell of a write error.
    bool tooLarge = false;
    std::thread worker;
    std::mutex releaseMutex;
    // The worker's multi handle while it runs, so a cancel can wake its wait at once.
    std::mutex multiMutex;
    CURLM* multi = nullptr;
};

}  // namespace detail

namespace {

// Counts the bytes that really arrive, so the limit also holds for an answer that states no
// length. With a limit of 1000 and 900 bytes held, a piece of 200 is refused whole, since 1100 is
// over; reaching exactly 1000 is allowed.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* state = static_cast<detail::RequestState*>(user);
    const std::size_t bytes = size * count;
    if (state->body.size() + bytes > state->limits.maxBytes) {
        state->tooLarge = true;
        return 0;  // curl fails the transfer with a write error
    }
    const auto* begin = reinterpret_cast<const std::byte*>(data);
    state->body.insert(state->body.end(), begin, begin + bytes);
    return bytes;
}

// A nonzero return makes curl abort the transfer, which catches a cancel that comes while
// curl_multi_perform is busy.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<detail::RequestState*>(user)->cancelled.load() ? 1 : 0;
}

// Runs the transfer on curl's multi interface, so that a cancel (Cancel below) wakes the wait
// for the network at once instead of at curl's next progress call, about a second later.
CURLcode Perform(detail::RequestState& state, CURL* curl) {
    CURLM* multi = LIBCURL(curl_multi_init)();
    if (!multi) return CURLE_OUT_OF_MEMORY;
    LIBCURL(curl_multi_add_handle)(multi, curl);
    {
        std::lock_guard lock(state.multiMutex);
        // Published before the loop first tests `cancelled`: a cancel that came too early to find
        // the handle is seen by that test, and a later one finds the handle and wakes it.
        state.multi = multi;
    }
    CURLcode result = CURLE_OK;
    bool finished = false;
    while (!finished && !state.cancelled) {
        int running = 0;
        if (LIBCURL(curl_multi_perform)(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg* message = LIBCURL(curl_multi_info_read)(multi, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                // Copied out at once, as the message does not outlive the removal of the easy
                // handle below.
                result = message->data.result;
                finished = true;
            }
        }
        // Sleeps until there is network activity, a wakeup from Cancel or 1000 ms have passed. A
        // wakeup sent just before the call is not lost: it makes this poll return immediately.
        if (!finished && running > 0) LIBCURL(curl_multi_poll)(multi, nullptr, 0, 1000, nullptr);
    }
    if (!finished) result = CURLE_ABORTED_BY_CALLBACK;  // cancelled
    {
        std::lock_guard lock(state.multiMutex);
        // Withdrawn under the lock before the cleanup, so that Cancel cannot wake a handle that
        // has been freed.
        state.multi = nullptr;
    }
    LIBCURL(curl_multi_remove_handle)(multi, curl);
    LIBCURL(curl_multi_cleanup)(multi);
    return result;
}

void Cancel(detail::RequestState& state) {
    // The flag goes first: the woken worker tests it next, and would go back to waiting if it were
    // still false.
    state.cancelled = true;
    std::lock_guard lock(state.multiMutex);
    if (state.multi) LIBCURL(curl_multi_wakeup)(state.multi);
}

// Released requests whose worker may still be finishing: joined once done, never by the frame
// that released them; whatever is left is joined when the program ends.
class Finishing {
public:
    ~Finishing() {
        std::lock_guard lock(mutex_);
        for (auto& state : states_) Join(*state);
    }
    void Add(std::shared_ptr<detail::RequestState> state) {
        std::lock_guard lock(mutex_);
        // Joins only workers that have set `done`, which have nothing left but to return, so the
        // wait is very short. Unfinished ones stay for a later Add or the destructor.
        std::erase_if(states_, [](const std::shared_ptr<detail::RequestState>& finishing) {
            if (!finishing->done) return false;
            Join(*finishing);
            return true;
        });
        states_.push_back(std::move(state));
    }

private:
    static void Join(detail::RequestState& state) {
        if (state.worker.joinable()) state.worker.join();
    }
    std::mutex mutex_;
    std::vector<std::shared_ptr<detail::RequestState>> states_;
};

Finishing& FinishingRequests() {
    // Built at the first use and destroyed at program exit, where the destructor waits for the
    // workers still listed; Release has cancelled each of them before adding it.
    static Finishing finishing;
    return finishing;
}

void Transfer(detail::RequestState& state) {
    CURL* curl = LIBCURL(curl_easy_init)();
    if (!curl) {
        state.networkError = true;
        state.error = "the web request could not be made";
        state.done = true;
        return;
    }
    // curl writes its error text here, so the buffer has to outlive the handle. It starts empty,
    // which later tells whether curl gave any detail.
    char message[CURL_ERROR_SIZE] = {};
    LIBCURL(curl_easy_setopt)(curl, CURLOPT_URL, state.url.c_str());
    LIBCURL(curl_easy_setopt)(curl, CURLOPT_ERRORBUFFER, message);
    LIBCURL(curl_easy_setopt)(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    LIBCURL(curl_easy_setopt)(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Holds for a plain GET only; with another method or a bearer token it is switched off further
    // down. A 302 then comes back as the response code itself, with no error.
    LIBCURL(curl_easy_setopt)(curl, CURLOPT_FOLLOWLOCATION, 1L);
    LIBCURL(curl_easy_setopt)(curl, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for its timeouts, which would not suit a process with several
    // threads.
    LIBCURL(curl_easy_setopt)(curl, CURLOPT_NOSIGNAL, 1L);
    // Covers the whole transfer, in milliseconds: 2.5 s becomes 2500.
    LIBCURL(curl_easy_setopt)(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(state.limits.timeoutSeconds * 1000.0));
    // Lets curl refuse an answer whose announced size is over the limit before its body is read;
    // OnBody counts the rest.
    LIBCURL(curl_easy_setopt)(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(state.limits.maxBytes));
    LIBCURL(curl_easy_setopt)(curl, CURLOPT_WRITEFUNCTION, OnBody);
    LIBCURL(curl_easy_setopt)(curl, CURLOPT_WRITEDATA, &state);
    LIBCURL(curl_easy_setopt)(curl, CURLOPT_NOPROGRESS, 0L);
    LIBCURL(curl_easy_setopt)(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    LIBCURL(curl_easy_setopt)(curl, CURLOPT_XFERINFODATA, &state);
    curl_slist* headers = nullptr;
    if (state.method == HttpMethod::Post) {
        LIBCURL(curl_easy_setopt)(curl, CURLOPT_POST, 1L);
        // curl keeps this pointer without copying, so requestBody must stay unchanged until
        // Perform returns. The explicit size lets the body contain zero bytes.
        LIBCURL(curl_easy_setopt)(curl, CURLOPT_POSTFIELDS, state.requestBody.data());
        LIBCURL(curl_easy_setopt)(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(state.requestBody.size()));
        headers = LIBCURL(curl_slist_append)(headers, ("Content-Type: " + state.contentType).c_str());
    } else if (state.method == HttpMethod::Delete) {
        LIBCURL(curl_easy_setopt)(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
    }
    if (!state.bearerToken.empty()) {
        headers = LIBCURL(curl_slist_append)(headers, ("Authorization: Bearer " + state.bearerToken).c_str());
    }
    // A login or a body is not carried to another address.
    if (state.method != HttpMethod::Get || !state.bearerToken.empty()) LIBCURL(curl_easy_setopt)(curl, CURLOPT_FOLLOWLOCATION, 0L);
    if (headers) LIBCURL(curl_easy_setopt)(curl, CURLOPT_HTTPHEADER, headers);
    const CURLcode result = Perform(state, curl);
    // curl uses the list during the transfer without copying it, so it can be freed only after
    // Perform.
    if (headers) LIBCURL(curl_slist_free_all)(headers);
    state.bearerToken.clear();
    LIBCURL(curl_easy_getinfo)(curl, CURLINFO_RESPONSE_CODE, &state.responseCode);
    if (result != CURLE_OK) {
        state.networkError = true;
        // Tested first, since a refusal by OnBody arrives as a write error and would otherwise get
        // curl's general text.
        if (state.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            state.error = "the answer is larger than " + std::to_string(state.limits.maxBytes) + " bytes";
        } else if (result == CURLE_OPERATION_TIMEDOUT) {
            state.error = "no complete answer within " + std::to_string(static_cast<int>(state.limits.timeoutSeconds)) +
                          " s";
        } else if (state.cancelled) {
            state.error = "the request was cancelled";
        } else {
            state.error = message[0] ? message : LIBCURL(curl_easy_strerror)(result);
        }
        // A transfer that broke off may have left part of an answer; readers get an empty body
        // instead.
        state.body.clear();
    } else if (state.responseCode >= 400) {
        state.error = "HTTP/1.1 " + std::to_string(state.responseCode);
    }
    LIBCURL(curl_easy_cleanup)(curl);
    // Has to stay the last write: a reader that sees true may read the other fields without a
    // lock.
    state.done = true;
}

// An exception leaving a thread's function would end the program, so it becomes a failed request
// here, and `done` is still set for those waiting.
void Run(detail::RequestState& state) {
    try {
        Transfer(state);
    } catch (const std::exception& error) {  // libcurl cannot be loaded
        state.networkError = true;
        state.error = error.what();
        state.done = true;
    }
}

}  // namespace

bool IsWebUrl(std::string_view url) {
    auto startsWith = [url](std::string_view scheme) {
        if (url.size() <= scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

WebRequest::WebRequest(std::string url, std::shared_ptr<detail::RequestState> state)
    : url_(std::move(url)), state_(std::move(state)) {}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, RequestLimits limits) {
    HttpRequest request;
    request.url = std::move(url);
    request.limits = limits;
    return Send(std::move(request));
}

std::shared_ptr<WebRequest> WebRequest::Send(HttpRequest request) {
    auto state = std::make_shared<detail::RequestState>();
    std::string url = request.url;
    state->url = std::move(request.url);
    state->limits = request.limits;
    state->method = request.method;
    state->requestBody = std::move(request.body);
    state->contentType = std::move(request.contentType);
    state->bearerToken = std::move(request.bearerToken);
    auto sent = std::shared_ptr<WebRequest>(new WebRequest(std::move(url), state));
    // Refused addresses are done on return and have no thread, so Release finds nothing to join.
    if (!IsWebUrl(state->url)) {
        state->networkError = true;
        state->error = "only http and https addresses are fetched";
        state->done = true;
        return sent;
    }
    // Started only after the state is filled. A shared_ptr in the lambda could make the worker the
    // last owner, destroying its own unjoined std::thread, which terminates the program.
    state->worker = std::thread([raw = state.get()] { Run(*raw); });
    return sent;
}

WebRequest::~WebRequest() { Release(); }

// Can be called more than once, and the destructor calls it too; the mutex and released_ let only
// the first call act. state_ is kept, so the accessors still work afterwards.
void WebRequest::Release() {
    if (!state_) return;
    std::lock_guard lock(state_->releaseMutex);
    if (released_) return;
    released_ = true;
    Cancel(*state_);
    if (state_->worker.joinable()) FinishingRequests().Add(state_);
}

bool WebRequest::IsDone() const { return state_->done.load(); }
long WebRequest::ResponseCode() const { return IsDone() ? state_->responseCode : 0; }
bool WebRequest::NetworkError() const { return IsDone() && state_->networkError; }
std::string WebRequest::Error() const { return IsDone() ? state_->error : std::string(); }
// Gives a reference, not a copy: it is valid as long as the state lives. One taken before the
// request is done names the shared empty vector and does not fill later, so ask again after
// IsDone.
const std::vector<std::byte>& WebRequest::Body() const {
    static const std::vector<std::byte> kEmpty;
    return IsDone() ? state_->body : kEmpty;
}

}  // namespace platform::web
