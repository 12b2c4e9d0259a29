/*
 * Parses JSON text into a document and bounds how deeply it nests, using heap storage instead of
 * the call stack for both steps. ParseJson reads the text first, then has JsonDepth measure the
 * result. Either failure leaves the document null and returns a message, while success returns
 * nullopt.
 */
#include "platform/Json.h"

#include <rapidjson/error/en.h>

#include <utility>
#include <vector>

namespace platform {

std::size_t JsonDepth(const rapidjson::Value& value, std::size_t limit) {
    std::vector<std::pair<const rapidjson::Value*, std::size_t>> pending{{&value, 0}};
    std::size_t deepest = 0;
    while (!pending.empty()) {
        auto [v, depth] = pending.back();
        pending.pop_back();
        if (!v->IsArray() && !v->IsObject()) continue;
        const std::size_t inner = depth + 1;
        if (inner > deepest) deepest = inner;
        // One level past the limit settles the answer, so with a limit of 64 the walk ends at 65
        // and the true depth may be greater.
        if (deepest > limit) return deepest;
        if (v->IsArray()) {
            for (const auto& element : v->GetArray()) pending.emplace_back(&element, inner);
        } else {
            for (const auto& member : v->GetObject()) pending.emplace_back(&member.value, inner);
        }
    }
    return deepest;
}

std::optional<std::string> ParseJson(std::string_view text, rapidjson::Document& document, std::size_t maxDepth) {
    document.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(text.data(), text.size());
    if (document.HasParseError()) {
        std::string message = std::string("not valid JSON (") + rapidjson::GetParseError_En(document.GetParseError()) +
                              " at byte " + std::to_string(document.GetErrorOffset()) + ")";
        document.SetNull();
        return message;
    }
    if (JsonDepth(document, maxDepth) > maxDepth) {
        document.SetNull();
        return "nests deeper than " + std::to_string(maxDepth) + " levels";
    }
    return std::nullopt;
}

}  // namespace platform
