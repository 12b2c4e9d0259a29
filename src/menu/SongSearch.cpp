/*
 * Flattens the song bundles and the score history into one list of songs, then answers queries on
 * it with indices in display order. ListingsOf joins each song with its best score and latest
 * play; SetSongs keeps such a list and prepares case-folded text beside it; Find filters by played
 * state and search words, then sorts. The indices Find gives refer to the list last handed to
 * SetSongs, so they go stale when it is called again.
 */
#include "menu/SongSearch.h"

#include <algorithm>
#include <tuple>

#include "content/CatalogueRecords.h"
#include "content/ScoreHistory.h"
#include "platform/render/RichText.h"

#include <map>

namespace menu {
namespace {

// Ends each field in a haystack so that a word cannot match across two of them: title "red" and
// artist "sky" would otherwise join to "redsky" and be found by "dsk".
constexpr char kFieldBreak = '\x1f';

// The key's own order: +1 ascending, -1 descending.
int NaturalDirection(SongSort sort) { return sort == SongSort::BestScore || sort == SongSort::LastPlayed ? -1 : 1; }

// Compares one key; 0 when equal. Unknown values (negative, empty) go last whatever the order.
template <class T>
int CompareKnown(const T& a, const T& b, bool aKnown, bool bKnown, int direction) {
    // The direction is left out here on purpose: multiplied in, a reversed sort would bring the
    // unknown values to the front.
    if (aKnown != bKnown) return aKnown ? -1 : 1;
    if (!aKnown || a == b) return 0;
    // With direction -1, 120 against 180 gives -1 * -1 = 1, so 180 comes first.
    return (a < b ? -1 : 1) * direction;
}

// Strings compare byte by byte, so a title starting with an accented letter sorts after "z" even
// when folded.
int CompareText(const std::string& a, const std::string& b, int direction) {
    return CompareKnown(a, b, !a.empty(), !b.empty(), direction);
}

}  // namespace

std::string_view SongSortName(SongSort sort) {
    switch (sort) {
        case SongSort::Bundle: return "Bundle";
        case SongSort::Title: return "Title";
        case SongSort::Artist: return "Artist";
        case SongSort::Length: return "Length";
        case SongSort::Bpm: return "BPM";
        case SongSort::Notes: return "Notes";
        case SongSort::BestScore: return "Best score";
        case SongSort::LastPlayed: return "Last played";
    }
    return "Bundle";
}

std::string_view PlayedFilterName(PlayedFilter filter) {
    switch (filter) {
        case PlayedFilter::All: return "All songs";
        case PlayedFilter::Played: return "Played";
        case PlayedFilter::NotPlayed: return "Not played";
    }
    return "All songs";
}

bool SongQuery::IsDefault() const {
    // Text of spaces alone counts as empty, because Find splits on spaces and gets no words from
    // it.
    return text.find_first_not_of(' ') == std::string::npos && sort == SongSort::Bundle && !reversed &&
           played == PlayedFilter::All;
}

// Folds ASCII letters and the accented Latin-1 capitals, which UTF-8 writes as 0xC3 and a second
// byte: "É" is C3 89 and becomes C3 A9, "é". The length in bytes never changes, and other
// characters pass through as they are.
std::string FoldCase(std::string_view text) {
    std::string folded(text);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const auto byte = static_cast<unsigned char>(folded[i]);
        if (byte >= 'A' && byte <= 'Z') {
            folded[i] = static_cast<char>(byte + ('a' - 'A'));
        } else if (byte == 0xC3 && i + 1 < folded.size()) {
            // U+00C0..U+00DE, bar the multiplication sign U+00D7, have their small letter 0x20 on.
            const auto next = static_cast<unsigned char>(folded[i + 1]);
            // The range stops at 0x9E because 0x9F is "ß", already a small letter; adding 0x20
            // would turn it into "ÿ".
            if (next >= 0x80 && next <= 0x9E && next != 0x97) folded[i + 1] = static_cast<char>(next + 0x20);
            ++i;
        }
    }
    return folded;
}

std::string WithoutTags(std::string_view label) {
    std::vector<platform::render::TextRun> runs;
    // The colour and weight are only the style the parser starts from; the runs' styles are
    // dropped and their text joined.
    platform::render::ParseRichText(label, platform::Color::White(), platform::render::FontWeight::Regular, runs);
    std::string plain;
    for (const auto& run : runs) plain += run.text;
    return plain;
}

std::vector<SongListing> ListingsOf(const std::vector<content::BundleAsyncData>& bundles,
                                    const std::vector<content::ScoreRun>& runs) {
    struct Standing {
        std::int64_t best = -1;
        std::string last;
    };
    std::map<std::string, Standing, std::less<>> standings;
    for (const content::ScoreRun& run : runs) {
        // Bot runs and runs of other kinds must not count as the player's own record of a song.
        if (run.kind != content::RunKind::Song || run.bot) continue;
        Standing& standing = standings[run.asset];
        // Starting from -1 lets a run that scored 0 still register as a best score of 0.
        standing.best = std::max(standing.best, run.score);
        // The times are compared as text, so this finds the latest run only as long as their text
        // order is their time order.
        standing.last = std::max(standing.last, run.playedAt);
    }
    std::vector<SongListing> songs;
    for (std::size_t b = 0; b < bundles.size(); ++b) {
        const content::BundleAsyncData& bundle = bundles[b];
        const std::string bundleName = WithoutTags(bundle.BundleName);
        for (std::size_t s = 0; s < bundle.songs.size(); ++s) {
            const content::SongMenuAsyncData& song = bundle.songs[s];
            SongListing listing;
            // Positions in the `bundles` argument, which lead back to the song and also give the
            // default sort order.
            listing.bundle = static_cast<int>(b);
            listing.song = static_cast<int>(s);
            listing.assetName = song.assetName;
            listing.title = WithoutTags(song.songName);
            listing.artist = WithoutTags(song.artist.empty() ? song.charName : song.artist);
            listing.bundleName = bundleName;
            listing.charter = song.charter;
            listing.lengthSeconds = song.facts.lengthSeconds;
            // Without known facts, bpm and notes keep the listing's own initial values; the length
            // is copied either way.
            if (song.facts.Known()) {
                listing.bpm = song.facts.BpmMax();
                listing.notes = song.facts.MostNotes();
            }
            if (auto standing = standings.find(song.assetName); standing != standings.end()) {
                listing.bestScore = standing->second.best;
                listing.lastPlayed = standing->second.last;
            }
            songs.push_back(std::move(listing));
        }
    }
    return songs;
}

void SongSearch::SetSongs(std::vector<SongListing> songs) {
    songs_ = std::move(songs);
    haystacks_.clear();
    haystacks_.reserve(songs_.size());
    foldedTitles_.clear();
    foldedArtists_.clear();
    // The three folded vectors run parallel to songs_, and Find indexes them all with one number,
    // so each song must add exactly one entry to each. Folding here spares every query from doing
    // it again.
    for (const SongListing& song : songs_) {
        foldedTitles_.push_back(FoldCase(song.title));
        foldedArtists_.push_back(FoldCase(song.artist));
        std::string text;
        for (const std::string* field : {&song.title, &song.artist, &song.bundleName, &song.charter}) {
            text += FoldCase(*field);
            text += kFieldBreak;
        }
        haystacks_.push_back(std::move(text));
    }
}

void SongSearch::Find(const SongQuery& query, std::vector<int>& out) const {
    out.clear();
    std::vector<std::string> words;
    const std::string folded = FoldCase(query.text);
    // For "  red sky" the first word starts at 2 and ends at 5, the next starts at 6; no space
    // follows it, so the end falls back to the size, 9, and the loop stops.
    for (std::size_t at = 0; at < folded.size();) {
        const std::size_t start = folded.find_first_not_of(' ', at);
        if (start == std::string::npos) break;
        const std::size_t end = std::min(folded.find(' ', start), folded.size());
        words.push_back(folded.substr(start, end - start));
        at = end;
    }
    for (std::size_t i = 0; i < songs_.size(); ++i) {
        const SongListing& song = songs_[i];
        if (query.played == PlayedFilter::Played && !song.Played()) continue;
        if (query.played == PlayedFilter::NotPlayed && song.Played()) continue;
        const std::string& haystack = haystacks_[i];
        // Words may match in any order and in different fields, such as one in the title and one
        // in the artist. With no words all_of is true, so an empty search keeps the song.
        const bool all = std::all_of(words.begin(), words.end(),
                                     [&](const std::string& word) { return haystack.find(word) != std::string::npos; });
        if (all) out.push_back(static_cast<int>(i));
    }
    // Best score and last played run from high to low by nature, so reversing them gives ascending
    // order.
    const int direction = NaturalDirection(query.sort) * (query.reversed ? -1 : 1);
    auto order = [&](int ai, int bi) {
        const SongListing& a = songs_[static_cast<std::size_t>(ai)];
        const SongListing& b = songs_[static_cast<std::size_t>(bi)];
        int c = 0;
        switch (query.sort) {
            case SongSort::Bundle:
                c = CompareKnown(std::tie(a.bundle, a.song), std::tie(b.bundle, b.song), true, true, direction);
                break;
            case SongSort::Title:
                c = CompareText(foldedTitles_[static_cast<std::size_t>(ai)], foldedTitles_[static_cast<std::size_t>(bi)], direction);
                break;
            case SongSort::Artist:
                c = CompareText(foldedArtists_[static_cast<std::size_t>(ai)], foldedArtists_[static_cast<std::size_t>(bi)], direction);
                break;
            case SongSort::Length:
                c = CompareKnown(a.lengthSeconds, b.lengthSeconds, a.lengthSeconds >= 0, b.lengthSeconds >= 0, direction);
                break;
            case SongSort::Bpm: c = CompareKnown(a.bpm, b.bpm, a.bpm >= 0, b.bpm >= 0, direction); break;
            case SongSort::Notes: c = CompareKnown(a.notes, b.notes, a.notes >= 0, b.notes >= 0, direction); break;
            case SongSort::BestScore:
                c = CompareKnown(a.bestScore, b.bestScore, a.bestScore >= 0, b.bestScore >= 0, direction);
                break;
            case SongSort::LastPlayed:
                c = CompareKnown(a.lastPlayed, b.lastPlayed, a.Played(), b.Played(), direction);
                break;
        }
        if (c != 0) return c < 0;
        // Equal keys fall back to bundle order, ascending even when the query is reversed, so ties
        // keep the same order both ways.
        return std::tie(a.bundle, a.song) < std::tie(b.bundle, b.song);
    };
    std::stable_sort(out.begin(), out.end(), order);
}

}  // namespace menu
