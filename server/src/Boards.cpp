/*
 * Answers leaderboard queries from PostgreSQL in read-only transactions. Both readers build their
 * select lists from the same SQL fragments, which expect board_bests as b and accounts as a, and
 * turn rows into entries through EntryOf. A board is read as a top list plus, on request, a window
 * around one player; a player's bests are gathered across boards.
 */
#include "server/Boards.h"

#include <algorithm>
#include <pqxx/pqxx>


#include "server/RequestError.h"

namespace server {
namespace {

// The Z is literal text, true only because the time is first turned to UTC. Fractions of a second
// are dropped, so this form cannot stand in for played_at when ordering.
constexpr const char* kIsoTime = "to_char(b.played_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"')";

// The rank of a row: one more than the scores above it on its board (the order index finds them).
constexpr const char* kRank =
    "(SELECT count(*) + 1 FROM board_bests c WHERE c.chart_sha256 = b.chart_sha256"
    " AND c.difficulty = b.difficulty AND c.rate_milli = b.rate_milli AND c.score > b.score)";

// Looks columns up by name, so a query must supply rank, name, score, accuracy and played_at. A
// null accuracy leaves the optional empty.
BoardEntry EntryOf(const pqxx::row& row) {
    BoardEntry entry;
    entry.rank = row["rank"].as<std::int64_t>();
    entry.name = row["name"].as<std::string>();
    entry.score = row["score"].as<std::int64_t>();
    if (!row["accuracy"].is_null()) entry.accuracy = row["accuracy"].as<double>();
    entry.playedAt = row["played_at"].as<std::string>();
    return entry;
}

std::string Columns() {
    return std::string("a.name, b.score, b.accuracy, ") + kIsoTime + " AS played_at";
}

}  // namespace

Board ReadBoard(pqxx::connection& connection, const BoardKey& key, int top, const std::optional<std::string>& around,
                int aroundEach) {
    // One snapshot for the top and the player's neighbourhood, so they agree.
    pqxx::transaction<pqxx::repeatable_read, pqxx::read_only> work(connection);
    Board board;
    // The window function ranks the whole board before LIMIT cuts it, and agrees with kRank:
    // scores 900, 900, 800 rank 1, 1, 3. Time and account id order a tie without changing its
    // rank.
    const pqxx::result rows = work.exec_params(
        "SELECT " + Columns() + ", rank() OVER (ORDER BY b.score DESC) AS rank"
        " FROM board_bests b JOIN accounts a ON a.id = b.account_id"
        " WHERE b.chart_sha256 = $1 AND b.difficulty = $2 AND b.rate_milli = $3"
        " ORDER BY b.score DESC, b.played_at, b.account_id LIMIT $4",
        key.chartHash, key.difficulty, key.rateMilli, top);
    for (const pqxx::row& row : rows) board.top.push_back(EntryOf(row));

    if (around) {
        const pqxx::result mine = work.exec_params(
            "SELECT b.account_id, b.score, b.played_at, " + Columns() + ", " + kRank + " AS rank"
            " FROM board_bests b JOIN accounts a ON a.id = b.account_id"
            " WHERE b.chart_sha256 = $1 AND b.difficulty = $2 AND b.rate_milli = $3 AND lower(a.name) = lower($4)",
            key.chartHash, key.difficulty, key.rateMilli, *around);
        // With no entry here, player and around stay empty and the top list is still returned.
        if (!mine.empty()) {
            board.player = EntryOf(mine[0]);
            const auto accountId = mine[0]["account_id"].as<std::int64_t>();
            const auto score = mine[0]["score"].as<std::int64_t>();
            // Taken by position to get the unformatted timestamp. Without its fractions of a
            // second the comparison below could count the player's own row as one after it.
            const std::string playedAt = mine[0][2].c_str();
            // Board order is (score DESC, played_at, account_id); "before" is a row ahead in it.
            const std::string before =
                "(b.score > $4 OR (b.score = $4 AND (b.played_at, b.account_id) < ($5::timestamptz, $6)))";
            const std::string after =
                "(b.score < $4 OR (b.score = $4 AND (b.played_at, b.account_id) > ($5::timestamptz, $6)))";
            const std::string from =
                " FROM board_bests b JOIN accounts a ON a.id = b.account_id"
                " WHERE b.chart_sha256 = $1 AND b.difficulty = $2 AND b.rate_milli = $3 AND ";
            // Sorted backwards so that LIMIT keeps the rows nearest the player, not the best of
            // the board. For fifth place and aroundEach 2 this yields the fourth, then the third;
            // the reverse walk below restores board order.
            const pqxx::result above = work.exec_params(
                "SELECT " + Columns() + ", " + kRank + " AS rank" + from + before +
                    " ORDER BY b.score, b.played_at DESC, b.account_id DESC LIMIT $7",
                key.chartHash, key.difficulty, key.rateMilli, score, playedAt, accountId, aroundEach);
            const pqxx::result below = work.exec_params(
                "SELECT " + Columns() + ", " + kRank + " AS rank" + from + after +
                    " ORDER BY b.score DESC, b.played_at, b.account_id LIMIT $7",
                key.chartHash, key.difficulty, key.rateMilli, score, playedAt, accountId, aroundEach);
            for (auto row = above.rbegin(); row != above.rend(); ++row) board.around.push_back(EntryOf(*row));
            board.around.push_back(*board.player);
            for (const pqxx::row& row : below) board.around.push_back(EntryOf(row));
        }
    }
    work.commit();
    return board;
}

std::vector<PlayerBest> ReadPlayerBests(pqxx::connection& connection, const std::string& name, int limit) {
    pqxx::transaction<pqxx::repeatable_read, pqxx::read_only> work(connection);
    const pqxx::result account = work.exec_params("SELECT id FROM accounts WHERE lower(name) = lower($1)", name);
    // Tells an unknown name from an account with no bests, which gets an empty list.
    if (account.empty()) throw RequestError(404, "no player of that name");
    // These rows lie on different boards, so kRank counts each one's rank on its own board; a
    // window over this result would rank the player against themselves.
    const pqxx::result rows = work.exec_params(
        "SELECT b.chart_sha256, b.difficulty, b.rate_milli, r.asset, " + Columns() + ", " + kRank + " AS rank"
        " FROM board_bests b JOIN accounts a ON a.id = b.account_id JOIN runs r ON r.id = b.run_id"
        " WHERE b.account_id = $1 ORDER BY b.played_at DESC, b.chart_sha256 LIMIT $2",
        account[0][0].as<std::int64_t>(), limit);
    work.commit();
    std::vector<PlayerBest> bests;
    for (const pqxx::row& row : rows) {
        PlayerBest best;
        best.board = {row[0].as<std::string>(), row[1].as<int>(), row[2].as<int>()};
        best.asset = row[3].as<std::string>();
        best.entry = EntryOf(row);
        bests.push_back(std::move(best));
    }
    return bests;
}

}  // namespace server
