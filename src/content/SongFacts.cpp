/*
 * Two separate measurements meet in SongFacts: note counts, note times and tempo range come from
 * walking a parsed chart, and the music's length from a few header fields of an Ogg Vorbis or WAV
 * file. The length reader checks the file's size and first bytes, then hands the open stream to
 * the parser for that format, which seeks for itself. A file it cannot make out yields nothing,
 * while reading a chart may throw. The text functions turn the figures into the displayed line,
 * with a negative length meaning unknown.
 */
#include "content/SongFacts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>

#include "chart/VyxSong.h"

namespace content {
namespace {

// Each byte is widened to unsigned before its shift, so a high top byte cannot overflow a signed
// int. The bytes 44 AC 00 00 (hex) give 44100 on any host.
std::uint32_t Le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint64_t Le64(const unsigned char* p) {
    return static_cast<std::uint64_t>(Le32(p)) | static_cast<std::uint64_t>(Le32(p + 4)) << 32;
}

std::string Number(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Ogg Vorbis: the rate from the identification header on the first page, the length from the
// granule position of the last page (read from the file's tail).
std::optional<double> OggLength(std::ifstream& in, std::uintmax_t size, const std::array<unsigned char, 64>& head) {
    // Page header 27 bytes + one segment-table byte per segment, then "\x01vorbis", version, channels, rate.
    const std::size_t segments = head[26];
    const std::size_t packet = 27 + segments;
    // The size test runs first and keeps the reads below inside the 64 bytes of head, which leaves
    // room for at most 21 segments.
    if (packet + 16 > head.size() || head[packet] != 1 || std::memcmp(&head[packet + 1], "vorbis", 6) != 0)
        return std::nullopt;
    // The rate follows 1 type byte, 6 for "vorbis", 4 of version and 1 of channels, hence offset
    // 12.
    const std::uint32_t rate = Le32(&head[packet + 12]);
    if (rate == 0) return std::nullopt;
    // An Ogg page is at most 27 + 255 + 255 * 255 = 65307 bytes, so this tail holds the whole last
    // page of a file that ends on a page boundary.
    const std::uintmax_t tail = std::min<std::uintmax_t>(size, 65536 + 27);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(tail));
    in.seekg(static_cast<std::streamoff>(size - tail));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
    // Searches backwards so the last page is met first. The decrement in the condition makes the
    // first index size - 27, which leaves a full page header to read.
    for (std::size_t at = bytes.size() - 27 + 1; at-- > 0;) {
        if (std::memcmp(&bytes[at], "OggS", 4) != 0) continue;
        const std::uint64_t granule = Le64(&bytes[at + 6]);
        if (granule == std::numeric_limits<std::uint64_t>::max()) continue;  // a page where no packet ends
        // Vorbis granules count samples per channel: 5512500 at 44100 Hz is 125 s.
        return static_cast<double>(granule) / rate;
    }
    return std::nullopt;
}

// WAV: the "fmt " chunk's byte rate and the "data" chunk's size.
std::optional<double> WavLength(std::ifstream& in, std::uintmax_t size) {
    std::uint32_t byteRate = 0;
    // The chunks begin after the 12 bytes of "RIFF", size and "WAVE".
    std::uintmax_t at = 12;
    for (int chunks = 0; chunks < 64 && at + 8 <= size; ++chunks) {
        unsigned char header[8];
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(header), 8)) return std::nullopt;
        const std::uint32_t length = Le32(header + 4);
        if (std::memcmp(header, "fmt ", 4) == 0 && length >= 16) {
            unsigned char format[16];
            if (!in.read(reinterpret_cast<char*>(format), 16)) return std::nullopt;
            byteRate = Le32(format + 8);
        } else if (std::memcmp(header, "data", 4) == 0) {
            // The byte rate has to come from an earlier "fmt " chunk; without it the data size
            // says nothing about time.
            if (byteRate == 0) return std::nullopt;
            // The declared size is capped at what the file really holds, so a cut-off file reports
            // its remaining length.
            const std::uintmax_t data = std::min<std::uintmax_t>(length, size - (at + 8));
            return static_cast<double>(data) / byteRate;
        }
        // Chunks are padded to an even size: one of 5 bytes at 12 puts the next at 12 + 8 + 5 + 1
        // = 26.
        at += 8 + length + (length & 1);
    }
    return std::nullopt;
}

}  // namespace

double ChartFacts::NotesPerSecond() const {
    const double span = lastNoteSeconds - firstNoteSeconds;
    if (notes <= 0) return 0;
    // A span under a second returns the plain count, which avoids dividing by zero or inflating
    // the rate: 3 notes within 0.5 s give 3, not 6.
    return span >= 1.0 ? notes / span : notes;
}

double SongFacts::BpmMin() const {
    double low = 0;
    // Zero marks that no tempo has been taken yet; a plain minimum would stay at 0.
    for (const ChartFacts& chart : charts) low = low == 0 ? chart.bpmMin : std::min(low, chart.bpmMin);
    return low;
}

double SongFacts::BpmMax() const {
    double high = 0;
    for (const ChartFacts& chart : charts) high = std::max(high, chart.bpmMax);
    return high;
}

int SongFacts::MostNotes() const {
    int most = 0;
    for (const ChartFacts& chart : charts) most = std::max(most, chart.notes);
    return most;
}

ChartFacts FactsOfChart(const Vyxora::VyxSong& chart) {
    ChartFacts facts;
    // The chart's base tempo seeds both ends, so it counts even when sections change it.
    double low = static_cast<double>(chart.Bpm()), high = low;
    double first = std::numeric_limits<double>::max(), last = 0;
    if (const auto& song = chart.Records().song; song && song->Notes) {
        for (const auto& section : *song->Notes) {
            if (!section) continue;
            // A section's tempo counts only when its change flag is set and the value is positive.
            if (section->ChangeBpm.value_or(false) && section->Bpm && *section->Bpm > 0) {
                low = std::min(low, static_cast<double>(*section->Bpm));
                high = std::max(high, static_cast<double>(*section->Bpm));
            }
        }
    }
    for (const auto& section : chart.Sections) {
        for (const auto& note : section->Notes) {
            const int type = static_cast<int>(note->Type);
            // The player's notes: lanes 0-3 in a section the player owns, 4-7 in one they do not.
            const bool player = section->MustHitSection() != (type > 3);
            // With MustHitSection set, type 2 counts and type 5 does not; with it clear, the
            // reverse holds.
            if (type < 0 || type > 7 || !player) continue;
            const double start = note->Time.ToDouble() / 1000.0;
            // A negative length counts as 0, so a note never ends before it starts. Times are in
            // milliseconds: 2000 with length 500 runs from 2.0 to 2.5 s.
            const double end = start + std::max(0.0, note->Length.ToDouble() / 1000.0);
            ++facts.notes;
            first = std::min(first, start);
            // The maximum is needed because a long hold can end after a later note.
            last = std::max(last, end);
        }
    }
    // Without notes, first still holds the largest double, so both times are reset to 0.
    facts.firstNoteSeconds = facts.notes ? first : 0;
    facts.lastNoteSeconds = facts.notes ? last : 0;
    facts.bpmMin = low;
    facts.bpmMax = high;
    return facts;
}

ChartFacts FactsOfChartText(std::string_view chartText) {
    return FactsOfChart(Vyxora::VyxSong(chartText, Vyxora::VyxSong::DataReadType::AsRawJson));
}

std::optional<double> MusicLengthSeconds(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // This floor also keeps the start index of OggLength's backward search from wrapping below
    // zero.
    if (error || size < 44) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 64> head{};
    // Asks for no more than the file has, since a short read would fail the stream; the unread
    // rest of head stays zero.
    if (!in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(std::min<std::uintmax_t>(size, head.size()))))
        return std::nullopt;
    if (std::memcmp(head.data(), "OggS", 4) == 0) return OggLength(in, size, head);
    if (std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(head.data() + 8, "WAVE", 4) == 0) return WavLength(in, size);
    return std::nullopt;
}

std::string LengthText(double seconds) {
    if (seconds < 0) return "-";
    // Rounding before the split carries over properly: 59.6 becomes "1:00", not "0:60".
    const long total = std::lround(seconds);
    const long hours = total / 3600, minutes = total / 60 % 60, rest = total % 60;
    char text[32];
    if (hours > 0) std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", hours, minutes, rest);
    else std::snprintf(text, sizeof text, "%ld:%02ld", minutes, rest);
    return text;
}

std::string FactsLine(const SongFacts& song, std::size_t chart) {
    // A chart index out of range, as for a song without charts, leaves just the length, or an
    // empty string when that is unknown too.
    if (chart >= song.charts.size()) return song.lengthSeconds >= 0 ? LengthText(song.lengthSeconds) : std::string();
    const ChartFacts& facts = song.charts[chart];
    // Compares the rounded tempos, so 127.6 to 128.3 shows "128" rather than "128-128".
    const std::string bpm = std::lround(facts.bpmMin) == std::lround(facts.bpmMax)
                                ? Number(facts.bpmMax, 0)
                                : Number(facts.bpmMin, 0) + "-" + Number(facts.bpmMax, 0);
    return LengthText(song.lengthSeconds) + "  \u00b7  " + bpm + " BPM  \u00b7  " + std::to_string(facts.notes) +
           " notes  \u00b7  " + Number(facts.NotesPerSecond(), 1) + " notes/s";
}

}  // namespace content
