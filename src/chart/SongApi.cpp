/*
 * Builds song records in memory or from a file, leaving the reading and the parsing to helpers.
 */
#include "chart/SongApi.h"

#include "chart/ChartReaders.h"
#include "chart/ChartText.h"

namespace Vyxora::Json {

SongApi::SongApi(std::optional<std::string> player2, std::optional<std::string> player1, std::int64_t speed,
                 bool voices, std::optional<std::string> songName, std::int64_t bpm)
    : Player2(std::move(player2)),
      Player1(std::move(player1)),
      Speed(speed),
      NeedsVoices(voices),
      SongSong(std::move(songName)),
      Bpm(bpm) {}

SongApi::Root SongApi::LoadSong(const std::filesystem::path& filePath) {
    const std::string text = ReadChartFile(filePath);
    // The second argument is the spare room behind the text in this same string's buffer.
    return ParseChart(text, text.capacity() - text.size());
}

}  // namespace Vyxora::Json
