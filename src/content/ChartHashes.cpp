/*
 * Turns a song record into a list of chart digests by parsing its JSON and hashing the text of
 * each chart it names, in the record's order.
 */
#include "content/ChartHashes.h"

#include "platform/Json.h"
#include "platform/Sha256.h"
#include "platform/assets/Catalogue.h"

namespace content {

std::shared_ptr<ChartHashes> LoadChartHashes(platform::assets::LoadContext& context) {
    rapidjson::Document document;
    if (auto error = platform::ParseJson(context.ReadRecord(), document); error || !document.IsObject())
        throw platform::assets::LoadError("the song record is " + error.value_or("not an object"));
    auto result = std::make_shared<ChartHashes>();
    const auto charts = document.FindMember("Charts");
    // A record without a Charts array gives an empty list and not an error, so a caller has to
    // cope with no hashes.
    if (charts == document.MemberEnd() || !charts->value.IsArray()) return result;
    for (const auto& path : charts->value.GetArray()) {
        if (!path.IsString()) throw platform::assets::LoadError("Charts: must be chart paths");
        result->hashes.push_back(platform::Sha256Hex(context.ReadText(path.GetString(), platform::assets::PathBase::Record)));
    }
    return result;
}

}  // namespace content
