#pragma once

// Free play's search: every song of the catalogue (demo and the player's own) as one list that
// a query filters and sorts as the player types. Plain data and functions, no engine: the menu
// builds the listings when its lists change and asks for results at each keystroke.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace content {
struct BundleAsyncData;
struct ScoreRun;
}  // namespace content

namespace menu {

enum class SongSort : std::uint8_t { Bundle, Title, Artist, Length, Bpm, Notes, BestScore, LastPlayed };
inline constexpr int kSongSortCount = 8;
enum class PlayedFilter : std::uint8_t { All, Played, NotPlayed };

// A sort key's name as the sort button shows it ("Title", "Best score").
std::string_view SongSortName(SongSort sort);
std::string_view PlayedFilterName(PlayedFilter filter);

// One song as the search sees it. Unknown numbers are negative and sort last either way.
struct SongListing {
    int bundle = 0;  // the catalogue's bundle and song indexes
    int song = 0;
    std::string assetName;
    std::string title;
    std::string artist;
    std::string bundleName;  // without its colour tags
    std::string charter;
    double lengthSeconds = -1;
    double bpm = -1;  // the highest of the song's charts
    int notes = -1;   // of its chart with the most
    std::int64_t bestScore = -1;
    std::string lastPlayed;  // UTC "YYYY-MM-DDTHH:MM:SSZ" of the player's latest run; empty: never
    bool Played() const { return !lastPlayed.empty(); }
};

struct SongQuery {
    std::string text;
    SongSort sort = SongSort::Bundle;
    // Against the key's own order: A to Z, shortest, slowest and fewest first; the highest best
    // score and the latest played first.
    bool reversed = false;
    PlayedFilter played = PlayedFilter::All;
    // Nothing asked beyond the catalogue's own order: free play shows its bundles.
    bool IsDefault() const;
};

class SongSearch {
public:
    void SetSongs(std::vector<SongListing> songs);
    const std::vector<SongListing>& Songs() const { return songs_; }

    // The songs that hold every word of the query in their title, artist, bundle or charter
    // (letter case aside) and pass the played filter, as indexes into Songs() in the query's
    // order; ties keep the catalogue's order. `out` is reused.
    void Find(const SongQuery& query, std::vector<int>& out) const;

private:
    std::vector<SongListing> songs_;
    // Each song's searchable text folded to lower case, fields apart so no word spans two.
    std::vector<std::string> haystacks_;
    std::vector<std::string> foldedTitles_;
    std::vector<std::string> foldedArtists_;
};

// Every song of the catalogue's bundles as the search lists it, with each song's best score and
// latest run among `runs` (the player's own: bot runs and weeks are left out).
std::vector<SongListing> ListingsOf(const std::vector<content::BundleAsyncData>& bundles,
                                    const std::vector<content::ScoreRun>& runs);

// Lower case for matching: ASCII letters and the Latin-1 capitals (À to Þ) in UTF-8.
std::string FoldCase(std::string_view text);
// A label's text without its colour and bold tags ("<color=#FF6B6B>Kaldor</color>" is "Kaldor").
std::string WithoutTags(std::string_view label);

}  // namespace menu
