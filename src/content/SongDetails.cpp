/*
 * Three loaders turn a song's asset key into its facts, its preview music or its cover sprite, and
 * the registration function ties them to the "song" key kind. Facts and preview branch on the key:
 * a player's own song is read from its folder, another from a JSON record whose paths resolve
 * against that record. Failures in reading a chart or decoding music are passed on as LoadError.
 * The loaders share no state, as each fills a new record from its context.
 */
#include "content/SongDetails.h"

#include <rapidjson/document.h>

#include <cmath>

#include "content/RecordJson.h"
#include "content/UserSongs.h"
#include "platform/assets/Catalogue.h"
#include "platform/audio/AudioDecode.h"

namespace content {
namespace {

using platform::assets::LoadContext;
using platform::assets::LoadError;
using platform::assets::PathBase;

// Parse copies strings into the document, so the local text may go, but callers must keep the
// document alive while RecordFields reads from it.
rapidjson::Document ReadRecordDocument(LoadContext& context) {
    const std::string text = context.ReadRecord();
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    if (document.HasParseError() || !document.IsObject()) throw LoadError("the record is not a JSON object");
    return document;
}

// A missing value gives nothing rather than 0, so a preview that starts at 0 stays distinct from
// one with no start given.
std::optional<double> Seconds(const RecordFields& fields, const char* key) {
    const rapidjson::Value* value = fields.Find(key);
    if (!value) return std::nullopt;
    // IsNumber must be tested first, because GetDouble may only be called on a number.
    if (!value->IsNumber() || !std::isfinite(value->GetDouble()) || value->GetDouble() < 0)
        fields.Fail(key, "must be seconds (a number, 0 or more) or null");
    return value->GetDouble();
}

std::shared_ptr<SongFactsRecord> LoadFacts(LoadContext& context) {
    auto record = std::make_shared<SongFactsRecord>();
    if (IsUserSongKey(context.Key())) {
        try {
            record->facts = ReadUserSongFolder(context.RecordRoot(), true).facts;
        } catch (const std::exception& error) {
            throw LoadError(error.what());
        }
        return record;
    }
    const rapidjson::Document document = ReadRecordDocument(context);
    const RecordFields fields(document, "");
    // Matches the unknown length in SongFacts: with no charts and no measurable music the result
    // stays negative.
    double longest = -1;
    for (const std::string& chart : fields.Strings("Charts", {})) {
        try {
            record->facts.charts.push_back(FactsOfChartText(context.ReadText(chart, PathBase::Record)));
        } catch (const LoadError&) {
            // This handler must stand before the general one, so that a LoadError keeps its own
            // text while other exceptions gain the chart's name.
            throw;
        } catch (const std::exception& error) {
            throw LoadError(chart + ": " + error.what());
        }
        longest = std::max(longest, record->facts.charts.back().lastNoteSeconds);
    }
    const std::string inst = fields.String("Inst");
    std::optional<double> music;
    if (!inst.empty()) music = MusicLengthSeconds(context.Resolve(inst, PathBase::Record));
    // A measured length wins even when it is shorter: music of 125 s with a last note ending at
    // 130 s gives 125.
    record->facts.lengthSeconds = music.value_or(longest);
    return record;
}

std::shared_ptr<SongPreviewRecord> LoadPreview(LoadContext& context) {
    auto record = std::make_shared<SongPreviewRecord>();
    std::filesystem::path music;
    if (IsUserSongKey(context.Key())) {
        try {
            const UserSong song = ReadUserSongFolder(context.RecordRoot(), false);
            music = context.Resolve(song.instFile, PathBase::Record);
        } catch (const LoadError&) {
            throw;
        } catch (const std::exception& error) {
            throw LoadError(error.what());
        }
        if (const auto details = ReadUserSongDetails(context.RecordRoot())) {
            record->startSeconds = details->previewStartSeconds;
            record->lengthSeconds = details->previewLengthSeconds;
        }
    } else {
        const rapidjson::Document document = ReadRecordDocument(context);
        const RecordFields fields(document, "");
        const std::string inst = fields.String("Inst");
        // Music is required here, whereas LoadFacts can fall back on the charts' end.
        if (inst.empty()) throw LoadError("the song has no music (\"Inst\")");
        music = context.Resolve(inst, PathBase::Record);
        record->startSeconds = Seconds(fields, "previewStart");
        record->lengthSeconds = Seconds(fields, "previewLength");
    }
    // Decoding comes last, so a missing track or a bad preview field ends the load before any
    // audio is decoded.
    try {
        record->music = platform::audio::DecodeAudioFile(music);
    } catch (const std::exception& error) {
        throw LoadError(error.what());
    }
    return record;
}

std::shared_ptr<UserSongCoverRecord> LoadCover(LoadContext& context) {
    if (!IsUserSongKey(context.Key())) throw LoadError("only the player's own songs have a cover file");
    auto record = std::make_shared<UserSongCoverRecord>();
    const platform::assets::PictureInfo picture = context.Picture(kCoverFileName, PathBase::Record);
    record->cover = context.MakeSprite(picture, {});
    return record;
}

}  // namespace

void RegisterSongDetails(platform::assets::Catalogue& catalogue) {
    // Each record type is checked separately, so calling this again keeps the loaders already
    // registered.
    if (!catalogue.HasLoader<SongFactsRecord>()) catalogue.RegisterLoader<SongFactsRecord>("song", LoadFacts);
    if (!catalogue.HasLoader<UserSongCoverRecord>()) catalogue.RegisterLoader<UserSongCoverRecord>("song", LoadCover);
    if (!catalogue.HasLoader<SongPreviewRecord>()) catalogue.RegisterLoader<SongPreviewRecord>("song", LoadPreview);
}

}  // namespace content
