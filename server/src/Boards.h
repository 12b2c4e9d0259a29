#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <pqxx/connection>

namespace server {

// Which board: every chart has one per difficulty and music rate.
struct BoardKey {
    std::string chartHash;
    int difficulty = 0;
    int rateMilli = 1000;
};

struct BoardEntry {
    std::int64_t rank = 0;  // equal scores share a rank
    std::string name;
    std::int64_t score = 0;
    std::optional<double> accuracy;
    std::string playedAt;  // ISO 8601, UTC
};

struct Board {
    std::vector<BoardEntry> top;
    // Filled when a player was asked for: their entry (none when they have no verified run on
    // this board) and the entries just above and below it, theirs included.
    std::optional<BoardEntry> player;
    std::vector<BoardEntry> around;
};

struct PlayerBest {
    BoardKey board;
    std::string asset;
    BoardEntry entry;
};

// Boards hold each player's best verified run, higher scores first and, on equal scores, the
// earlier run first.
Board ReadBoard(pqxx::connection& connection, const BoardKey& key, int top, const std::optional<std::string>& around,
                int aroundEach);

// A player's bests on every board, the latest first; 404 for a name with no account.
std::vector<PlayerBest> ReadPlayerBests(pqxx::connection& connection, const std::string& name, int limit);

}  // namespace server
