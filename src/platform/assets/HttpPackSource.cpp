/*
 * Downloads the index, manifests and files of a pack store over HTTP with libcurl.
 * FetchTextFromAny and FetchFile follow the same path: they walk Bases(), which is the store and
 * then the mirrors of the last fetched index, and try each server several times with growing
 * pauses. Each try is one Perform call, whose body arrives through OnBody in a Sink; the Sink's
 * counters and flags tell the caller what was written and why a transfer was stopped. mutex_
 * guards only the cached index and manifests and is not held during a transfer.
 */
#include "platform/assets/HttpPackSource.h"

#include "platform/web/Curl.h"
#include <rapidjson/document.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "platform/Json.h"
#include "platform/assets/SafePath.h"

namespace platform::assets::detail {
namespace fs = std::filesystem;
namespace {

// Four tries have three pauses between them: 150, 300 and 600 ms, about one second per server
// besides the transfers themselves.
constexpr int kAttemptsPerServer = 4;
constexpr auto kFirstBackOff = std::chrono::milliseconds(150);
constexpr std::size_t kMaxTextBytes = 4u * 1024u * 1024u;

// Where one transfer's body goes: a string (index, manifest) or a file opened for it.
struct Sink {
    // Filled in by Perform, so that OnBody can ask for the response status while the body is still
    // arriving.
    CURL* curl = nullptr;
    std::string* text = nullptr;
    std::FILE* file = nullptr;
    std::int64_t offset = 0;    // bytes already in the file when the request asked for the rest
    std::int64_t limit = 0;     // the most bytes the whole body (with offset) may have
    std::int64_t written = 0;   // this transfer's bytes
    bool checkedStatus = false;
    bool tooLarge = false;
    bool writeFailed = false;
    const std::atomic<bool>* cancel = nullptr;
    const std::function<void(std::int64_t)>* onBytes = nullptr;
};

// libcurl takes a return value other than the number of bytes handed in as a failed write and ends
// the transfer. That is why the stopping paths return 0 and set a flag first: the flag is how the
// caller tells an oversized body from a full disk.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& sink = *static_cast<Sink*>(user);
    const std::size_t bytes = size * count;
    if (!sink.checkedStatus) {
        sink.checkedStatus = true;
        long status = 0;
        LIBCURL(curl_easy_getinfo)(sink.curl, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 300) return bytes;  // an error page: read and dropped
        // A server that ignores Range sends everything again: start the file over.
        if (status == 200 && sink.offset > 0 && sink.file) {
            // The file is only rewound here, not shortened, so old bytes can remain behind the new
            // ones. FetchFile cuts it to the received length after the transfer.
            if (std::fflush(sink.file) != 0 || std::fseek(sink.file, 0, SEEK_SET) != 0) {
                sink.writeFailed = true;
                return 0;
            }
            // The bytes kept from earlier tries were already counted, so they are taken back
            // before they arrive a second time.
            if (sink.onBytes && *sink.onBytes) (*sink.onBytes)(-sink.offset);
            sink.offset = 0;
        }
    }
    // The block above runs for the first chunk only. Without this second look, the later chunks of
    // an error page would be written as content.
    long status = 0;
    LIBCURL(curl_easy_getinfo)(sink.curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 300) return bytes;
    // Checked before writing, so nothing beyond the limit is stored. With a limit of 1000, 600
    // bytes kept and 300 received, a chunk of 200 makes 1100 and ends the transfer.
    if (sink.offset + sink.written + static_cast<std::int64_t>(bytes) > sink.limit) {
        sink.tooLarge = true;
        return 0;
    }
    if (sink.text) {
        sink.text->append(data, bytes);
    } else if (std::fwrite(data, 1, bytes, sink.file) != bytes) {
        sink.writeFailed = true;
        return 0;
    }
    sink.written += static_cast<std::int64_t>(bytes);
    if (sink.onBytes && *sink.onBytes) (*sink.onBytes)(static_cast<std::int64_t>(bytes));
    return bytes;
}

// A return value other than 0 makes libcurl abort the transfer. This lets a cancel get through
// even while no body bytes arrive, when OnBody is not called.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& sink = *static_cast<Sink*>(user);
    return sink.cancel && sink.cancel->load() ? 1 : 0;
}

// `code` tells whether the transfer itself worked, `status` what the server said. A 404 comes back
// as CURLE_OK with status 404, so success needs both checks.
struct Answer {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string error;
};

// Runs one transfer and blocks until it ends. The handle is new each time, so no option carries
// over from an earlier try; the Sink must stay alive until the return, since both callbacks write
// to or read from it.
Answer Perform(const std::string& url, Sink& sink, std::int64_t bytesPerSecond) {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(LIBCURL(curl_easy_init)(), LIBCURL(curl_easy_cleanup));
    if (!curl) return {CURLE_FAILED_INIT, 0, "cannot start a transfer"};
    sink.curl = curl.get();
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* handle = curl.get();
    LIBCURL(curl_easy_setopt)(handle, CURLOPT_URL, url.c_str());
    LIBCURL(curl_easy_setopt)(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // The limit is repeated for redirects, so a server cannot send the transfer on to another kind
    // of URL such as a local file.
    LIBCURL(curl_easy_setopt)(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    LIBCURL(curl_easy_setopt)(handle, CURLOPT_FOLLOWLOCATION, 1L);
    LIBCURL(curl_easy_setopt)(handle, CURLOPT_MAXREDIRS, 5L);
    // Keeps libcurl from using signals for its timeouts, which do not mix with transfers running
    // on several threads.
    LIBCURL(curl_easy_setopt)(handle, CURLOPT_NOSIGNAL, 1L);
    LIBCURL(curl_easy_setopt)(handle, CURLOPT_CONNECTTIMEOUT, 10L);
    // A server that stops sending for this long counts as a cut connection.
    LIBCURL(curl_easy_setopt)(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // There is no limit on the total time, so a large file on a slow line may take as long as it
    // needs while bytes keep coming.
    LIBCURL(curl_easy_setopt)(handle, CURLOPT_LOW_SPEED_TIME, 20L);
    LIBCURL(curl_easy_setopt)(handle, CURLOPT_ERRORBUFFER, errorText);
    LIBCURL(curl_easy_setopt)(handle, CURLOPT_WRITEFUNCTION, &OnBody);
    LIBCURL(curl_easy_setopt)(handle, CURLOPT_WRITEDATA, &sink);
    // libcurl leaves the progress callback uncalled unless this is 0, and cancelling depends on
    // that callback.
    LIBCURL(curl_easy_setopt)(handle, CURLOPT_NOPROGRESS, 0L);
    LIBCURL(curl_easy_setopt)(handle, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    LIBCURL(curl_easy_setopt)(handle, CURLOPT_XFERINFODATA, &sink);
    LIBCURL(curl_easy_setopt)(handle, CURLOPT_USERAGENT, "beatduel-packs");
    if (bytesPerSecond > 0) LIBCURL(curl_easy_setopt)(handle, CURLOPT_MAX_RECV_SPEED_LARGE, static_cast<curl_off_t>(bytesPerSecond));
    // With 1000 bytes already in the file this is "1000-", which means from byte 1000 to the end.
    // A server that honours it answers 206 and the bytes are appended; a 200 is handled in OnBody.
    const std::string range = std::to_string(sink.offset) + "-";
    if (sink.offset > 0) LIBCURL(curl_easy_setopt)(handle, CURLOPT_RANGE, range.c_str());
    Answer answer;
    answer.code = LIBCURL(curl_easy_perform)(handle);
    LIBCURL(curl_easy_getinfo)(handle, CURLINFO_RESPONSE_CODE, &answer.status);
    // The buffer holds the more detailed message but can stay empty; the general text for the code
    // fills in then.
    answer.error = errorText[0] ? errorText : LIBCURL(curl_easy_strerror)(answer.code);
    return answer;
}

// Sleeps before the next attempt, waking for a cancel.
void BackOff(int attempt, const std::atomic<bool>* cancel) {
    const auto until = std::chrono::steady_clock::now() + kFirstBackOff * (1 << attempt);
    // Sleeping in steps of 10 ms bounds how long a cancel waits to be noticed, even in the longest
    // pause.
    while (std::chrono::steady_clock::now() < until) {
        if (cancel && cancel->load()) throw FetchCancelled{};
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Missing or refused for good: another try at the same server would get the same.
bool IsFinalStatus(long status) { return status >= 400 && status < 500 && status != 408 && status != 429; }

}  // namespace

// Strict about names, lenient about the rest: one bad pack entry or name rejects the whole index,
// while a missing or mistyped version, size or mirror list does not.
PackIndex ParsePackIndex(std::string_view text) {
    rapidjson::Document document;
    if (auto problem = platform::ParseJson(text, document)) throw std::runtime_error("index.json: " + *problem);
    if (!document.IsObject()) throw std::runtime_error("index.json must be a JSON object");
    PackIndex index;
    const auto packs = document.FindMember("packs");
    if (packs == document.MemberEnd() || !packs->value.IsArray()) throw std::runtime_error("index.json: \"packs\" must be an array");
    for (const auto& entry : packs->value.GetArray()) {
        if (!entry.IsObject()) throw std::runtime_error("index.json: every pack must be an object");
        const auto name = entry.FindMember("name");
        // The name later becomes part of URLs and folder paths, so it is checked before it is
        // stored.
        if (name == entry.MemberEnd() || !name->value.IsString() || !IsSafeName(name->value.GetString()))
            throw std::runtime_error("index.json: a pack without a plain folder name");
        PackIndexEntry pack;
        pack.name = name->value.GetString();
        // Version and size are optional: when absent or of another type, they keep their defaults
        // of an empty string and 0.
        if (const auto version = entry.FindMember("version"); version != entry.MemberEnd() && version->value.IsString())
            pack.version = version->value.GetString();
        if (const auto size = entry.FindMember("size"); size != entry.MemberEnd() && size->value.IsInt64())
            pack.size = size->value.GetInt64();
        index.packs.push_back(std::move(pack));
    }
    if (const auto mirrors = document.FindMember("mirrors"); mirrors != document.MemberEnd() && mirrors->value.IsArray()) {
        for (const auto& mirror : mirrors->value.GetArray()) {
            if (mirror.IsString()) index.mirrors.emplace_back(mirror.GetString());
        }
    }
    return index;
}

// The path is escaped part by part, because escaping it whole would also turn its slashes into
// %2F. "base/" and "packs/a b/x.png" give "base/packs/a%20b/x.png".
std::string JoinUrl(std::string_view base, std::string_view relative) {
    std::string url(base);
    while (!url.empty() && url.back() == '/') url.pop_back();
    std::size_t start = 0;
    // The comparison includes the end so that the last part, which has no slash after it, is
    // handled too; `start` then becomes size + 1 and the loop ends. An empty path adds a single
    // "/".
    while (start <= relative.size()) {
        const std::size_t end = std::min(relative.find('/', start), relative.size());
        const std::string part(relative.substr(start, end - start));
        char* escaped = LIBCURL(curl_easy_escape)(nullptr, part.c_str(), static_cast<int>(part.size()));
        url += "/";
        url += escaped ? escaped : part.c_str();
        LIBCURL(curl_free)(escaped);
        start = end + 1;
    }
    return url;
}

HttpPackSource::HttpPackSource(std::string baseUrl) : base_(std::move(baseUrl)) {}

// Returns a copy, so the callers can spend a long time on the network without holding the lock.
// Until an index has been fetched, the list is just the store itself.
std::vector<std::string> HttpPackSource::Bases() const {
    std::vector<std::string> bases{base_};
    std::lock_guard lock(mutex_);
    if (index_) {
        for (const auto& mirror : index_->mirrors) {
            // A mirror list that names the store too would otherwise give a failing store a second
            // full round of tries.
            if (mirror != base_) bases.push_back(mirror);
        }
    }
    return bases;
}

// Text is not resumed: each try starts with an empty string, so half a manifest from a broken
// transfer is never joined to another answer. When all servers fail, the error thrown is the last
// one seen.
std::string HttpPackSource::FetchTextFromAny(const std::string& relative, const std::atomic<bool>* cancel) {
    std::string lastError = "no server to ask";
    for (const auto& base : Bases()) {
        const std::string url = JoinUrl(base, relative);
        for (int attempt = 0; attempt < kAttemptsPerServer; ++attempt) {
            if (attempt > 0) BackOff(attempt - 1, cancel);
            std::string text;
            Sink sink;
            sink.text = &text;
            sink.limit = static_cast<std::int64_t>(kMaxTextBytes);
            sink.cancel = cancel;
            const Answer answer = Perform(url, sink, 0);
            // Checked before the result, so a cancel wins even over a body that arrived complete.
            if (cancel && cancel->load()) throw FetchCancelled{};
            if (answer.code == CURLE_OK && answer.status < 300) return text;
            if (sink.tooLarge) {
                lastError = url + " is larger than " + std::to_string(kMaxTextBytes) + " bytes";
                // Leaves this server without further tries, since the same text would be too large
                // again; the next mirror still gets its turn.
                break;
            }
            if (answer.code == CURLE_OK) {
                lastError = url + " answered HTTP " + std::to_string(answer.status);
                // A 404 moves on to the next server at once, while 408, 429 and 5xx answers are
                // tried again here after a pause.
                if (IsFinalStatus(answer.status)) break;
            } else {
                lastError = url + ": " + answer.error;
            }
        }
    }
    throw std::runtime_error(lastError);
}

PackIndex HttpPackSource::FetchIndex(const std::atomic<bool>* cancel) {
    PackIndex index = ParsePackIndex(FetchTextFromAny("index.json", cancel));
    std::lock_guard lock(mutex_);
    // Stored only after the fetch and the parse have succeeded, so a failure leaves the earlier
    // index and its mirrors in use. From here on Bases() includes the new mirrors.
    index_ = index;
    return index;
}

std::optional<PackIndex> HttpPackSource::CachedIndex() const {
    std::lock_guard lock(mutex_);
    return index_;
}

std::string HttpPackSource::FetchManifestText(const std::string& name, const std::atomic<bool>* cancel) {
    if (!IsSafeName(name)) throw std::runtime_error("\"" + name + "\" is not an asset pack name");
    std::string text = FetchTextFromAny("packs/" + name + "/manifest.json", cancel);
    std::lock_guard lock(mutex_);
    // A failed fetch does not get this far, so the cache keeps the last text the store gave, which
    // PackStore falls back on when offline.
    manifests_[name] = text;
    return text;
}

std::optional<std::string> HttpPackSource::CachedManifestText(const std::string& name) const {
    std::lock_guard lock(mutex_);
    if (auto found = manifests_.find(name); found != manifests_.end()) return found->second;
    return std::nullopt;
}

// Progress is kept in `have` across tries and across servers: a mirror continues where the store
// broke off, which relies on both serving the same bytes. The content is not checked here beyond
// its length; PackStore compares the hash. Two calls must not write the same target file at once.
void HttpPackSource::FetchFile(const std::string& pack, const std::string& path, const fs::path& to, std::int64_t size,
                               const std::atomic<bool>& cancel, const std::function<void(std::int64_t)>& onBytes,
                               std::int64_t bytesPerSecond) {
    std::error_code error;
    fs::create_directories(to.parent_path(), error);
    if (error) throw std::runtime_error("cannot create \"" + to.parent_path().string() + "\": " + error.message());
    std::string lastError;
    std::int64_t have = 0;  // bytes of this file in `to`, already counted through onBytes
    for (const auto& base : Bases()) {
        const std::string url = JoinUrl(base, "packs/" + pack + "/" + path);
        for (int attempt = 0; attempt < kAttemptsPerServer; ++attempt) {
            if (attempt > 0) BackOff(attempt - 1, &cancel);
            if (cancel) throw FetchCancelled{};
            // All bytes can be there although the last transfer ended with an error. Asking again
            // would request a range that starts at the end of the file. A file of size 0 does not
            // stop here, so that the open below creates it.
            if (have == size && size > 0) return;
            // "wb" empties whatever an earlier run left in the target, while "r+b" keeps the bytes
            // to be continued.
            std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(to.c_str(), have > 0 ? "r+b" : "wb"),
                                                                    &std::fclose);
            if (!file) throw std::runtime_error("cannot write \"" + to.string() + "\"");
            if (have > 0 && std::fseek(file.get(), 0, SEEK_END) != 0)
                throw std::runtime_error("cannot write \"" + to.string() + "\"");
            Sink sink;
            sink.file = file.get();
            sink.offset = have;
            sink.limit = size;
            sink.cancel = &cancel;
            sink.onBytes = &onBytes;
            const Answer answer = Perform(url, sink, bytesPerSecond);
            // Flushed explicitly because closing through the smart pointer gives no result to
            // check; a full disk may show up only here.
            const bool flushed = std::fflush(file.get()) == 0;
            file.reset();
            // What reached the file counts, whatever broke the transfer off: the next try asks
            // for the rest.
            have = sink.offset + sink.written;
            // Removes old bytes left after a restart. If 1000 bytes were kept, the server began
            // again and then broke off after 300, `have` is 300 and the other 700 must go before
            // the next try appends at the end.
            fs::resize_file(to, static_cast<std::uintmax_t>(have), error);
            if (cancel) throw FetchCancelled{};
            if (sink.writeFailed || !flushed) throw std::runtime_error("cannot write \"" + to.string() + "\"");
            if (sink.tooLarge) {
                lastError = url + " sent more than the " + std::to_string(size) + " bytes the manifest lists";
                // The content does not fit the manifest, so none of it is kept: the count is taken
                // back and the next server starts from byte 0.
                onBytes(-have);
                have = 0;
                break;
            }
            if (answer.code == CURLE_OK && answer.status < 300) {
                if (have == size) return;
                lastError = url + " sent " + std::to_string(have) + " bytes, not " + std::to_string(size);
                // The server ended the transfer cleanly but too early. With 700 of 1000 bytes
                // here, the next try asks for "700-".
                continue;
            }
            if (answer.code == CURLE_OK) {
                lastError = url + " answered HTTP " + std::to_string(answer.status);
                if (IsFinalStatus(answer.status)) break;
            } else {
                lastError = url + ": " + answer.error;
            }
        }
    }
    throw std::runtime_error("\"" + path + "\" could not be downloaded: " + lastError);
}

}  // namespace platform::assets::detail
