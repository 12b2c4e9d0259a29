/*
 * Turns the game's values into HTTP requests for the score server, and the server's answers back
 * into values or a reason to show. The builders share one helper that joins the address and sets
 * the limits; they send nothing themselves. A finished request goes through AnswerOf first, and
 * its Answer then goes to the reader that matches the request. Each reader looks at the status
 * before it parses a body, and leaves the wording of other failures to ReasonOf. Nothing is kept
 * between calls. Ids and names are not escaped for a URL, so they are checked against a small set
 * of characters before they enter a path or query.
 */
#include "content/OnlineApi.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <openssl/evp.h>

#include <cctype>
#include <cstdio>

#include "platform/Json.h"

namespace content {

using platform::Error;
using platform::Result;
using platform::web::HttpMethod;
using platform::web::HttpRequest;

namespace {

// Answers of the API are small; a board of ten is a few kilobytes.
constexpr std::size_t kMaxAnswerBytes = 256 * 1024;
constexpr double kTimeoutSeconds = 15.0;

HttpRequest Request(HttpMethod method, std::string_view server, std::string_view path) {
    HttpRequest request;
    request.method = method;
    request.url = std::string(server) + std::string(path);
    request.limits.maxBytes = kMaxAnswerBytes;
    request.limits.timeoutSeconds = kTimeoutSeconds;
    return request;
}

// The callback runs between the opening and the closing brace, so it must write whole pairs, a key
// and then its value. The writer does the escaping, so values may hold quotes or line breaks.
template <class Fill>
std::string JsonObject(Fill fill) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> json(buffer);
    json.StartObject();
    fill(json);
    json.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The length is passed along because a string_view need not end in a null character; the key must,
// as it goes in as a plain C string.
void Field(rapidjson::Writer<rapidjson::StringBuffer>& json, const char* key, std::string_view value) {
    json.Key(key);
    json.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}

// Each started group of 3 bytes becomes 4 characters, and EVP_EncodeBlock adds a null character,
// hence the extra one. For 4 bytes the buffer is 4 * 2 + 1 = 9 long, 8 are reported as written,
// and the resize drops the null. No bytes give an empty string.
std::string Base64(const std::vector<std::uint8_t>& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

// Accepts 1 to 64 characters. Slashes, dots, percent signs and question marks fail, so a text that
// passes stays one segment of a path without escaping.
bool IsIdText(std::string_view text) {
    if (text.empty() || text.size() > 64) return false;
    for (char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    }
    return true;
}

// Two decimals in every case, so 1.5 is written "1.50" and 1 is written "1.00". Rates that differ
// only beyond the second decimal ask for the same board.
std::string RateText(double rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", rate);
    return text;
}

// ParseJson returns an error text on failure and nothing on success, so a true condition here
// means failure. An array or a bare value at the top is refused too, because the field helpers
// call FindMember, which needs an object.
Result<rapidjson::Document> Body(const Answer& answer) {
    rapidjson::Document document;
    if (auto error = platform::ParseJson(answer.body, document, 8)) return Error{"the server's answer is " + *error};
    if (!document.IsObject()) return Error{"the server's answer is not a JSON object"};
    return document;
}

// An absent field and one of another type both give nothing, so callers cannot tell them apart.
// The value must already be known to be an object.
std::optional<std::string> StringField(const rapidjson::Value& object, const char* key) {
    const auto found = object.FindMember(key);
    if (found == object.MemberEnd() || !found->value.IsString()) return std::nullopt;
    return std::string(found->value.GetString(), found->value.GetStringLength());
}

// Takes whole numbers that fit in 64 bits. A number written as 12.0 is parsed as a double and
// gives nothing, as does one in quotes.
std::optional<std::int64_t> IntField(const rapidjson::Value& object, const char* key) {
    const auto found = object.FindMember(key);
    if (found == object.MemberEnd() || !found->value.IsInt64()) return std::nullopt;
    return found->value.GetInt64();
}

// The run id may come as a number or a string.
std::optional<std::string> IdField(const rapidjson::Value& object, const char* key) {
    // Both forms end as text, so the number 42 and the string "42" give the same id.
    if (auto text = StringField(object, key)) return text;
    if (auto number = IntField(object, key)) return std::to_string(*number);
    return std::nullopt;
}

// Rank, name and score are required; without accuracy the entry keeps 0, and without playedAt it
// keeps an empty text.
Result<BoardEntry> ReadEntry(const rapidjson::Value& value) {
    if (!value.IsObject()) return Error{"a board entry is not an object"};
    BoardEntry entry;
    const auto rank = IntField(value, "rank");
    const auto name = StringField(value, "name");
    const auto score = IntField(value, "score");
    if (!rank || !name || !score) return Error{"a board entry lacks its rank, name or score"};
    entry.rank = static_cast<int>(*rank);
    entry.name = *name;
    entry.score = *score;
    if (const auto accuracy = value.FindMember("accuracy"); accuracy != value.MemberEnd() && accuracy->value.IsNumber())
        entry.accuracy = accuracy->value.GetDouble();
    entry.playedAt = StringField(value, "playedAt").value_or("");
    return entry;
}

}  // namespace

Result<std::string> NormaliseServerAddress(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (text.empty()) return std::string();
    std::string address(text);
    std::string lower;
    for (char c : address) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A search from the end limited to position 0 is a test for a prefix. The result is the length
    // of the scheme, which is also where the host starts; 0 means neither scheme was found.
    const std::size_t scheme = lower.rfind("http://", 0) == 0 ? 7 : lower.rfind("https://", 0) == 0 ? 8 : 0;
    if (scheme == 0) return Error{"takes an address starting with http:// or https://, or nothing to play offline"};
    for (char c : address) {
        // The casts matter where char is signed: bytes from 0x80 up would otherwise be negative.
        // The first test covers the space and control characters, the last one DEL and everything
        // outside ASCII.
        if (static_cast<unsigned char>(c) <= ' ' || c == '?' || c == '#' || c == '"' || c == '\\' ||
            static_cast<unsigned char>(c) >= 0x7f)
            return Error{"takes an address without spaces, queries or fragments"};
    }
    while (address.size() > scheme && address.back() == '/') address.pop_back();
    const std::size_t hostEnd = address.find('/', scheme);
    if ((hostEnd == std::string::npos ? address.size() : hostEnd) == scheme) return Error{"takes an address with a host"};
    return lower.substr(0, scheme) + address.substr(scheme);
}

// Nothing returned means the name is fine; a text is the reason it is not. A caller therefore
// negates the result to ask whether a name is valid.
std::optional<std::string> CheckAccountName(std::string_view name) {
    if (name.size() < 3 || name.size() > 24) return "A name has 3 to 24 letters.";
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            return "A name holds only letters, digits, _ and -.";
    }
    return std::nullopt;
}

// Size counts bytes, so a letter outside ASCII in UTF-8 counts as two or more towards both limits.
std::optional<std::string> CheckPassword(std::string_view password) {
    if (password.size() < 8) return "A password has at least 8 characters.";
    if (password.size() > 256) return "A password has at most 256 bytes.";
    return std::nullopt;
}

HttpRequest CreateAccountRequest(std::string_view server, std::string_view name, std::string_view password) {
    HttpRequest request = Request(HttpMethod::Post, server, "/api/v1/accounts");
    request.body = JsonObject([&](auto& json) {
        Field(json, "name", name);
        Field(json, "password", password);
    });
    return request;
}

HttpRequest LogInRequest(std::string_view server, std::string_view name, std::string_view password) {
    HttpRequest request = Request(HttpMethod::Post, server, "/api/v1/sessions");
    request.body = JsonObject([&](auto& json) {
        Field(json, "name", name);
        Field(json, "password", password);
    });
    return request;
}

HttpRequest LogOutRequest(std::string_view server, std::string token) {
    HttpRequest request = Request(HttpMethod::Delete, server, "/api/v1/sessions");
    request.bearerToken = std::move(token);
    return request;
}

// The address comes from the run itself, so a run queued for one server still goes there after the
// player has switched to another. The clientRunId goes with every attempt and stays the same,
// which lets a repeated submission be recognised.
HttpRequest SubmitRunRequest(const QueuedRun& run, std::string token) {
    HttpRequest request = Request(HttpMethod::Post, run.server, "/api/v1/runs");
    request.bearerToken = std::move(token);
    request.body = JsonObject([&](auto& json) {
        Field(json, "clientRunId", run.clientRunId);
        Field(json, "chartHash", run.chartHash);
        Field(json, "asset", run.asset);
        json.Key("difficulty");
        json.Int(run.difficulty);
        json.Key("rate");
        json.Double(run.rate);
        Field(json, "settings", run.settingsText);
        Field(json, "replay", Base64(run.replay));
        json.Key("claimedScore");
        json.Int64(run.claimedScore);
    });
    // A replay is at most 2 MB, a little more as base64.
    request.limits.timeoutSeconds = 30.0;
    return request;
}

HttpRequest RunStatusRequest(std::string_view server, std::string_view runId, std::string token) {
    // A run id is the server's; one it could not have made is never put in a path.
    HttpRequest request =
        Request(HttpMethod::Get, server, "/api/v1/runs/" + std::string(IsIdText(runId) ? runId : std::string_view("invalid")));
    request.bearerToken = std::move(token);
    return request;
}

// For chart "ab12", difficulty 3, rate 1.5, top 10 and name "Ann" the path is
// "/api/v1/boards/ab12/3?rate=1.50&top=10&around=Ann".
HttpRequest BoardRequest(std::string_view server, std::string_view chartHash, int difficulty, double rate, int top,
                         std::string_view aroundName) {
    std::string path = "/api/v1/boards/" + std::string(IsIdText(chartHash) ? chartHash : std::string_view("invalid")) + "/" +
                       std::to_string(difficulty) + "?rate=" + RateText(rate) + "&top=" + std::to_string(top);
    // CheckAccountName returns a reason when it objects, so a name that fails is left out and the
    // board is asked for without the player's place.
    if (!aroundName.empty() && !CheckAccountName(aroundName)) path += "&around=" + std::string(aroundName);
    return Request(HttpMethod::Get, server, path);
}

// Meant for a request that has ended. An HTTP error such as 500 still counts as reached; a
// transport error or a status of 0 does not, and only then is networkError filled.
Answer AnswerOf(const platform::web::WebRequest& request) {
    Answer answer;
    answer.status = request.ResponseCode();
    answer.reached = !request.NetworkError() && answer.status > 0;
    if (!answer.reached) answer.networkError = request.Error();
    const auto& body = request.Body();
    answer.body.assign(reinterpret_cast<const char*>(body.data()), body.size());
    return answer;
}

// A body that is not JSON is no error here. An HTML page sent with status 502 simply ends as "the
// server answered HTTP 502".
std::string ReasonOf(const Answer& answer) {
    if (!answer.reached) return "the server cannot be reached (" + answer.networkError + ")";
    rapidjson::Document document;
    if (!platform::ParseJson(answer.body, document, 8) && document.IsObject()) {
        if (auto error = StringField(document, "error"); error && !error->empty()) return *error;
    }
    return "the server answered HTTP " + std::to_string(answer.status);
}

Result<void> ReadCreateAccount(const Answer& answer) {
    if (answer.reached && (answer.status == 200 || answer.status == 201)) return {};
    if (answer.reached && answer.status == 409) return Error{"That name is taken."};
    return Error{ReasonOf(answer)};
}

// Only 200 counts as success. A missing or empty token is an error even then, while a missing
// expiry is kept as an empty text.
Result<LoginToken> ReadLogIn(const Answer& answer) {
    if (!answer.reached || answer.status != 200) {
        if (answer.reached && answer.status == 401) return Error{"The name or the password is wrong."};
        return Error{ReasonOf(answer)};
    }
    auto body = Body(answer);
    if (!body) return body.Error();
    LoginToken login;
    auto token = StringField(body.Value(), "token");
    if (!token || token->empty()) return Error{"the server's answer holds no login"};
    login.token = std::move(*token);
    login.expiresAt = StringField(body.Value(), "expiresAt").value_or("");
    return login;
}

Result<SubmitAnswer> ReadSubmit(const Answer& answer) {
    if (!answer.reached || (answer.status != 200 && answer.status != 201 && answer.status != 202))
        return Error{ReasonOf(answer)};
    auto body = Body(answer);
    if (!body) return body.Error();
    SubmitAnswer submitted;
    auto runId = IdField(body.Value(), "runId");
    // Checked on arrival because RunStatusRequest later puts this id in a path, where an unusable
    // one would be replaced.
    if (!runId || !IsIdText(*runId)) return Error{"the server's answer holds no run id"};
    submitted.runId = std::move(*runId);
    return submitted;
}

// "pending" maps to Submitted, the state the run already has, so the caller can ask again. A
// status not known here is an error and not a verdict, so it settles nothing about the run.
Result<RunVerdict> ReadRunStatus(const Answer& answer) {
    if (!answer.reached || answer.status != 200) return Error{ReasonOf(answer)};
    auto body = Body(answer);
    if (!body) return body.Error();
    RunVerdict verdict;
    const std::string status = StringField(body.Value(), "status").value_or("");
    if (status == "verified") verdict.state = QueuedRunState::Verified;
    else if (status == "rejected") verdict.state = QueuedRunState::Rejected;
    else if (status == "pending") verdict.state = QueuedRunState::Submitted;
    else return Error{"the server's answer holds no known status"};
    verdict.reason = StringField(body.Value(), "reason").value_or("");
    verdict.score = IntField(body.Value(), "score");
    return verdict;
}

// One malformed entry in the top list fails the whole board, so a list with gaps is never shown.
Result<OnlineBoard> ReadBoard(const Answer& answer) {
    if (!answer.reached || answer.status != 200) return Error{ReasonOf(answer)};
    auto body = Body(answer);
    if (!body) return body.Error();
    OnlineBoard board;
    const auto entries = body.Value().FindMember("entries");
    if (entries == body.Value().MemberEnd() || !entries->value.IsArray()) return Error{"the server's board holds no entries"};
    for (const auto& value : entries->value.GetArray()) {
        auto entry = ReadEntry(value);
        if (!entry) return entry.Error();
        board.top.push_back(std::move(entry.Value()));
    }
    if (const auto player = body.Value().FindMember("player"); player != body.Value().MemberEnd() && player->value.IsObject()) {
        // The player's own place is optional, so an entry that cannot be read is dropped and the
        // board still succeeds.
        auto entry = ReadEntry(player->value);
        if (entry) board.player = std::move(entry.Value());
    }
    return board;
}

}  // namespace content
