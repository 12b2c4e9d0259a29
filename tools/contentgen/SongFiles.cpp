/*
 * Turns one song plan into files on disk: a chart for each difficulty and two Ogg tracks, all
 * derived from a single Score. A caller gets the score from ScoreFor and the target folder from
 * SongRoot, then passes both to the writers. The same score has to go to all of them, or the
 * charts and the music stop matching.
 */
#include "SongFiles.h"

#include <fstream>
#include <stdexcept>

#include "ChartWriter.h"
#include "Layout.h"
#include "music/SongMusic.h"

namespace contentgen {

namespace {

constexpr float kSongQuality = 0.3f;

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the last buffered bytes, so a full disk shows up in the check below; a test
    // before the close could miss it.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

Score ScoreFor(const ContentPlan& plan, const SongPlan& song) {
    const CharacterPlan* opponent = plan.FindCharacter(song.opponentId);
    if (!opponent) throw std::runtime_error(song.assetName + ": no character " + song.opponentId);
    return Compose(song, opponent->voiceOctave);
}

std::filesystem::path SongRoot(const std::filesystem::path& contentRoot, const BundlePlan& bundle) {
    return bundle.packName.empty() ? contentRoot : contentRoot / layout::PackRoot(bundle.packName);
}

void WriteCharts(const ContentPlan& plan, const SongPlan& song, const Score& score, const std::filesystem::path& songRoot) {
    // A song without its own boyfriend skin falls back to the plan's default id.
    const ChartNames names{song.boyfriendSkinId.empty() ? plan.defaultBoyfriendId : song.boyfriendSkinId,
                           song.opponentId, song.songName};
    for (Difficulty d : {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard})
        WriteText(songRoot / layout::Chart(song.assetName, d), ChartJson(score, d, names));
}

void WriteInstrumental(const SongPlan& song, const Score& score, const std::filesystem::path& songRoot) {
    // Only the instrumental takes the song's seed; the vocals are arranged from the score alone.
    music::ArrangeInstrumental(score, song.seed).WriteOgg(songRoot, layout::Inst(song.assetName), kSongQuality);
}

void WriteVocals(const SongPlan& song, const Score& score, const std::filesystem::path& songRoot) {
    music::ArrangeVocals(score).WriteOgg(songRoot, layout::Voices(song.assetName), kSongQuality);
}

}  // namespace contentgen
