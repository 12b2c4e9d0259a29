/*
 * Shows the online top ten of the chart picked in free play. Show starts a background read of the
 * chart's hashes; OnFrame polls it, takes the hash of the chosen difficulty to start the board
 * request, polls that in turn and hands the answer to ShowBoard. hashes_ and board_ mark the
 * stage: one of them is set while work is under way, and neither once a message or a board stands.
 * A call to Show drops both and starts again.
 */
#include "menu/OnlineBoardView.h"


#include "content/ChartHashes.h"
#include "content/Online.h"
#include "content/UserSongs.h"
#include "menu/OptionsV2.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/assets/Catalogue.h"
#include "platform/ui/Text.h"
#include "platform/web/WebRequest.h"

namespace menu {

OnlineBoardTexts MakeOnlineBoardTexts(const content::OnlineBoard& board, const std::string& playerName) {
    OnlineBoardTexts texts;
    bool playerListed = false;
    std::size_t row = 0;
    for (const content::BoardEntry& entry : board.top) {
        // Rows count by position in the list, not by rank: positions 0-4 go left, 5-9 right. A
        // player further down is never marked as listed, so they still get the "You:" line.
        if (row == 10) break;
        // An empty name means no login, and must not match an entry.
        const bool mine = !playerName.empty() && entry.name == playerName;
        playerListed = playerListed || mine;
        // Nine letters of a name keep two columns side by side in the box.
        std::string name = entry.name.size() > 9 ? entry.name.substr(0, 8) + "." : entry.name;
        std::string line = std::to_string(entry.rank) + ". " + name + " " + std::to_string(entry.score);
        if (mine) line = "<color=#FFD966>" + line + "</color>";
        std::string& column = row < 5 ? texts.firstColumn : texts.secondColumn;
        // The break goes before each line but the first, so a column never ends in an empty line.
        column += (column.empty() ? "" : "\n") + line;
        ++row;
    }
    if (board.player && !playerListed)
        texts.player = "You: #" + std::to_string(board.player->rank) + ", " + std::to_string(board.player->score);
    return texts;
}

// Clears the columns and the player's place too, so that rows of an earlier chart do not stay
// beside the message.
void OnlineBoardView::Say(const std::string& text) {
    if (messageText) messageText->text = text;
    if (firstColumn) firstColumn->text.clear();
    if (secondColumn) secondColumn->text.clear();
    if (playerText) playerText->text.clear();
}

void OnlineBoardView::ShowBoard(const content::OnlineBoard& board) {
    if (board.top.empty()) {
        Say("No verified runs yet:\nbe the first.");
        return;
    }
    const auto login = content::Online::Shared().Login();
    const OnlineBoardTexts texts = MakeOnlineBoardTexts(board, login ? login->name : std::string());
    if (messageText) messageText->text.clear();
    if (firstColumn) firstColumn->text = texts.firstColumn;
    if (secondColumn) secondColumn->text = texts.secondColumn;
    if (playerText) playerText->text = texts.player;
}

void OnlineBoardView::Show(const std::string& asset, int difficulty) {
    // Stored before the early returns, since OnFrame calls Show again with these values when the
    // rate changes.
    asset_ = asset;
    difficulty_ = difficulty;
    rate_ = OptionsV2::musicRate;
    // With both handles dropped, a late answer for the earlier chart is not shown under the new
    // one.
    if (board_) board_->Release();
    board_.reset();
    hashes_.reset();
    content::Online& online = content::Online::Shared();
    const bool shown = online.IsOnline() && !asset.empty();
    if (box) box->SetActive(shown);
    if (!shown) return;
    if (content::IsUserSongKey(asset)) {
        Say("Your own songs have\nno online board.");
        return;
    }
    Say("Loading...");
    // A chart's board is keyed by its text's hash, read off the main thread.
    hashes_ = platform::assets::Catalogue::Current().LoadAsync<content::ChartHashes>(asset);
}

void OnlineBoardView::OnFrame() {
    // Each rate is a board of its own: a rate stepped in free play brings its board.
    if (!asset_.empty() && OptionsV2::musicRate != rate_) Show(asset_, difficulty_);
    if (hashes_ && hashes_->IsDone()) {
        const auto hashes = hashes_->Result();
        // The error is copied out before the handle is let go.
        const std::string error = hashes_->Failed() ? hashes_->Error() : std::string();
        hashes_.reset();
        // The difficulty indexes the hashes: with three of them, 0 to 2 pass and 3 is refused.
        if (!hashes || difficulty_ < 0 || static_cast<std::size_t>(difficulty_) >= hashes->hashes.size()) {
            Say("The chart cannot be read.");
            if (!error.empty()) platform::Log::Warning("Online board: " + error);
            return;
        }
        // The board of the rate the player plays at: each rate is a board of its own.
        board_ = content::Online::Shared().FetchBoard(hashes->hashes[static_cast<std::size_t>(difficulty_)], difficulty_, rate_);
    }
    if (board_ && board_->IsDone()) {
        const auto board = content::ReadBoard(content::AnswerOf(*board_));
        // Dropped before the answer is shown, so it is handled once and not again next frame.
        board_.reset();
        if (!board) {
            Say("Not available:\n" + board.Error().message);
            return;
        }
        ShowBoard(board.Value());
    }
}

}  // namespace menu
