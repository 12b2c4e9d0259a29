/*
 * Parses JSON text into a rapidjson document under a nesting limit. ParseJson puts into words what
 * ParseJsonText reports; the latter sends the reader's events through DepthLimitedHandler into the
 * document. The handler can refuse an event, which ends the parse, and it records why, so the
 * error can be chosen from that record or from the reader's own code. JsonDepth separately
 * measures a value that is already built.
 */
#include "platform/Json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/reader.h>

#include <utility>
#include <vector>

namespace platform {
namespace {

// Hands the reader's events to the document and stops the parse at the first container that
// would nest deeper than the limit, so a hostile text costs neither stack nor a tree of its
// whole depth.
class DepthLimitedHandler {
public:
    DepthLimitedHandler(rapidjson::Document& document, std::size_t maxDepth) : document_(document), maxDepth_(maxDepth) {}

    bool Null() { return document_.Null(); }
    bool Bool(bool b) { return document_.Bool(b); }
    bool Int(int i) { return document_.Int(i); }
    bool Uint(unsigned u) { return document_.Uint(u); }
    bool Int64(std::int64_t i) { return document_.Int64(i); }
    bool Uint64(std::uint64_t u) { return document_.Uint64(u); }
    bool Double(double d) { return document_.Double(d); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool copy) { return document_.RawNumber(text, length, copy); }
    bool String(const char* text, rapidjson::SizeType length, bool copy) {
        // The check comes first, so a refused string never reaches the document; returning false
        // makes the reader stop with its general termination error.
        return IsCharacters(text, length) && document_.String(text, length, copy);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) {
        return IsCharacters(text, length) && document_.Key(text, length, copy);
    }
    bool StartObject() { return Enter() && document_.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        // Gives the level back, so siblings do not add up: [[],[]] reaches depth 2, not 3.
        --depth_;
        return document_.EndObject(members);
    }
    bool StartArray() { return Enter() && document_.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --depth_;
        return document_.EndArray(elements);
    }

    bool TooDeep() const { return tooDeep_; }
    bool LoneSurrogate() const { return loneSurrogate_; }

private:
    // The reader checks the text's own bytes, but a \u escape of half a surrogate pair
    // (\udfa0 alone) decodes to bytes that are no UTF-8 character: such a string could be read
    // once and never written back readably, so it is refused here.
    bool IsCharacters(const char* text, rapidjson::SizeType length) {
        // Surrogates encode as 0xED followed by 0xA0 or more, while U+D7FF, just below them, is
        // 0xED 0x9F 0xBF and passes. Writing the bound as i + 1 < length keeps a zero length from
        // wrapping around.
        for (rapidjson::SizeType i = 0; i + 1 < length; ++i) {
            if (static_cast<unsigned char>(text[i]) == 0xED && static_cast<unsigned char>(text[i + 1]) >= 0xA0) {
                loneSurrogate_ = true;
                return false;
            }
        }
        return true;
    }

    bool Enter() {
        // With maxDepth_ 2, the third bracket of [[[ raises depth_ to 3 and is refused.
        if (++depth_ <= maxDepth_) return true;
        tooDeep_ = true;
        return false;
    }

    rapidjson::Document& document_;
    std::size_t maxDepth_;
    std::size_t depth_ = 0;
    bool tooDeep_ = false;
    bool loneSurrogate_ = false;
};

}  // namespace

// Keeps the values still to visit in a vector, each with the number of containers around it. For
// [[1],{}] the outer array counts 1 and both inner containers 2, so the result is 2. A result of
// limit + 1 means only "deeper than the limit", not the exact depth.
std::size_t JsonDepth(const rapidjson::Value& value, std::size_t limit) {
    std::vector<std::pair<const rapidjson::Value*, std::size_t>> pending{{&value, 0}};
    std::size_t deepest = 0;
    while (!pending.empty()) {
        // Copied out, because pop_back and the later emplace_back calls would invalidate a
        // reference into the vector.
        auto [v, depth] = pending.back();
        pending.pop_back();
        if (!v->IsArray() && !v->IsObject()) continue;
        const std::size_t inner = depth + 1;
        if (inner > deepest) deepest = inner;
        if (deepest > limit) return deepest;
        if (v->IsArray()) {
            for (const auto& element : v->GetArray()) pending.emplace_back(&element, inner);
        } else {
            for (const auto& member : v->GetObject()) pending.emplace_back(&member.value, inner);
        }
    }
    return deepest;
}

std::optional<JsonParseError> ParseJsonText(std::string_view text, rapidjson::Document& document, std::size_t maxDepth) {
    constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
    DepthLimitedHandler handler(document, maxDepth);
    rapidjson::ParseResult result;
    auto parse = [&](rapidjson::Document&) {
        // Bounded by the size, so the view needs no terminating zero; the encoded stream around it
        // skips a UTF-8 byte order mark.
        rapidjson::MemoryStream bytes(text.data(), text.size());
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
        rapidjson::Reader reader;
        result = reader.Parse<kFlags>(stream, handler);
        return !result.IsError();
    };
    // Populate takes the finished root from the document's stack only when parse returns true. The
    // handler already feeds this same document, so the lambda ignores its argument.
    document.Populate(parse);
    if (!result.IsError()) return std::nullopt;
    // After a failed parse Populate leaves the earlier value in place, so it is cleared here.
    document.SetNull();
    // Both refusals by the handler carry the same termination code, so its flags must be asked
    // before the generic message is used.
    if (handler.TooDeep()) return JsonParseError{"nests deeper than " + std::to_string(maxDepth) + " levels", result.Offset(), true};
    if (handler.LoneSurrogate()) return JsonParseError{"a \\u escape of half a surrogate pair", result.Offset(), false};
    return JsonParseError{rapidjson::GetParseError_En(result.Code()), result.Offset(), false};
}

std::optional<std::string> ParseJson(std::string_view text, rapidjson::Document& document, std::size_t maxDepth) {
    const auto error = ParseJsonText(text, document, maxDepth);
    if (!error) return std::nullopt;
    if (error->tooDeep) return error->description + " (at byte " + std::to_string(error->offset) + ")";
    return "not valid JSON (" + error->description + " at byte " + std::to_string(error->offset) + ")";
}

}  // namespace platform
